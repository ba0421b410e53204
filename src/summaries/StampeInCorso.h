#pragma once

// The printouts under way, so that the rows a dead one left in the print
// tables are cleared at the next printout. A printout holds its session
// code in ST_STAMPEINCORSO as an insert it never commits, for as long as it
// lives: the row is seen by nobody, but its key stays taken by a running
// transaction. When the program dies the transaction dies with it and the
// key is free again. A code whose key can be taken belongs to no running
// printout: its rows are left over.

#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Connection;
class Transaction;
} // namespace db

namespace riepiloghi {

class StampaInCorso {
public:
    // Takes the code on a connection of the printout. Throws db::DbError
    // when the table cannot be created or the code cannot be taken.
    StampaInCorso(db::Connection &ditta, qint64 codiceSessione);
    // Lets the code go (nothing is ever committed).
    ~StampaInCorso();
    StampaInCorso(const StampaInCorso &) = delete;
    StampaInCorso &operator=(const StampaInCorso &) = delete;

private:
    std::unique_ptr<db::Transaction> tr_;
};

// Deletes from the print tables (names from the summaries' fixed lists)
// the rows of every session code other than 'propria' that no running
// printout holds. Best effort: a failure leaves the rows for the next time.
void PulisciStampeAbbandonate(db::Connection &ditta, const QStringList &tabelle, qint64 propria);

} // namespace riepiloghi
