// quiral contabilizza-pagamenti: the paid installments of an interrogation
// posted to the ledger, as the editing session's "&Contab.tutto il pag."
// does (with --storico, "Contabilizza Distinta" on a snapshot).

#include "Comandi.h"

#include "Argomenti.h"
#include "Avanzamento.h"
#include "ContPagSessione.h"
#include "DMQuiralF.h"
#include "Formati.h"
#include "InterrogazioneComando.h"
#include "SessioneEdita.h"

#include <cstdio>

namespace {

const QString kUso = QStringLiteral(
    "Uso: quiral contabilizza-pagamenti --tipo 0|1 (--titolo T | --id N) [--storico] --causale ID\n"
    "                                   [--data GG/MM/AAAA] [--unica] [--si] [--installazione DIR] [--utente N]\n"
    "  --tipo 0: scadenze clienti; 1: fornitori\n"
    "  --titolo, --id: l'interrogazione su cui aprire la sessione di editazione\n"
    "                  (con --storico, la storicizzazione: \"Contabilizza Distinta\")\n"
    "  --causale: l'ID della causale pagamento (CAUPAGC per i clienti, CAUPAGF per i fornitori)\n"
    "  Stampa le scadenze da contabilizzare, una per riga:\n"
    "    DATADOCUMENTO;NUMERODOCUMENTO;LINEADOCUMENTO;CODICEPERSONA;RAGSOC;IMPORTORATA;DATASCADENZA;"
    "DATACONTABILIZZAZIONE;CODICEINTERNO\n"
    "  --si: le contabilizza (con la storicizzazione, segnando prima pagate quelle che non lo sono),\n"
    "        aggiorna le scadenze e stampa i codici interni delle registrazioni scritte, uno per riga\n"
    "  --data: tutte in quella data (senza, ciascuna alla sua scadenza)\n"
    "  --unica: una sola registrazione per tutte (richiede una sola data)");

const QStringList kInterruttori{QStringLiteral("storico"), QStringLiteral("unica"), QStringLiteral("si"),
                                QStringLiteral("help")};

} // namespace

int ComandoContabilizzaPagamenti(const QStringList &argomenti) {
    const Argomenti a(argomenti, kInterruttori);
    InterrogazioneComando scelta;
    if (const auto esito = LeggiInterrogazioneComando(
            a, QStringList{QStringLiteral("causale"), QStringLiteral("data")} + kInterruttori, kUso, std::nullopt, scelta))
        return *esito;
    const QString causale = a.valore(QStringLiteral("causale")).trimmed();
    if (causale.isEmpty()) return usoSbagliato(kUso, QStringLiteral("Manca l'opzione --causale"));
    std::optional<QDate> data;
    if (a.ha(QStringLiteral("data"))) {
        QDate letta;
        if (const QString p = a.data(QStringLiteral("data"), letta); !p.isEmpty()) return usoSbagliato(kUso, p);
        data = letta;
    }
    const bool si = a.ha(QStringLiteral("si"));
    const bool unica = a.ha(QStringLiteral("unica"));

    // The question of the bill list (set the rows paid) is answered Yes
    // only with --si.
    return InEditazione(a, scelta, si, [&](TSessioneEditaScad &editazione, Avanzamento &avanzamento,
                                           QStringList &dopoChiusura) {
        bool rifiutato = false, mostrate = false;
        const MostraContPag lavoro = [&](TContPagDati &dati) {
            mostrate = true;
            for (RigaAnteprima &r : dati.TabAnteprima) {
                if (data) r.DataContabilizzazione = *data;
                stampaRiga(stdout, formati::rigaCsv({formati::data(r.DataDoc), r.NumeroDoc, r.LineaDoc, r.CodiceSoggetto,
                                                     r.Soggetto, formati::importo(r.ImportoRata, false),
                                                     formati::data(r.DataScad), formati::data(r.DataContabilizzazione),
                                                     QString::number(r.CodiceInterno)}));
            }
            if (!si) return;
            dati.UnicaRegistrazione = unica;
            rifiutato = !dati.Contabilizza(causale, avanzamento);
            // The codes of the entries written, printed once the session
            // has written their marks back.
            dopoChiusura.clear();
            for (int codice : dati.Registrazioni()) dopoChiusura << QString::number(codice);
        };
        // Without --si the bill list's question is answered No: the rows
        // not paid yet stay as they are and nothing is listed.
        if (scelta.storico)
            ContabilizzaDistinta(editazione, lavoro);
        else
            ContabTuttoIlPag(editazione, lavoro);
        // Nothing to post, or refused before the preview: told on the error stream.
        return rifiutato || !mostrate ? 1 : 0;
    });
}
