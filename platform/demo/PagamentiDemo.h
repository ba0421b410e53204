#pragma once

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// The title of the demo's saved interrogation of the RiBa bills collected
// and not yet posted.
inline const QString kTitoloPagamentiDemo = QStringLiteral("Ri.Ba. incassate da contabilizzare");

struct EsitoPagamentiDemo {
    int pagate = 0;   // paid, ready for the payment posting
    int insolute = 0; // returned unpaid, ready for the unpaid posting
};

// What the postings of the demo company work on: the customers' RiBa bills
// (invoices, not grouped) that fell due in the month before 'oggi' are
// issued, and paid but for one in eight, returned unpaid; a saved customer
// interrogation titled kTitoloPagamentiDemo takes those bills of that month
// not yet posted. The installments must already be there. One transaction,
// committed at the end: on a failure nothing is written and a db::DbError
// propagates.
EsitoPagamentiDemo ScriviPagamentiDemo(db::Connection &ditta, const QDate &oggi);
