// quiral storicizza: a history snapshot of a saved interrogation, as
// "Storici&zza" takes it, for the scripts of an office (the list of bills
// handed to the bank at the end of the month, kept as it was).

#include "Comandi.h"

#include "Argomenti.h"
#include "Avanzamento.h"
#include "Interrogazione.h"
#include "SessioneComando.h"
#include "Storicizza.h"
#include "TabX.h"

#include <DbError.h>

#include <cstdio>

namespace {

const QString kUso = QStringLiteral(
    "Uso: quiral storicizza --tipo 0|1 (--titolo T | --id N) [--titolo-storico S] [--installazione DIR] [--utente N]\n"
    "  --tipo 0: interrogazioni scadenze clienti; 1: fornitori\n"
    "  --titolo, --id: l'interrogazione da storicizzare\n"
    "  --titolo-storico: il titolo della storicizzazione (predefinito: quello dell'interrogazione;\n"
    "                    non vuoto, al massimo 40 caratteri, non già usato)\n"
    "  Stampa come ultima riga l'ID della nuova storicizzazione");

} // namespace

int ComandoStoricizza(const QStringList &lista) {
    const Argomenti a(lista, {QStringLiteral("help")});
    if (a.aiuto()) return mostraUso(kUso);
    QStringList ammesse{QStringLiteral("tipo"), QStringLiteral("titolo"), QStringLiteral("id"),
                        QStringLiteral("titolo-storico"), QStringLiteral("help")};
    ammesse << SessioneComando::opzioniComuni();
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
    const auto &d = interrogazioni::Descrizione(tipo, false);

    SessioneComando sessione(a);
    if (!sessione.aperta()) return 1;
    try {
        const qint64 id = perTitolo
                              ? interrogazioni::IDPerTitolo(sessione.dataModule(), d, a.valore(QStringLiteral("titolo")))
                              : idDato;
        if (id <= 0 || !interrogazioni::LeggiDefinizione(sessione.sessione().IBDatabase1, d, id)) {
            const QString chiave = perTitolo ? QStringLiteral("con titolo \"%1\"").arg(a.valore(QStringLiteral("titolo")))
                                             : QStringLiteral("con ID %1").arg(idDato);
            sessione.messaggi().avviso(QStringLiteral("L'interrogazione %1 non esiste tra quelle delle scadenze %2")
                                           .arg(chiave, d.parolaTitolo));
            return 1;
        }
        // The prompt answered once, with the title given or the proposed
        // one; a refused title ends the command as a cancelled prompt would.
        bool chiesto = false;
        const RichiestaTitolo titolo = [&](const QString &proposta) -> std::optional<QString> {
            if (chiesto) return std::nullopt;
            chiesto = true;
            return a.ha(QStringLiteral("titolo-storico")) ? a.valore(QStringLiteral("titolo-storico")) : proposta;
        };
        AvanzamentoTerminale avanzamento;
        const auto nuovo = storici::Storicizza(sessione.dataModule(), tipo, id, titolo, avanzamento);
        if (!nuovo) return 1;
        stampaRiga(stdout, QString::number(*nuovo));
    } catch (const db::DbError &e) {
        sessione.messaggi().errore(e.messaggio());
        return 1;
    }
    return 0;
}
