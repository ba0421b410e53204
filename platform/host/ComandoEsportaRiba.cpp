// quiral esporta-riba: the RiBa file of a customer interrogation (or of a
// history snapshot), on the path of "Espor&ta", for the scripts of an
// office at the month end.

#include "Comandi.h"

#include "Argomenti.h"
#include "Avanzamento.h"
#include "EsportazioneRiba.h"
#include "Formati.h"
#include "InterrogazioneComando.h"
#include "SessioneComando.h"

#include <cstdio>

namespace {

// The last usage line states the output format the scripts read: the receipt count and total as
// N;importo.
const QString kUso = QStringLiteral(
    "Uso: quiral esporta-riba (--titolo T | --id N) [--storico] --file PERCORSO [--segna-emessa] [--si]\n"
    "                         [--installazione DIR] [--utente N]\n"
    "  --titolo, --id: l'interrogazione delle scadenze clienti (con --storico, la storicizzazione)\n"
    "  --file: il file RiBa da scrivere\n"
    "  --segna-emessa: segna le scadenze esportate come \"emessa richiesta pagamento\"\n"
    "                  (non per una storicizzazione)\n"
    "  --si: prosegue nonostante gli avvisi dei controlli e sovrascrive un file esistente\n"
    "  Stampa come ultima riga il numero delle ricevute e il loro totale: N;importo");

// "help" is among the switches because this list is also passed below as the permitted options.
const QStringList kInterruttori{QStringLiteral("storico"), QStringLiteral("segna-emessa"), QStringLiteral("si"),
                                QStringLiteral("help")};

} // namespace

int ComandoEsportaRiba(const QStringList &lista) {
    const Argomenti a(lista, kInterruttori);
    // Filled by LeggiInterrogazioneComando; its storico flag selects below between an
    // interrogation and a history snapshot.
    InterrogazioneComando scelta;
    // Customers only: the RiBa file collects what customers owe.
    if (const auto esito = LeggiInterrogazioneComando(a, QStringList{QStringLiteral("file")} + kInterruttori, kUso, 0, scelta))
        return *esito;
    // Trimmed first, so a value of blanks counts as a missing --file.
    const QString file = a.valore(QStringLiteral("file")).trimmed();
    if (file.isEmpty()) return usoSbagliato(kUso, QStringLiteral("Manca l'opzione --file"));
    const bool si = a.ha(QStringLiteral("si"));
    const bool segna = a.ha(QStringLiteral("segna-emessa"));

    // The lambda runs in the opened session on the chosen definition; its return value is the exit
    // status.
    return SuInterrogazione(a, scelta, si, [&](SessioneComando &sessione, const auto &definizione) {
        InterlocutoreRibaTesto interlocutore(sessione.dataModule(), sessione.messaggi(), file, segna, si);
        AvanzamentoTerminale avanzamento;
        const EsitoEsportazioneRiba esito =
            EsportaRiba(sessione.dataModule(), 0, scelta.storico, definizione.ID, interlocutore, avanzamento);
        // Exit 1 if the file was not written or not updated; the marking counts only when
        // --segna-emessa was asked on an interrogation, so with --storico esito.segnate is not
        // checked.
        if (!esito.scritto || !esito.aggiornate || (segna && !scelta.storico && !esito.segnate)) return 1;
        // The last line, "N;importo", with the total formatted by formati::importo with its second
        // argument false.
        stampaRiga(stdout, QString::number(esito.ricevute) + QLatin1Char(';') + formati::importo(esito.totale, false));
        return 0;
    });
}
