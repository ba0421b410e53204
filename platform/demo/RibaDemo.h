#pragma once

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// The title of the demo's saved interrogation for a RiBa file.
inline const QString kTitoloRibaDemo = QStringLiteral("Ri.Ba. da presentare");

// What a first RiBa file of the demo company needs besides its identity,
// RiBa parameters and banks of ours (written with the company): a saved
// customer interrogation titled kTitoloRibaDemo over the RiBa bills not yet
// issued that fall due from 'oggi' on, at the bank of ours that collects
// most of them, invoices only, by due date. The installments must already
// be there. One transaction, committed at the end: on a failure nothing is
// written and a db::DbError propagates. Returns the bills it selects.
int ScriviInterrogazioneRibaDemo(db::Connection &ditta, const QDate &oggi);
