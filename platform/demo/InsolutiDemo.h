#pragma once

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// Returned RiBa bills of the demo company, ready for "Contabilizza
// Insoluto" and "Contab. pag. insoluto": of the customer with most RiBa
// bills already due at a bank of ours that posts unpaid bills, the three
// latest become unpaid (PAGATO 2) and the two before them paid after the
// return (PAGATO 3), all issued and none posted; a saved customer
// interrogation titled "Insoluti Ri.Ba. " and the customer's name selects
// that customer's RiBa bills. The installments must already be there. One
// transaction, committed at the end: on a failure nothing is written and a
// db::DbError propagates. Returns the bills changed (0 when none fit).
int ScriviInsolutiDemo(db::Connection &ditta, const QDate &oggi);
