#pragma once

#include <QDate>

namespace db {
class Connection;
}

// The saved interrogations of the demo company, so that the interrogation
// windows open on something an office would keep: for customers the RiBa
// bills of next month at the bank of ours that collects most of them, what
// is overdue and unpaid, the open items of the customer with most of them
// and the totals due in the coming months; for suppliers what is to be paid
// this month, the bank transfers to order this month and what is overdue.
// Dates follow 'oggi'; the installments must already be there (the bank and
// the customer are chosen from them). One transaction, committed at the
// end: on a failure nothing is written and a db::DbError propagates.
// Returns the number of interrogations written.
int ScriviInterrogazioniDemo(db::Connection &ditta, const QDate &oggi);
