#pragma once

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// What the invoice and receipts summaries of the demo company need: a
// receipts line "CORR" with its daily cash receipts (CORRISP) from the
// first day of the month before 'oggi' to 'oggi', Monday to Saturday; the
// summaries' settings slots (the two invoice lines and the receipts line,
// each with its heading and the PDF folder 'cartellaPdf', created here);
// the summaries' mail recipient. The SMTP settings are the company's
// (written with it: a server on this machine). One transaction, committed
// at the end: on a failure nothing is written and a db::DbError
// propagates. Returns the receipts written.
int ScriviRiepiloghiDemo(db::Connection &ditta, const QDate &oggi, const QString &cartellaPdf);
