/*
 * Posts the payment of a customer bill that came back unpaid, from the session's current row.
 * Esegui has ApriInsoluto pick the row with only a payment and customer check, drops the
 * installments already posted, and handles a head whose members are all posted by marking the head
 * alone. Otherwise it shows a summary, takes the causale and date from the dialog, and writes one
 * entry per installment. Each entry is written in the session's write transaction, with the
 * PagamentoInsoluto mark in the same unit of work. The insoluti helpers build the description,
 * build the entry through ComponiRegistrazioneRata, and decode a CAUPAGC causale.
 */
#include "PagInsoluto.h"

#include "DMContabF.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "Lettura.h"
#include "Messaggi.h"
#include "SerieRegistrazioni.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

namespace insoluti {

QString DescrizionePagInsoluto(const TScadDaContab &s, const std::optional<QString> &raggruppata) {
    const QString prefisso = QStringLiteral("*PAG. INS.* ");
    // A grouped description, when given, replaces the document number, date and notes after the
    // prefix.
    if (raggruppata) return prefisso + *raggruppata;
    return prefisso + DescrizioneRata(s.NUMERODOCUMENTO, s.DATADOCUMENTO, s.NOTE);
}

TRegistrazione RegistrazionePagInsoluto(const TCausalePagamento &causale, const TScadDaContab &s,
                                        const QString &cliente, const QString &contoCliente, const QDate &data,
                                        const QString &descrizione) {
    // The installment's fields are copied into a preview row, so that the entry is built the same
    // way as a normal payment's.
    RigaAnteprima riga;
    riga.DataDoc = s.DATADOCUMENTO;
    riga.NumeroDoc = s.NUMERODOCUMENTO;
    riga.LineaDoc = s.LINEADOCUMENTO;
    riga.ImportoRata = s.IMPORTORATA;
    riga.DataScad = s.DATASCADENZA;
    // The date chosen in the dialog becomes the row's posting date.
    riga.DataContabilizzazione = data;
    riga.NumeroRata = s.NUMERORATA;
    riga.CodiceSoggetto = cliente;
    riga.Conto = contoCliente;
    riga.Note = s.NOTE;
    riga.CodiceInterno = s.CODICEINTERNO;
    return ComponiRegistrazioneRata(causale, riga, 0, descrizione);
}

std::optional<std::pair<QString, QString>> DecodificaCausalePagC(TDataModuleContabF &contab, const QString &testo) {
    // Text that is not an integer key finds nothing, without a query.
    const std::optional<qint64> chiave = contabilita::chiaveIntera(testo);
    if (!chiave) return std::nullopt;
    std::optional<std::pair<QString, QString>> trovata;
    contabilita::leggiPrima(contab.TabX().IBDatabase1,
                            db::Istruzione(QStringLiteral("SELECT DESCRIZIONE, TITOLO FROM CAUPAGC WHERE ID=?"), {*chiave}),
                            [&trovata](const db::Statement &q) { trovata = std::make_pair(q.testo(1), q.testo(0)); });
    return trovata;
}

} // namespace insoluti

namespace {

const QString kErroreLettura = QStringLiteral("Errore interno durante la lettura dei dati:\r\n");
const QString kErroreSessione =
    QStringLiteral("Errore interno durante l'aggiornamento della sessione di editazione scadenze:\r");

insoluti::TAnagraficaInsoluto leggiAnagrafica(TSessioneEditaScad &s, qint64 codice) {
    // The defaults stay, and every ...Trovato flag stays false, when the query returns no row.
    insoluti::TAnagraficaInsoluto a;
    contabilita::leggiPrima(
        s.DataModule().TabX().IBDatabase1,
        db::Istruzione(QStringList{QStringLiteral("SELECT"),
                                   QStringLiteral("  A.CODICEPAGAMENTO, P.CODICE, P.MODALITAPAGAMENTO,"),
                                   QStringLiteral("  A.CODICEPERSONA, K.CODICE, K.RAGSOC, K.CONTO, PK.CODICE"),
                                   QStringLiteral("FROM EDITASCA A"),
                                   QStringLiteral("  LEFT JOIN PAGAMENT P ON P.CODICE=A.CODICEPAGAMENTO"),
                                   QStringLiteral("  LEFT JOIN CLIENTI K ON K.CODICE=A.CODICEPERSONA"),
                                   QStringLiteral("  LEFT JOIN PCONTI PK ON PK.CODICE=K.CONTO"),
                                   QStringLiteral("WHERE A.CODICESESSIONE=? AND A.CODICEINTERNO=?")},
                       {s.CodiceSessione(), codice}),
        [&a](const db::Statement &q) {
            a.CodicePagamento = q.intero64(0);
            a.PagamentoTrovato = !q.isNull(1);
            a.ModalitaPagamento = q.testo(2).trimmed();
            a.Cliente = q.testo(3);
            a.ClienteTrovato = !q.isNull(4);
            a.RagSoc = q.testo(5);
            a.ContoCliente = q.testo(6);
            a.ContoClienteTrovato = !q.isNull(7);
        });
    return a;
}

} // namespace

TContPagInsoluto::TContPagInsoluto(TSessioneEditaScad &sessione) : sessione_(sessione) {}

