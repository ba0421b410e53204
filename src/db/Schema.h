#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// The project's own DDL, compiled into the program.
QString schemaUtenti();
QString schemaDitta();

// Splits a DDL script into statements: each ends with ";" at the end of a
// line; whole-line "--" comments are dropped.
QStringList istruzioniScript(const QString &script);

// Runs every statement of a script in one transaction and commits.
void applicaScript(Connection &connessione, const QString &script);

} // namespace db
