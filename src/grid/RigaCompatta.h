#pragma once

// How the list grid keeps the rows it has read: each row packed in one
// block of bytes, a tag and the value of each field in turn, instead of a
// QVariant per cell (32 bytes each, plus a heap block per text). A row of
// an installment table takes about a fifth of the memory, and a list the
// user scrolls to its end, or searches to its last row, stays affordable.
//
// The values are those a statement reads (db::Statement::valore): NULL,
// 64-bit integers, doubles, dates, date-times, booleans and texts; any
// other type is kept through its QDataStream form. A value comes back with
// the type and value it was stored with.

#include <QByteArray>
#include <QVariant>

namespace griglia {

// Appends one field's value to a packed row.
void AggiungiCella(QByteArray &riga, const QVariant &valore);

// The value of field 'campo' (from 0) of a packed row; NULL (an invalid
// QVariant) when the row has fewer fields.
QVariant LeggiCella(const QByteArray &riga, int campo);

} // namespace griglia
