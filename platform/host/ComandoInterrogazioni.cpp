// quiral interrogazioni and quiral interroga: the saved interrogations of
// one side (or its history snapshots) and the installments one of them
// returns, read-only, for the scripts of an office.

#include "Comandi.h"

#include "Argomenti.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Interrogazione.h"
#include "SessioneComando.h"
#include "TabX.h"

#include <DbError.h>

#include <cstdio>

namespace {

const QString kUsoElenco =
    QStringLiteral("Uso: quiral interrogazioni --tipo 0|1 [--storico] [--installazione DIR] [--utente N]\n"
                   "  --tipo 0: interrogazioni scadenze clienti; 1: fornitori\n"
                   "  --storico: le storicizzazioni in luogo delle interrogazioni\n"
                   "  Stampa una riga per interrogazione: ID;TITOLO");
const QString kUsoInterroga = QStringLiteral(
    "Uso: quiral interroga --tipo 0|1 (--titolo T | --id N) [--storico] [--installazione DIR] [--utente N]\n"
    "  --tipo 0: scadenze clienti; 1: fornitori\n"
    "  --storico: le righe di una storicizzazione\n"
    "  Stampa le scadenze dell'interrogazione nel suo ordine, separate da \";\", con una riga di intestazione");

int usoErrato(const QString &uso, const QString &motivo = {}) {
    if (!motivo.isEmpty()) stampaRiga(stderr, motivo);
    stampaRiga(stderr, uso);
    return 2;
}

// The options shared by the two commands; the side in 'tipo'. Nothing when
// the usage is wrong (already printed), or the exit status of --help.
std::optional<int> leggiComuni(const Argomenti &a, const QStringList &proprie, const QString &uso, int &tipo) {
    if (a.ha(QStringLiteral("help"))) {
        stampaRiga(stdout, uso);
        return 0;
    }
    QStringList ammesse = proprie;
    ammesse << QStringLiteral("tipo") << QStringLiteral("storico") << QStringLiteral("help")
            << SessioneComando::opzioniComuni();
    if (!a.controlla(ammesse)) return usoErrato(uso);
    if (!a.posizionali().isEmpty())
        return usoErrato(uso, QStringLiteral("Argomento non previsto: \"%1\"").arg(a.posizionali().first()));
    if (!a.ha(QStringLiteral("tipo"))) return usoErrato(uso, QStringLiteral("Manca l'opzione --tipo"));
    const QString t = a.valore(QStringLiteral("tipo")).trimmed();
    if (t != QLatin1String("0") && t != QLatin1String("1"))
        return usoErrato(uso, QStringLiteral("Tipo non valido: \"%1\"").arg(a.valore(QStringLiteral("tipo"))));
    tipo = t.toInt();
    return std::nullopt;
}

const QStringList kInterruttori{QStringLiteral("storico"), QStringLiteral("help")};

} // namespace

int ComandoInterrogazioni(const QStringList &lista) {
    const Argomenti a(lista, kInterruttori);
    int tipo = 0;
    if (const auto esito = leggiComuni(a, {}, kUsoElenco, tipo)) return *esito;
    const auto &d = interrogazioni::Descrizione(tipo, a.ha(QStringLiteral("storico")));

    SessioneComando sessione(a);
    if (!sessione.aperta()) return 1;
    try {
        for (const auto &def : interrogazioni::LeggiElenco(sessione.sessione().IBDatabase1, d))
            stampaRiga(stdout, QString::number(def.ID) + QLatin1Char(';') + def.TITOLO);
    } catch (const db::DbError &e) {
        sessione.messaggi().errore(e.messaggio());
        return 1;
    }
    return 0;
}

int ComandoInterroga(const QStringList &lista) {
    const Argomenti a(lista, kInterruttori);
    int tipo = 0;
    if (const auto esito = leggiComuni(a, {QStringLiteral("titolo"), QStringLiteral("id")}, kUsoInterroga, tipo))
        return *esito;
    const bool perTitolo = a.ha(QStringLiteral("titolo"));
    if (perTitolo == a.ha(QStringLiteral("id")))
        return usoErrato(kUsoInterroga, QStringLiteral("Indicare l'interrogazione con --titolo oppure con --id"));
    bool idValido = true;
    const qint64 idDato = perTitolo ? 0 : a.valore(QStringLiteral("id")).trimmed().toLongLong(&idValido);
    if (!idValido || (!perTitolo && idDato <= 0))
        return usoErrato(kUsoInterroga, QStringLiteral("ID non valido: \"%1\"").arg(a.valore(QStringLiteral("id"))));
    const bool storico = a.ha(QStringLiteral("storico"));
    const auto &d = interrogazioni::Descrizione(tipo, storico);

    SessioneComando sessione(a);
    if (!sessione.aperta()) return 1;
    db::Connection &connessione = sessione.sessione().IBDatabase1;
    try {
        const qint64 id = perTitolo ? interrogazioni::IDPerTitolo(sessione.dataModule(), d, a.valore(QStringLiteral("titolo")))
                                    : idDato;
        const auto def = id > 0 ? interrogazioni::LeggiDefinizione(connessione, d, id) : std::nullopt;
        if (!def) {
            const QString cosa = storico ? QStringLiteral("La storicizzazione") : QStringLiteral("L'interrogazione");
            const QString chiave = perTitolo ? QStringLiteral("con titolo \"%1\"").arg(a.valore(QStringLiteral("titolo")))
                                             : QStringLiteral("con ID %1").arg(idDato);
            sessione.messaggi().avviso(QStringLiteral("%1 %2 non esiste tra quelle delle scadenze %3")
                                           .arg(cosa, chiave, d.parolaTitolo));
            return 1;
        }
        interrogazioni::ScriviCsv(connessione, d, *def, [](const QString &riga) { stampaRiga(stdout, riga); });
    } catch (const db::DbError &e) {
        sessione.messaggi().errore(e.messaggio());
        return 1;
    }
    return 0;
}
