#pragma once

#include "Valore.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {

class Connection;
class Statement;
class Transaction;

// A statement as a value: its SQL lines and the values bound to its
// parameters. "?" marks a parameter, bound from parametri() in order;
// ":NOME" marks a named one, bound from the values given to imposta() (only
// then is ":" read as a parameter: without named values it is plain text,
// as in the body of an EXECUTE BLOCK). Values never enter the text.
//
// A statement can take further conditions, be wrapped as a derived table
// (a count, an INSERT ... SELECT) and be run on a connection. The words of
// the text are read as the server reads them: quoted texts, quoted names,
// comments and anything between parentheses (sub-queries, function calls)
// never count as the statement's own clauses or parameters.
class Istruzione {
public:
    Istruzione() = default;
    // Throws DbError when the "?" of the lines and the values differ in number.
    Istruzione(QStringList righe, Valori parametri = {});
    // One text, split into lines at its line breaks.
    explicit Istruzione(const QString &testo, Valori parametri = {});

    const QStringList &righe() const { return righe_; }
    QString testo() const { return righe_.join(QLatin1Char('\n')); }
    const Valori &parametri() const { return parametri_; }
    const QMap<QString, Valore> &parametriNominali() const { return nominali_; }
    bool vuota() const { return righe_.isEmpty(); }

    // The value of ":NOME" (every occurrence), the name in any case.
    Istruzione &imposta(const QString &nome, const Valore &valore);

    // Appends lines at the end, with the values of their "?" in order.
    Istruzione &aggiungi(const QStringList &righe, const Valori &parametri = {});
    Istruzione &aggiungi(const QString &testo, const Valori &parametri = {});

    // Narrows the statement by one condition, whose text begins with "(":
    // "WHERE" and the condition when the statement's own WHERE is missing,
    // "AND" and the condition otherwise. The condition goes before a GROUP
    // BY, HAVING, PLAN, ORDER BY, ROWS (and the like) of the statement, its
    // values among the others where its "?" fall; when the statement's own
    // WHERE holds a top-level OR, that WHERE is put between parentheses
    // first, so that the new condition narrows all of it. A statement
    // without such trailing clauses keeps its lines and gains new ones.
    Istruzione &aggiungiCondizione(const QString &condizione, const Valori &parametri = {});

    // The statement as a derived table: "SELECT <colonne> FROM ( ... ) <alias>",
    // the values of "?" in 'colonne' first.
    Istruzione tabellaDerivata(const QString &colonne, const Valori &parametriColonne = {},
                               const QString &alias = {}) const;
    // "SELECT COUNT(*) AS TOT FROM ( ... )". A top-level ORDER BY at the end
    // of the statement is left out (it does not change the count); it stays
    // when the rows are limited (FIRST, SKIP, ROWS, OFFSET, FETCH).
    Istruzione conteggio() const;
    // "INSERT INTO <tabella> (<colonne>) SELECT <espressioni> FROM ( ... )".
    // Without expressions the columns of the derived table are taken by
    // the same names. Table and column names must come from fixed lists.
    Istruzione inserimentoIn(const QString &tabella, const QStringList &colonne, const QStringList &espressioni = {},
                             const Valori &parametriEspressioni = {}) const;

    // Prepares the text on the statement and binds every value. Throws
    // DbError when a value is missing or left over.
    void prepara(Statement &statement) const;
    // Prepared, bound and run in the transaction (started when idle). A
    // query comes back with its cursor open for fetch().
    std::unique_ptr<Statement> apri(Connection &connessione, Transaction &transazione) const;
    // Runs a statement that returns no rows; the rows it changed.
    int esegui(Connection &connessione, Transaction &transazione) const;
    // The rows the statement returns, counted by the server.
    qint64 conta(Connection &connessione, Transaction &transazione) const;

    // The text followed by the values, one comment line each, for a reader
    // (the diagnostics and the grid's query window): never to be run.
    QString descrizione() const;

    friend bool operator==(const Istruzione &, const Istruzione &) = default;

private:
    QStringList righe_;
    Valori parametri_;
    QMap<QString, Valore> nominali_;
};

// True when the statement's own FROM names a table (not a derived table).
bool nominaTabellaDopoFrom(const QString &sql);

// The name the statement's own FROM clause gives a table: its alias when it
// has one ("FROM SCADCLI AA" gives "AA"), otherwise the table itself; empty
// when the statement's FROM does not name the table.
QString qualificatoreTabella(const QString &sql, const QString &tabella);

// The "?" parameters of a text, outside quotes and comments.
int contaSegnaposti(const QString &sql);

} // namespace db
