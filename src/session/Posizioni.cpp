/*
 * Reads and stores a window's placement in STOPOS1, keyed by situation, user and project, each in
 * its own transaction on the given connection. Both functions run the same SELECT. Saving uses its
 * result to do one of three things: nothing, an update of the four placement columns, or an insert
 * of a new row.
 */
#include "Posizioni.h"

#include <Connection.h>
#include <Statement.h>
#include <Transaction.h>

namespace {
// Parameters bind in the order situation, user, project, as in the WHERE clause. The four columns
// come back in the order Posizione's fields take them.
const QString kLettura = QStringLiteral(
    "SELECT POSX, POSY, DIMX, DIMY FROM STOPOS1\n"
    "WHERE (CODICESITUAZIONE=?) AND (CODICEUTENTE=?) AND (CODICEPROGETTO=?)");
}

std::optional<Posizione> LeggiPosizione(db::Connection &ditta, int utente, int situazione, int progetto) {
    db::Transaction tr(ditta);
    db::Statement q(ditta, tr, kLettura);
    q.set(0, situazione).set(1, utente).set(2, progetto).execute();
    // With no row the function returns without committing, so the open transaction is left to
    // db::Transaction's destructor.
    if (!q.fetch()) return std::nullopt;
    Posizione p{q.intero(0), q.intero(1), q.intero(2), q.intero(3)};
    q.close();
    tr.commit();
    return p;
}

bool SalvaPosizione(db::Connection &ditta, int utente, int situazione, int progetto, const Posizione &posizione) {
    db::Transaction tr(ditta);
    bool esiste = false;
    // Starts true so that a missing row counts as needing a write.
    bool diversa = true;
    {
        // Scoped so the reading statement is gone before the write statement is built in the same
        // transaction.
        db::Statement q(ditta, tr, kLettura);
        q.set(0, situazione).set(1, utente).set(2, progetto).execute();
        if (q.fetch()) {
            esiste = true;
            const Posizione salvata{q.intero(0), q.intero(1), q.intero(2), q.intero(3)};
            diversa = !(salvata == posizione);
        }
    }
    // Same values: commits and reports that nothing was written. For example, a stored (10, 20,
    // 800, 600) compared with the same placement returns false.
    if (esiste && !diversa) {
        tr.commit();
        return false;
    }
    if (esiste) {
        // Only the four placement columns change: the grid's own columns of
        // the row keep their values.
        db::Statement q(ditta, tr,
                        QStringLiteral("UPDATE STOPOS1 SET POSX=?, POSY=?, DIMX=?, DIMY=?\n"
                                       "WHERE (CODICESITUAZIONE=?) AND (CODICEUTENTE=?) AND (CODICEPROGETTO=?)"));
        q.set(0, posizione.x).set(1, posizione.y).set(2, posizione.larghezza).set(3, posizione.altezza);
        q.set(4, situazione).set(5, utente).set(6, progetto).execute();
    } else {
        db::Statement q(ditta, tr,
                        QStringLiteral("INSERT INTO STOPOS1 (CODICESITUAZIONE, CODICEUTENTE, CODICEPROGETTO, POSX, POSY, DIMX, DIMY)\n"
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // The insert binds the key first, unlike the update, which binds it after the four values
        // for its WHERE.
        q.set(0, situazione).set(1, utente).set(2, progetto);
        q.set(3, posizione.x).set(4, posizione.y).set(5, posizione.larghezza).set(6, posizione.altezza).execute();
    }
    tr.commit();
    return true;
}
