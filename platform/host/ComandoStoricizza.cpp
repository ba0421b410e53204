// quiral storicizza: a history snapshot of a saved interrogation, as
// "Storici&zza" takes it, for the scripts of an office (the list of bills
// handed to the bank at the end of the month, kept as it was).

#include "Comandi.h"

#include "Argomenti.h"
#include "Avanzamento.h"
#include "InterrogazioneComando.h"
#include "SessioneComando.h"
#include "Storicizza.h"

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
    InterrogazioneComando scelta;
    if (const auto esito = LeggiInterrogazioneComando(a, {QStringLiteral("titolo-storico")}, kUso, std::nullopt, scelta))
        return *esito;

    return SuInterrogazione(a, scelta, false, [&](SessioneComando &sessione, const auto &definizione) {
        // The prompt answered once, with the title given or the proposed
        // one; a refused title ends the command as a cancelled prompt would.
        bool chiesto = false;
        const RichiestaTitolo titolo = [&](const QString &proposta) -> std::optional<QString> {
            if (chiesto) return std::nullopt;
            chiesto = true;
            return a.ha(QStringLiteral("titolo-storico")) ? a.valore(QStringLiteral("titolo-storico")) : proposta;
        };
        AvanzamentoTerminale avanzamento;
        const auto nuovo = storici::Storicizza(sessione.dataModule(), scelta.tipo, definizione.ID, titolo, avanzamento);
        if (!nuovo) return 1;
        stampaRiga(stdout, QString::number(*nuovo));
        return 0;
    });
}
