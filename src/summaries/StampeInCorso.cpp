/*
 * Holds a running printout's session code in ST_STAMPEINCORSO and clears the print tables' rows of
 * codes that no running printout holds. StampaInCorso creates the table when missing, then inserts
 * its code in a no-wait transaction that stays open until the destructor rolls it back.
 * PulisciStampeAbbandonate first gathers the session codes found in the given tables, then tries
 * that same insert for each other code in a transaction of its own. Only when the insert succeeds
 * are that code's rows deleted and committed, so a code held by a live printout is skipped.
 */
#include "StampeInCorso.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>
#include <Utilita.h>

#include <set>

namespace riepiloghi {

namespace {

const QString kTabella = QStringLiteral("ST_STAMPEINCORSO");

// An installation made before the table existed gets it now.
void creaTabella(db::Connection &ditta) {
    if (db::esisteTabella(ditta, kTabella)) return;
    // Any DbError is swallowed when the table exists afterwards and rethrown when it still does
    // not.
    try {
        db::Transaction tr(ditta);
        tr.start();
        db::Statement(ditta, tr,
                      QStringLiteral("CREATE TABLE ST_STAMPEINCORSO (\n"
                                     "  CODICESESSIONE INTEGER NOT NULL,\n"
                                     "  CONSTRAINT ST_STAMPEINCORSO_PK PRIMARY KEY (CODICESESSIONE)\n)"))
            .execute();
        tr.commit();
    } catch (const db::DbError &) {
        // Another user may have just created it.
        if (!db::esisteTabella(ditta, kTabella)) throw;
    }
}

} // namespace

StampaInCorso::StampaInCorso(db::Connection &ditta, qint64 codiceSessione) {
    creaTabella(ditta);
    // With no-wait, the insert fails at once with db::DbError when another transaction already
    // holds this key, instead of waiting for it. The table was created and committed in its own
    // transaction before this one starts.
    tr_ = std::make_unique<db::Transaction>(ditta, db::kMascheraConcurrencyNoWait);
    tr_->start();
    db::Statement q(ditta, *tr_, QStringLiteral("INSERT INTO ST_STAMPEINCORSO (CODICESESSIONE) VALUES (?)"));
    q.set(0, codiceSessione);
    // This is never committed, so the pending row keeps the key taken until the destructor rolls
    // it back.
    q.execute();
}

StampaInCorso::~StampaInCorso() {
    try {
        if (tr_ && tr_->active()) tr_->rollback();
    } catch (const db::DbError &) {
        // A lost connection takes the insert with it.
    }
}

void PulisciStampeAbbandonate(db::Connection &ditta, const QStringList &tabelle, qint64 propria) {
    try {
        if (!db::esisteTabella(ditta, kTabella)) return;
        // A set, so a code found in several tables is tried once.
        std::set<qint64> codici;
        {
            db::Transaction tr(ditta, db::kMascheraConcurrencyNoWait);
            tr.start();
            for (const QString &tabella : tabelle) {
                if (!db::esisteTabella(ditta, tr, tabella)) continue;
                db::Statement q(ditta, tr, QStringLiteral("SELECT DISTINCT CODICESESSIONE FROM %1").arg(tabella));
                q.execute();
                while (q.fetch()) codici.insert(q.intero64(0));
            }
            tr.commit();
        }
        // For example, codes {5, 7, 9} with 'propria' 7 leave 5 and 9 to try; if a live printout
        // holds 9, only the rows of 5 are deleted.
        codici.erase(propria);
        for (const qint64 codice : codici) {
            // One transaction per code, so a held key rolls back only that code and the loop goes
            // on.
            db::Transaction tr(ditta, db::kMascheraConcurrencyNoWait);
            try {
                tr.start();
                // Taken by a running printout: this insert fails at once.
                db::Statement presa(ditta, tr, QStringLiteral("INSERT INTO ST_STAMPEINCORSO (CODICESESSIONE) VALUES (?)"));
                presa.set(0, codice);
                presa.execute();
                for (const QString &tabella : tabelle) {
                    if (!db::esisteTabella(ditta, tr, tabella)) continue;
                    db::Statement d(ditta, tr, QStringLiteral("DELETE FROM %1 WHERE CODICESESSIONE=?").arg(tabella));
                    d.set(0, codice);
                    d.execute();
                }
                // Removing the helper row before the commit leaves ST_STAMPEINCORSO as it was.
                db::Statement lascia(ditta, tr, QStringLiteral("DELETE FROM ST_STAMPEINCORSO WHERE CODICESESSIONE=?"));
                lascia.set(0, codice);
                lascia.execute();
                tr.commit();
            } catch (const db::DbError &) {
                if (tr.active()) tr.rollback();
            }
        }
    } catch (const db::DbError &) {
        // Left for the next printout.
    }
}

} // namespace riepiloghi