TContPagInsoluto::Esito TContPagInsoluto::Esegui(std::optional<qint64> codiceCorrente, const ChiediPagInsoluto &chiedi,
                                                 const std::function<void()> &annullaRicerca) {
    using namespace insoluti;
    Esito esito;
    // Cleared first, so Registrazioni() is empty after any early return.
    registrazioni_.clear();
    TAnagraficaInsoluto anagrafica;
    std::optional<TAperturaInsoluto> apertura =
        ApriInsoluto(sessione_, TipoContabilizzazione::PagamentoInsoluto, codiceCorrente, annullaRicerca,
                     esito.posizione, [&](const TRigaInsoluto &r) {
                         // anagrafica keeps what the callback read, and its customer and account
                         // go into every entry below.
                         anagrafica = leggiAnagrafica(sessione_, r.CODICEINTERNO);
                         return ControllaAnagrafica(anagrafica);
                     });
    if (!apertura) return esito;
    const TRigaInsoluto &riga = apertura->riga;
    std::vector<TScadDaContab> &scadenze = apertura->scadenze;
    // Unlike the unpaid-bill posting, nothing is split across installments here. Dropping the
    // posted ones cannot shift any share.
    std::erase_if(scadenze, [](const TScadDaContab &s) { return s.GiaContabilizzata; });
    TDataModuleQuiralF &dm = sessione_.DataModule();
    Messaggi &m = dm.messaggi();
    TTabXForm &t = dm.TabX();

    TDataModuleContabF contab(t, m);
    if (!contab.Connesso()) return esito;

    // A head whose members an earlier run posted all: only its own mark is
    // missing.
    if (scadenze.empty()) {
        // A single installment already posted has nothing left to do, and no message is shown.
        if (!riga.Capogruppo()) return esito;
        if (MarcaSoloCapogruppo(sessione_, TipoContabilizzazione::PagamentoInsoluto, riga.CODICEINTERNO,
                                kErroreSessione))
            esito.scritto = true;
        return esito;
    }

    TRiepilogoPagInsoluto riepilogo;
    riepilogo.ClienteCodice = anagrafica.Cliente;
    riepilogo.ClienteRagSoc = anagrafica.RagSoc;
    // The dialog proposes the due date of the first installment still to post.
    riepilogo.DataProposta = scadenze.front().DATASCADENZA;
    for (const TScadDaContab &s : scadenze) {
        riepilogo.Righe << TestaRiepilogo(s) << ChiusuraRiepilogo();
        if (s.TIPODOC == 1) riepilogo.NotaCredito = true;
    }
    // The dialog returns the causale and the date. No dialog, "No" or an invalid date stops before
    // any writing.
    const std::optional<TDatiPagInsoluto> dati = chiedi ? chiedi(riepilogo, contab) : std::nullopt;
    if (!dati || !dati->Data.isValid()) return esito;

    // StdContabScad set to 1 makes each description the grouped one, read inside the write
    // transaction.
    const bool raggruppata = t.ValoreTabX(QStringLiteral("StdContabScad")).trimmed().toInt() == 1;
    // Each entry with its marks in one commit, on the live rows too.
    const auto scrittura = TScritturaRegistrazioni::Apri(sessione_);
    if (!scrittura) return esito;
    db::Transaction &tr = scrittura->Transazione();
    std::optional<TSerieRegistrazioni> serie;
    std::optional<TMarcaContabilizzazione> marca;
    try {
        serie.emplace(tr, contab, TSerieRegistrazioni::kRegistrazioniPerConferma,
                      scrittura->RinnovoBlocco());
        // Type 0 selects the customer tables, with the PagamentoInsoluto flag and identifier
        // columns.
        marca.emplace(t.IBDatabase1, tr, 0, sessione_.CodiceSessione(), DestinazioneMarca::Sessione,
                      TipoContabilizzazione::PagamentoInsoluto);
    } catch (const db::DbError &e) {
        m.errore(kErroreSessione + e.messaggio());
        return esito;
    }
    for (size_t i = 0; i < scadenze.size(); ++i) {
        const TScadDaContab &s = scadenze[i];
        const bool ultima = i + 1 == scadenze.size();
        QString descrizione;
        // Without RipDataNumDesc on the causale, the entry gets an empty description.
        if (dati->Causale.RipDataNumDesc) {
            try {
                descrizione = DescrizionePagInsoluto(
                    s, raggruppata ? std::optional<QString>(ComponiDescrSupplStd2(
                                         t.IBDatabase1, tr, 0, sessione_.CodiceSessione(), s.CODICEINTERNO))
                                   : std::nullopt);
            } catch (const db::DbError &e) {
                m.errore(kErroreLettura + e.messaggio());
                // A failed description read stops the loop. Entries already written are kept and
                // reported by ConcludiSerie.
                break;
            }
        }
        TRegistrazione r = RegistrazionePagInsoluto(dati->Causale, s, anagrafica.Cliente, anagrafica.ContoCliente,
                                                    dati->Data, descrizione);
        try {
            serie->Scrivi(r, [&](int registrazione) {
                // Runs with the entry's drawn code before the entry is written. A throw from Marca
                // undoes the entry too.
                marca->Marca(s.CODICEINTERNO, registrazione);
                // The head's mark goes with the last member, so a stopped run leaves the head for
                // the head-only case above.
                if (riga.Capogruppo() && ultima) marca->Marca(riga.CODICEINTERNO, std::nullopt);
            });
        } catch (const db::DbError &e) {
            m.errore(kErroreSessione + e.messaggio());
            break;
        } catch (const Errore &e) {
            // Errore's text is shown on its own, with no heading added.
            m.errore(e.testo());
            break;
        }
    }
    registrazioni_ = ConcludiSerie(*serie, m);
    // Any written entry means the session must be reread, even when a later entry failed.
    if (!registrazioni_.empty()) esito.scritto = true;
    return esito;
}
