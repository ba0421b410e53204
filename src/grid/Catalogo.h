#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
class Statement;
class Transaction;
} // namespace db

// What the server says about a statement's result columns, and how a name
// is written in SQL text. The look-ups of tables, columns and keys in the
// catalogue are the database layer's (Utilita.h): every name that ends up
// in SQL text is checked there first.
namespace griglia {

// The kind of a field as the grid treats it in searches and display.
enum class GenereCampo { Testo, Numero, Data, DataOra, Blob, Altro };

// One column of a statement's result, as the server describes it.
struct CampoDescritto {
    QString nome;      // alias, or the column name
    QString relazione; // table (or view) the column comes from, empty for an expression
    QString colonna;   // the column's name in that table
    int tipo = 0;      // SQL_ code without the NULL bit
    int sottotipo = 0;
    int scala = 0;
    int lunghezza = 0; // characters for texts, bytes otherwise

    // "TABLE.COLUMN", empty for an expression.
    QString origine() const;
    GenereCampo genere() const;
};

// The result columns of a statement, from a prepare on the connection (the
// transaction is started when it is not). Named ":NOME" parameters are
// accepted. Throws db::DbError when the text does not prepare.
std::vector<CampoDescritto> DescriviIstruzione(db::Connection &connessione, db::Transaction &transazione,
                                               const QString &sql);
// The result columns of a prepared statement.
std::vector<CampoDescritto> DescriviIstruzione(const db::Statement &statement);

// A name as it must be written in SQL: plain upper-case names as they are,
// anything else between double quotes.
QString Identificatore(const QString &nome);

} // namespace griglia
