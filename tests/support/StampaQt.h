/*
 * Gives GoogleTest PrintTo overloads for Qt strings, bytes, dates and variants, so failed
 * assertions show readable values instead of raw object bytes.
 */
#pragma once

// Readable GoogleTest messages for the Qt values the tests compare.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
// Bytes print as hex, so "AB" shows as 0x4142.
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << "0x" << b.toHex().toStdString(); }
inline void PrintTo(const QDate &d, std::ostream *os) {
    *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("<data non valida>"));
}
inline void PrintTo(const QDateTime &d, std::ostream *os) {
    *os << (d.isValid() ? d.toString(Qt::ISODateWithMs).toStdString() : std::string("<data e ora non valide>"));
}
inline void PrintTo(const QVariant &v, std::ostream *os) {
    // Null variants print as <NULL>, others as type name and string form.
    if (v.isNull()) *os << "<NULL>";
    else *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
