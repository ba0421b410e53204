// quiral contabilizza-pagamenti: the paid installments of an interrogation
// posted to the ledger, as the editing session's "&Contab.tutto il pag."
// does (with --storico, "Contabilizza Distinta" on a snapshot).

#include "Comandi.h"

#include "Argomenti.h"
#include "Avanzamento.h"
#include "ContPagSessione.h"
#include "DMQuiralF.h"
#include "Formati.h"
#include "Interrogazione.h"
#include "SessioneComando.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <DbError.h>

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
    if (a.aiuto()) return mostraUso(kUso);
    QStringList ammesse{QStringLiteral("tipo"), QStringLiteral("titolo"), QStringLiteral("id"),
                        QStringLiteral("causale"), QStringLiteral("data")};
    ammesse << kInterruttori << SessioneComando::opzioniComuni();
    if (!a.controlla(ammesse)) return usoSbagliato(kUso);
    if (!a.posizionali().isEmpty())
        return usoSbagliato(kUso, QStringLiteral("Argomento non previsto: \"%1\"").arg(a.posizionali().first()));
    if (!a.ha(QStringLiteral("tipo"))) return usoSbagliato(kUso, QStringLiteral("Manca l'opzione --tipo"));
    const QString t = a.valore(QStringLiteral("tipo")).trimmed();
    if (t != QLatin1String("0") && t != QLatin1String("1"))
        return usoSbagliato(kUso, QStringLiteral("Tipo non valido: \"%1\"").arg(a.valore(QStringLiteral("tipo"))));
    const int tipo = t.toInt();
    const bool perTitolo = a.ha(QStringLiteral("titolo"));
    if (perTitolo == a.ha(QStringLiteral("id")))
        return usoSbagliato(kUso, QStringLiteral("Indicare l'interrogazione con --titolo oppure con --id"));
    bool idValido = true;
    const qint64 idDato = perTitolo ? 0 : a.valore(QStringLiteral("id")).trimmed().toLongLong(&idValido);
    if (!idValido || (!perTitolo && idDato <= 0))
        return usoSbagliato(kUso, QStringLiteral("ID non valido: \"%1\"").arg(a.valore(QStringLiteral("id"))));
    const QString causale = a.valore(QStringLiteral("causale")).trimmed();
    if (causale.isEmpty()) return usoSbagliato(kUso, QStringLiteral("Manca l'opzione --causale"));
    std::optional<QDate> data;
    if (a.ha(QStringLiteral("data"))) {
        data = formati::leggiData(a.valore(QStringLiteral("data")).trimmed());
        if (!data || !data->isValid())
            return usoSbagliato(kUso, QStringLiteral("Data non valida: \"%1\"").arg(a.valore(QStringLiteral("data"))));
    }
    const bool storico = a.ha(QStringLiteral("storico"));
    const bool si = a.ha(QStringLiteral("si"));
    const bool unica = a.ha(QStringLiteral("unica"));
    const auto &d = interrogazioni::Descrizione(tipo, storico);

    // The session's opening is answered Yes; the question of the bill list
    // (set the rows paid) only with --si.
    SessioneComando sessione(a, true);
    if (!sessione.aperta()) return 1;
    try {
        const qint64 id = perTitolo
                              ? interrogazioni::IDPerTitolo(sessione.dataModule(), d, a.valore(QStringLiteral("titolo")))
                              : idDato;
        if (id <= 0 || !interrogazioni::LeggiDefinizione(sessione.sessione().IBDatabase1, d, id)) {
            const QString cosa = storico ? QStringLiteral("La storicizzazione") : QStringLiteral("L'interrogazione");
            const QString chiave = perTitolo ? QStringLiteral("con titolo \"%1\"").arg(a.valore(QStringLiteral("titolo")))
                                             : QStringLiteral("con ID %1").arg(idDato);
            sessione.messaggi().avviso(
                QStringLiteral("%1 %2 non esiste tra quelle delle scadenze %3").arg(cosa, chiave, d.parolaTitolo));
            return 1;
        }
        AvanzamentoTerminale avanzamento;
        TSessioneEditaScad editazione(sessione.dataModule(), tipo, storico);
        if (!editazione.Apri(id, avanzamento)) return 1;
        sessione.console().ImpostaRisposta(si);

        bool rifiutato = false, mostrate = false;
        std::vector<int> scritte;
        const MostraContPag lavoro = [&](TContPagDati &dati) {
            mostrate = true;
            for (RigaAnteprima &r : dati.TabAnteprima) {
                if (data) r.DataContabilizzazione = *data;
                stampaRiga(stdout, QStringList{formati::data(r.DataDoc), r.NumeroDoc, r.LineaDoc, r.CodiceSoggetto,
                                               r.Soggetto, formati::importo(r.ImportoRata, false),
                                               formati::data(r.DataScad), formati::data(r.DataContabilizzazione),
                                               QString::number(r.CodiceInterno)}
                                       .join(QLatin1Char(';')));
            }
            if (!si) return;
            dati.UnicaRegistrazione = unica;
            rifiutato = !dati.Contabilizza(causale, avanzamento);
            scritte = dati.Registrazioni();
        };
        try {
            // Without --si the bill list's question is answered No: the
            // rows not paid yet stay as they are and nothing is listed.
            if (storico)
                ContabilizzaDistinta(editazione, lavoro);
            else
                ContabTuttoIlPag(editazione, lavoro);
        } catch (const db::DbError &e) {
            sessione.messaggi().errore(e.messaggio());
            rifiutato = true;
        }
        sessione.console().ImpostaRisposta(true);
        // Closing writes back the marks of the entries written, also after
        // a failure that left some of them in the ledger.
        if (!editazione.Chiudi()) return 1;
        for (int codice : scritte) stampaRiga(stdout, QString::number(codice));
        // Nothing to post, or refused before the preview: told on the error stream.
        return rifiutato || !mostrate ? 1 : 0;
    } catch (const db::DbError &e) {
        sessione.messaggi().errore(e.messaggio());
        return 1;
    }
}
