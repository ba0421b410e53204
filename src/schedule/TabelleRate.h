#pragma once

// The tables that hold installment rows, described once: the four
// installment tables and the tables that copy their columns (the editing
// session's work rows and the rows of the history snapshots). Every
// statement that names their columns (loading, locking, generating,
// editing, the session's fill and write-back, the snapshots) is built from
// here, so a column is added or widened in one place.

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <span>

namespace rate {

enum class Tabella {
    ScadCli,    // customer installments from invoices
    ScadFor,    // supplier installments from invoices
    ScadCliO,   // customer installments from orders
    ScadForO,   // supplier installments from orders
    EditaSca,   // rows of the editing sessions, either side
    StoScaCliR, // rows of the customers' history snapshots
    StoScaForR, // rows of the suppliers' history snapshots
};

enum class TipoColonna {
    Intero,      // INTEGER
    InteroCorto, // SMALLINT: counters, flags and states
    Data,        // DATE
    Testo,       // VARCHAR of 'larghezza' characters
    Importo,     // NUMERIC(15,2), exact cents
    Note,        // BLOB SUB_TYPE TEXT
};

struct Colonna {
    const char *nome;
    TipoColonna tipo;
    int larghezza; // characters of a text column, 0 otherwise
    unsigned tabelle; // one bit per Tabella that has the column
    bool presso(Tabella t) const { return (tabelle >> static_cast<unsigned>(t)) & 1U; }
    QString Nome() const { return QLatin1String(nome); }
};

// Every column of every described table, in the tables' own order: the
// session and snapshot keys first, then the installment's columns.
std::span<const Colonna> Colonne();

// The table's name as the database knows it.
QString Nome(Tabella t);

// The installment table of a kind: 0 customers, 1 suppliers, 2 customers
// from orders, 3 suppliers from orders. Throws Errore outside 0..3.
Tabella DelTipo(int tipo);

// The copy table of a side's installments: the session's (EDITASCA, both
// sides) or the history snapshot rows of that side.
Tabella Storico(bool clienti);

// The description of a column, nullptr when no described table has it.
const Colonna *Cerca(QAnyStringView nome);
bool Ha(Tabella t, QAnyStringView colonna);

// The table's columns in order.
QStringList ColonneDi(Tabella t);

// The columns an installment table shares with a copy table, in the
// installment table's order: what a session fill, its write-back and a
// snapshot carry from one to the other.
QStringList ColonneComuni(Tabella rate, Tabella copia);

// Statements over one table, every column checked against the description
// (a name the table lacks throws Errore before any server sees it). Values
// are always "?" parameters, bound in the order of the columns given.
//
// INSERT INTO t (c1, ...) VALUES (?, ...). 'espressioni', parallel to the
// columns when given, replaces the "?" of a column by an expression of
// fixed text (a generator, a sub-select, a constant); an empty entry keeps
// the "?".
QString Inserimento(Tabella t, const QStringList &colonne, const QStringList &espressioni = {});
// UPDATE t SET c1=?, ... WHERE CODICEINTERNO=?
QString Aggiornamento(Tabella t, const QStringList &colonne);
// SELECT c1, ... FROM t (no condition: the caller adds it).
QString Selezione(Tabella t, const QStringList &colonne);
// The no-op UPDATE that holds one row of an installment table, by
// CODICEINTERNO, for as long as its transaction stays open.
QString Blocco(Tabella t);

} // namespace rate
