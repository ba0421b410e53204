#pragma once

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <QVariant>

namespace demo {

// The first column of the statement's first row, in the demo fill's
// transaction; null when there is no row or the value is NULL.
inline QVariant primo(db::Connection &c, db::Transaction &tr, const QString &sql, const db::Valori &parametri = {}) {
    auto q = db::Istruzione(sql, parametri).apri(c, tr);
    QVariant v;
    if (q->fetch() && !q->isNull(0)) v = q->valore(0);
    q->close();
    return v;
}

} // namespace demo
