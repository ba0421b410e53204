#pragma once

// Reads of the accounting data module: each in a transaction of its own,
// read-only and read committed, so that it sees everything committed up to
// that moment and holds nothing once it is over.

#include <Connection.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <optional>

namespace contabilita {

// Calls 'riga' on every row the statement returns; the rows read.
template <typename F> int leggi(db::Connection &connessione, const db::Istruzione &istruzione, F &&riga) {
    db::Transaction transazione(connessione, db::kMascheraLettura);
    int righe = 0;
    {
        const auto q = istruzione.apri(connessione, transazione);
        while (q->fetch()) {
            ++righe;
            riga(*q);
        }
    }
    transazione.commit();
    return righe;
}

// The first row only; false when there is none.
template <typename F> bool leggiPrima(db::Connection &connessione, const db::Istruzione &istruzione, F &&riga) {
    db::Transaction transazione(connessione, db::kMascheraLettura);
    bool trovata = false;
    {
        const auto q = istruzione.apri(connessione, transazione);
        if (q->fetch()) {
            trovata = true;
            riga(*q);
        }
    }
    transazione.commit();
    return trovata;
}

// An integer key typed as text; nothing when the text is not one, so that
// it names no row instead of failing on the server.
inline std::optional<qint64> chiaveIntera(const QString &testo) {
    bool ok = false;
    const qint64 valore = testo.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(valore) : std::nullopt;
}

} // namespace contabilita
