// quiral esporta-riba: the RiBa file of a customer interrogation (or of a
// history snapshot), on the path of "Espor&ta", for the scripts of an
// office at the month end.

#include "Comandi.h"

#include "Argomenti.h"
#include "Avanzamento.h"
#include "EsportazioneRiba.h"
#include "Formati.h"
#include "Interrogazione.h"
#include "SessioneComando.h"
#include "TabX.h"

#include <DbError.h>

#include <cstdio>

namespace {

const QString kUso = QStringLiteral(
    "Uso: quiral esporta-riba (--titolo T | --id N) [--storico] --file PERCORSO [--segna-emessa] [--si]\n"
    "                         [--installazione DIR] [--utente N]\n"
    "  --titolo, --id: l'interrogazione delle scadenze clienti (con --storico, la storicizzazione)\n"
    "  --file: il file RiBa da scrivere\n"
    "  --segna-emessa: segna le scadenze esportate come \"emessa richiesta pagamento\"\n"
    "                  (non per una storicizzazione)\n"
    "  --si: prosegue nonostante gli avvisi dei controlli e sovrascrive un file esistente\n"
    "  Stampa come ultima riga il numero delle ricevute e il loro totale: N;importo");

const QStringList kInterruttori{QStringLiteral("storico"), QStringLiteral("segna-emessa"), QStringLiteral("si"),
                                QStringLiteral("help")};

} // namespace

int ComandoEsportaRiba(const QStringList &lista) {
    const Argomenti a(lista, kInterruttori);
    if (a.aiuto()) return mostraUso(kUso);
    QStringList ammesse{QStringLiteral("titolo"), QStringLiteral("id"), QStringLiteral("file")};
    ammesse << kInterruttori << SessioneComando::opzioniComuni();
    if (!a.controlla(ammesse)) return usoSbagliato(kUso);
    if (!a.posizionali().isEmpty())
        return usoSbagliato(kUso, QStringLiteral("Argomento non previsto: \"%1\"").arg(a.posizionali().first()));
    const bool perTitolo = a.ha(QStringLiteral("titolo"));
    if (perTitolo == a.ha(QStringLiteral("id")))
        return usoSbagliato(kUso, QStringLiteral("Indicare l'interrogazione con --titolo oppure con --id"));
    bool idValido = true;
    const qint64 idDato = perTitolo ? 0 : a.valore(QStringLiteral("id")).trimmed().toLongLong(&idValido);
    if (!idValido || (!perTitolo && idDato <= 0))
        return usoSbagliato(kUso, QStringLiteral("ID non valido: \"%1\"").arg(a.valore(QStringLiteral("id"))));
    const QString file = a.valore(QStringLiteral("file")).trimmed();
    if (file.isEmpty()) return usoSbagliato(kUso, QStringLiteral("Manca l'opzione --file"));
    const bool storico = a.ha(QStringLiteral("storico"));
    const bool si = a.ha(QStringLiteral("si"));
    const auto &d = interrogazioni::Descrizione(0, storico);

    SessioneComando sessione(a, si);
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
                QStringLiteral("%1 %2 non esiste tra quelle delle scadenze clienti").arg(cosa, chiave));
            return 1;
        }
        const bool segna = a.ha(QStringLiteral("segna-emessa"));
        InterlocutoreRibaTesto interlocutore(sessione.dataModule(), sessione.messaggi(), file, segna, si);
        AvanzamentoTerminale avanzamento;
        const EsitoEsportazioneRiba esito =
            EsportaRiba(sessione.dataModule(), 0, storico, id, interlocutore, avanzamento);
        if (!esito.scritto || !esito.aggiornate || (segna && !storico && !esito.segnate)) return 1;
        stampaRiga(stdout, QString::number(esito.ricevute) + QLatin1Char(';') + formati::importo(esito.totale, false));
    } catch (const db::DbError &e) {
        sessione.messaggi().errore(e.messaggio());
        return 1;
    }
    return 0;
}
