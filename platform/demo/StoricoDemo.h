#pragma once

#include <QDate>

#include <optional>

class TDataModuleQuiralF;

// The demo company's history snapshot: the RiBa bills due in the month
// before 'oggi', frozen as the office froze them when it handed them to
// the bank ("Distinta RiBa marzo 2024" and the like), taken by the
// module's own snapshot code from an interrogation written for it and
// removed afterwards, so that the saved interrogations stay the demo's
// own. Nothing is written when no such bill exists. Returns the header's
// ID, or nothing. A failure leaves no snapshot and propagates as
// db::DbError.
std::optional<qint64> StoricizzazioneDemo(TDataModuleQuiralF &dm, const QDate &oggi);
