#pragma once

#include <QString>
#include <QStringList>

// Reading and extending the text of a SELECT statement at its top level:
// words inside quotes, comments and parentheses (sub-queries, function
// calls) are never taken for the statement's own clauses.
namespace griglia {

// True when the statement's own FROM names a table (not a derived table).
bool NominaTabellaDopoFrom(const QString &sql);

// The name the statement's own FROM clause gives the table: its alias when
// it has one ("FROM SCADCLI AA" gives "AA"), otherwise the table itself;
// empty when the statement's FROM does not name the table.
QString QualificatoreTabella(const QString &sql, const QString &tabella);

// Adds one condition (text beginning with "(") to the statement's lines:
// "WHERE" and the condition when the statement has no WHERE of its own,
// "AND" and the condition otherwise. The condition goes before a GROUP BY,
// HAVING, PLAN, ORDER BY or ROWS of the statement; when the statement's own
// WHERE holds a top-level OR, that condition is put between parentheses
// first, so that the new condition narrows all of it.
QStringList AggiungiCondizione(const QStringList &righe, const QString &condizione);

} // namespace griglia
