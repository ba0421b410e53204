// quiral stampa-interrogazione: the printout of a saved interrogation (or of
// a history snapshot) as "&Stampa" builds it, written by the print engine
// as a PDF file with no window; the bank-data findings go to the error
// stream, for information.

#include "Comandi.h"

#include "Argomenti.h"
#include "Avanzamento.h"
#include "Interrogazione.h"
#include "SessioneComando.h"
#include "StampaIntScad.h"
#include "StampaRavo.h"
#include "TabX.h"

#include <DbError.h>

#include <QFileInfo>

#include <cstdio>

namespace {

const QString kUso = QStringLiteral(
    "Uso: quiral stampa-interrogazione --tipo 0|1 (--titolo T | --id N) [--storico] --pdf FILE\n"
    "                                  [--installazione DIR] [--utente N]\n"
    "  --tipo 0: interrogazioni scadenze clienti; 1: fornitori\n"
    "  --titolo, --id: l'interrogazione da stampare (con --storico, la storicizzazione)\n"
    "  --pdf: il file PDF che il motore di stampa scrive\n"
    "  Le discrepanze tra i dati bancari delle scadenze e l'anagrafica clienti\n"
    "  sono elencate sullo standard error, per informazione");

} // namespace

int ComandoStampaInterrogazione(const QStringList &lista) {
    const Argomenti a(lista, {QStringLiteral("storico"), QStringLiteral("help")});
    if (a.aiuto()) return mostraUso(kUso);
    QStringList ammesse{QStringLiteral("tipo"), QStringLiteral("titolo"), QStringLiteral("id"),
                        QStringLiteral("storico"), QStringLiteral("pdf"), QStringLiteral("help")};
    ammesse << SessioneComando::opzioniComuni();
    if (!a.controlla(ammesse)) return usoSbagliato(kUso);
    if (!a.posizionali().isEmpty())
        return usoSbagliato(kUso, QStringLiteral("Argomento non previsto: \"%1\"").arg(a.posizionali().first()));
    if (!a.ha(QStringLiteral("tipo"))) return usoSbagliato(kUso, QStringLiteral("Manca l'opzione --tipo"));
    const QString t = a.valore(QStringLiteral("tipo")).trimmed();
    if (t != QLatin1String("0") && t != QLatin1String("1"))
        return usoSbagliato(kUso, QStringLiteral("Tipo non valido: \"%1\"").arg(a.valore(QStringLiteral("tipo"))));
    const int tipo = t.toInt();
    const bool storico = a.ha(QStringLiteral("storico"));
    const bool perTitolo = a.ha(QStringLiteral("titolo"));
    if (perTitolo == a.ha(QStringLiteral("id")))
        return usoSbagliato(kUso, QStringLiteral("Indicare l'interrogazione con --titolo oppure con --id"));
    bool idValido = true;
    const qint64 idDato = perTitolo ? 0 : a.valore(QStringLiteral("id")).trimmed().toLongLong(&idValido);
    if (!idValido || (!perTitolo && idDato <= 0))
        return usoSbagliato(kUso, QStringLiteral("ID non valido: \"%1\"").arg(a.valore(QStringLiteral("id"))));
    if (a.valore(QStringLiteral("pdf")).trimmed().isEmpty())
        return usoSbagliato(kUso, QStringLiteral("Manca l'opzione --pdf"));
    const QString pdf = QFileInfo(a.valore(QStringLiteral("pdf"))).absoluteFilePath();
    // The job carries the file name in its own encoding: a name it would
    // not give back whole is refused before anything is done.
    if (DecodificaTestoStampa(CodificaTestoStampa(pdf)) != pdf)
        return usoSbagliato(kUso, QStringLiteral("Nome del file PDF non ammesso (caratteri non rappresentabili): \"%1\"")
                                      .arg(a.valore(QStringLiteral("pdf"))));
    if (!QFileInfo(QFileInfo(pdf).absolutePath()).isDir()) {
        stampaRiga(stderr, QStringLiteral("Cartella inesistente: \"%1\"").arg(QFileInfo(pdf).absolutePath()));
        return 1;
    }
    const auto &d = interrogazioni::Descrizione(tipo, storico);

    SessioneComando sessione(a);
    if (!sessione.aperta()) return 1;
    try {
        const qint64 id = perTitolo
                              ? interrogazioni::IDPerTitolo(sessione.dataModule(), d, a.valore(QStringLiteral("titolo")))
                              : idDato;
        if (id <= 0 || !interrogazioni::LeggiDefinizione(sessione.sessione().IBDatabase1, d, id)) {
            const QString chiave = perTitolo ? QStringLiteral("con titolo \"%1\"").arg(a.valore(QStringLiteral("titolo")))
                                             : QStringLiteral("con ID %1").arg(idDato);
            sessione.messaggi().avviso(QStringLiteral("%1 %2 non esiste tra quelle delle scadenze %3")
                                           .arg(storico ? QStringLiteral("La storicizzazione")
                                                        : QStringLiteral("L'interrogazione"),
                                                chiave, d.parolaTitolo));
            return 1;
        }
        stampaintscad::OpzioniStampa opzioni;
        opzioni.filePdf = pdf;
        opzioni.mostraDiscrepanze = [](const QStringList &discrepanze) {
            stampaRiga(stderr, QStringLiteral("Elenco discrepanze dati banche anagrafica cliente/scadenze"));
            for (const QString &r : discrepanze) stampaRiga(stderr, r);
        };
        AvanzamentoTerminale avanzamento;
        if (!stampaintscad::StampaInterrogazione(sessione.dataModule(), tipo, storico, id, avanzamento, opzioni))
            return 1;
    } catch (const db::DbError &e) {
        sessione.messaggi().errore(e.messaggio());
        return 1;
    }
    return 0;
}
