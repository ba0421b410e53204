// quiral interrogazioni and quiral interroga: the saved interrogations of
// one side (or its history snapshots) and the installments one of them
// returns, read-only, for the scripts of an office.

#include "Comandi.h"

#include "Argomenti.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "InterrogazioneComando.h"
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

// "help" is among the switches because this list also serves as part of the permitted options.
const QStringList kInterruttori{QStringLiteral("storico"), QStringLiteral("help")};

} // namespace

int ComandoInterrogazioni(const QStringList &lista) {
    const Argomenti a(lista, kInterruttori);
    // A present result is the exit status of a usage error; an empty one lets the command go on.
    if (const auto esito = ControllaOpzioni(a, {QStringLiteral("tipo"), QStringLiteral("storico")}, kUsoElenco))
        return *esito;
    int tipo = 0;
    // Reads --tipo into tipo, or returns the exit status when it is missing or wrong.
    if (const auto esito = LeggiTipo(a, kUsoElenco, tipo)) return *esito;
    // The description picked by side and by --storico decides which definitions are listed.
    const auto &d = interrogazioni::Descrizione(tipo, a.ha(QStringLiteral("storico")));

    // The session is opened only after the arguments pass, so a usage error never reaches the
    // database.
    SessioneComando sessione(a);
    if (!sessione.aperta()) return 1;
    try {
        // Each definition is printed as one CSV row, ID then TITOLO.
        for (const auto &def : interrogazioni::LeggiElenco(sessione.sessione().IBDatabase1, d))
            stampaRiga(stdout, formati::rigaCsv({QString::number(def.ID), def.TITOLO}));
    } catch (const db::DbError &e) {
        // A database failure while listing becomes one error message and exit 1, after any rows
        // already printed.
        sessione.messaggi().errore(e.messaggio());
        return 1;
    }
    return 0;
}

int ComandoInterroga(const QStringList &lista) {
    const Argomenti a(lista, kInterruttori);
    InterrogazioneComando scelta;
    // std::nullopt leaves the side to --tipo, where esporta-riba fixes it to 0 for customers.
    if (const auto esito = LeggiInterrogazioneComando(a, {QStringLiteral("storico")}, kUsoInterroga, std::nullopt, scelta))
        return *esito;

    // false is passed where esporta-riba passes --si: this command only reads.
    return SuInterrogazione(a, scelta, false, [&](SessioneComando &sessione, const auto &definizione) {
        // Each row, header included, is printed as soon as the callback gets it.
        interrogazioni::ScriviCsv(sessione.sessione().IBDatabase1, scelta.descrizione(), definizione,
                                  [](const QString &riga) { stampaRiga(stdout, riga); });
        return 0;
    });
}
