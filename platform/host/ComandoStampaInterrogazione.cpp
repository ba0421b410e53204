// quiral stampa-interrogazione: the printout of a saved interrogation (or of
// a history snapshot) as "&Stampa" builds it, written by the print engine
// as a PDF file with no window; the bank-data findings go to the error
// stream, for information.

#include "Comandi.h"

#include "Argomenti.h"
#include "Avanzamento.h"
#include "FileUscita.h"
#include "InterrogazioneComando.h"
#include "SessioneComando.h"
#include "StampaIntScad.h"
#include "StampaRavo.h"

#include <QFileInfo>

#include <cstdio>

namespace {

const QString kUso = QStringLiteral(
    "Uso: quiral stampa-interrogazione --tipo 0|1 (--titolo T | --id N) [--storico] --pdf FILE [--si]\n"
    "                                  [--installazione DIR] [--utente N]\n"
    "  --tipo 0: interrogazioni scadenze clienti; 1: fornitori\n"
    "  --titolo, --id: l'interrogazione da stampare (con --storico, la storicizzazione)\n"
    "  --pdf: il file PDF che il motore di stampa scrive\n"
    "  --si: sostituisce il file PDF se esiste già\n"
    "  Le discrepanze tra i dati bancari delle scadenze e l'anagrafica clienti\n"
    "  sono elencate sullo standard error, per informazione");

} // namespace

int ComandoStampaInterrogazione(const QStringList &lista) {
    const Argomenti a(lista, {QStringLiteral("storico"), QStringLiteral("si"), QStringLiteral("help")});
    InterrogazioneComando scelta;
    if (const auto esito = LeggiInterrogazioneComando(
            a, {QStringLiteral("storico"), QStringLiteral("pdf"), QStringLiteral("si")}, kUso, std::nullopt, scelta))
        return *esito;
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
    const bool si = a.ha(QStringLiteral("si"));
    if (const auto rifiuto = ControllaFileUscita(pdf, si)) return *rifiuto;

    return SuInterrogazione(a, scelta, false, [&](SessioneComando &sessione, const auto &definizione) {
        stampaintscad::OpzioniStampa opzioni;
        opzioni.filePdf = pdf;
        opzioni.sostituisciPdf = si;
        opzioni.mostraDiscrepanze = [](const QStringList &discrepanze) {
            stampaRiga(stderr, QStringLiteral("Elenco discrepanze dati banche anagrafica cliente/scadenze"));
            for (const QString &r : discrepanze) stampaRiga(stderr, r);
        };
        AvanzamentoTerminale avanzamento;
        return stampaintscad::StampaInterrogazione(sessione.dataModule(), scelta.tipo, scelta.storico, definizione.ID,
                                                   avanzamento, opzioni)
                   ? 0
                   : 1;
    });
}
