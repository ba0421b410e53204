/*
 * Turns a batch of session bills into the lines of a RiBa file and writes them. CaricaScadenze
 * composes the preview and keeps the bills' internal codes. Esporta writes the preview atomically
 * and, when asked, marks the bills through segnaEmesse, which checks that it marks exactly as many
 * rows as the preview holds. NomeFileProposto and SalvaPercorso share the stored export folder.
 */
#include "ExpRibaDati.h"

#include "DMQuiralF.h"
#include "DatiRiba.h"
#include "Errore.h"
#include "Formati.h"
#include "Messaggi.h"
#include "ParScadDati.h"
#include "ScritturaAtomica.h"
#include "TabX.h"

#include <DbError.h>
#include <Istruzione.h>
#include <Transaction.h>

#include <QDir>
#include <QFileInfo>

namespace {
const QString kPercorsoExport = QStringLiteral("PercorsoExportRIBA");
}

TExpRibaDati::TExpRibaDati(TDataModuleQuiralF &dm) : dm_(dm) {}

void TExpRibaDati::CaricaScadenze(qint64 codiceSessione, const riba::BancaRiba &banca,
                                  std::vector<riba::RicevutaRiba> ricevute, const QDate &oggi) {
    codiceSessione_ = codiceSessione;
    banca_ = banca;
    // Both are cleared before composing, so a throw from ComponiFlussoRiba leaves an empty preview
    // and no codes to mark.
    flusso_ = {};
    codici_.clear();
    TTabXForm &s = dm_.TabX();
    flusso_ = riba::ComponiFlussoRiba(CaricaParametriRiba(s), riba::LeggiDittaRiba(s), banca, ricevute, oggi);
    codici_.reserve(ricevute.size());
    // This count is what segnaEmesse later expects the UPDATE to touch.
    for (const auto &r : ricevute) codici_.push_back(r.CodiceInterno);
}

QString TExpRibaDati::NomeFileProposto(const QDate &oggi) {
    TTabXForm &s = dm_.TabX();
    // The parameter store keeps apostrophes as the acute accent.
    QString cartella = s.ValoreTabX(kPercorsoExport).trimmed();
    // The stored text is tried first; the converted text is used only when the stored one is not a
    // folder.
    if (!QFileInfo(cartella).isDir()) cartella = formati::accentiInApici(cartella);
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        cartella = QFileInfo(s.GetV(QStringLiteral("Archivio"))).absolutePath();
    // A character a file name cannot hold is replaced, so that the name
    // stays in the chosen folder.
    QString sigla = s.ValoreTabX(QStringLiteral("FTE_RagSocCedente")).left(2);
    for (QChar &c : sigla)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20) c = QLatin1Char('_');
    return QDir(cartella).filePath(sigla + oggi.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".TXT"));
}

TExpRibaDati::Esito TExpRibaDati::Esporta(const QString &percorso, bool segna, Messaggi &messaggi) {
    Esito esito;
    if (flusso_.righe.isEmpty()) {
        messaggi.avviso(QStringLiteral("Nessun dato da esportare"));
        return esito;
    }
    const QFileInfo file(percorso.trimmed());
    // The trimmed path must name something inside an existing folder and must not be a folder
    // itself.
    if (percorso.trimmed().isEmpty() || !file.absoluteDir().exists() || file.isDir()) {
        messaggi.avviso(QStringLiteral("Il percorso impostato non esiste"));
        return esito;
    }
    // Only a file is replaced, and only when the user agrees.
    const StatoDestinazione stato = statoDestinazione(file.absoluteFilePath());
    if (stato == StatoDestinazione::NonFile) {
        messaggi.avviso(testoNonFile(file.absoluteFilePath()));
        return esito;
    }
    if (stato == StatoDestinazione::File &&
        !messaggi.domanda(QStringLiteral("Attenzione: il file di destinazione è già esistente.\rSovrascrivere il file?")))
        return esito;
    try {
        // The last argument is true only when an existing file is being replaced.
        scriviFileAtomico(file.absoluteFilePath(), riba::ContenutoFileRiba(flusso_.righe),
                          stato == StatoDestinazione::File);
    } catch (const Errore &e) {
        messaggi.errore(e.testo());
        return esito;
    }
    esito.scritto = true;
    // Marking starts only after the file is in place; a failed marking still leaves the file
    // written.
    if (segna) esito.segnate = segnaEmesse(messaggi);
    // Shown even when marking failed, after that failure's own error message.
    messaggi.informazione(QStringLiteral("Esportazione file terminata"));
    return esito;
}

bool TExpRibaDati::segnaEmesse(Messaggi &messaggi) {
    db::Connection &c = dm_.TabX().IBDatabase1;
    db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
    try {
        tr.start();
        // One statement marks the bills of the preview: the batch's rows of
        // this session, which nobody else writes. The count must be the
        // preview's, or nothing is marked.
        const int segnate = db::Istruzione(QStringLiteral("UPDATE EDITASCA SET EMESSARICHIESTAPAGAMENTO=1\n"
                                                          "WHERE CODICESESSIONE=? AND ") +
                                               riba::kCondizioneLotto,
                                           {codiceSessione_})
                                .esegui(c, tr);
        // With a preview of 10 bills, an UPDATE touching 9 or 11 rows throws, the transaction
        // rolls back and nothing stays marked.
        if (segnate != static_cast<int>(codici_.size()))
            throw db::DbError(QStringLiteral("la sessione contiene %1 scadenze da segnare invece di %2")
                                  .arg(segnate)
                                  .arg(codici_.size()));
        tr.commit();
        return true;
    } catch (const db::DbError &e) {
        // The check covers a failure in start itself, when there is no active transaction to roll
        // back.
        if (tr.active()) tr.rollback();
        messaggi.errore(QStringLiteral("Errore interno durante il settaggio di \"emessa richiesta pagamento\":\r") +
                        e.messaggio());
        return false;
    }
}

void TExpRibaDati::SalvaPercorso(const QString &percorsoFile) {
    // A blank path stores nothing, so the previous folder stays.
    if (percorsoFile.trimmed().isEmpty()) return;
    dm_.TabX().SettaValoreTabX(kPercorsoExport, QFileInfo(percorsoFile.trimmed()).absolutePath());
}
