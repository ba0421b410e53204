#pragma once

#include "Connection.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace test {

// One statement in a transaction of its own, committed; the values are bound
// to the "?" parameters in order. Returns the rows changed.
int esegui(db::Connection &connessione, const QString &sql, const QVariantList &parametri = {});

// First column of the first row (null QVariant when there is no row or it is
// NULL), read in a transaction of its own.
QVariant valoreSingolo(db::Connection &connessione, const QString &sql, const QVariantList &parametri = {});

// How the database was made, as the server reports it: page size, SQL
// dialect and default character set ("4096 3 WIN1252").
QString formatoDatabase(db::Connection &connessione);

} // namespace test
