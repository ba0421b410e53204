#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace db {

class Connection;
class Statement;
class Transaction;

// Small helpers on a database connection, used where a window must look at
// the catalogue, count rows or open a transaction with given options.
// Names and values are always bound as parameters; database errors
// propagate as DbError.

// A text parameter compared with a column, as it stands in a statement: it
// is widened beyond any column of the suite, so that a value longer than the
// column compares as "not found" instead of failing as truncated.
inline const QString kParametroTesto = QStringLiteral("CAST(? AS VARCHAR(255))");

// True when the table (or view) exists. Without a transaction one is made
// and ended around the query; a given transaction is started when idle and
// left open.
bool esisteTabella(Connection &connessione, const QString &tabella);
bool esisteTabella(Connection &connessione, Transaction &transazione, const QString &tabella);
// True when the table has the column.
bool esisteColonna(Connection &connessione, const QString &tabella, const QString &colonna);
// True when the generator exists.
bool esisteGeneratore(Connection &connessione, const QString &generatore);

// Look-ups by a name as the user or a request writes it: trimmed and upper
// case before the comparison. Each runs in a read-only transaction of its
// own.
//
// The table or view as the catalogue names it, or an empty text when no
// user relation has that name. System relations do not count.
QString nomeTabella(Connection &connessione, const QString &nome);
// The same for several names in one look at the catalogue: the ones that
// are user relations, as the catalogue names them, in no given order.
QStringList nomiTabelle(Connection &connessione, const QStringList &nomi);
// The columns of a relation in their order; empty when it does not exist.
QStringList colonneTabella(Connection &connessione, const QString &tabella);
// The columns of the relation's primary key in key order; empty when none.
QStringList chiavePrimaria(Connection &connessione, const QString &tabella);
// Declared length in characters of a text column, 0 when unknown.
int lunghezzaColonna(Connection &connessione, const QString &tabella, const QString &colonna);

// Ends the transaction with a rollback and gives it the options of the mask
// (bit i for the server's option number i, 1 to 20: 2 concurrency,
// 7 nowait ...). The options take effect when it starts again.
void impostaOpzioniTransazione(Transaction &transazione, std::uint32_t maschera);

// Ends the transaction, keeping its work when it can be committed and
// dropping it otherwise, and starts it again: a window's main transaction
// after an interactive write.
void riavviaTransazione(Transaction &transazione);

// A new transaction on the connection with the options of the mask,
// already started. Mask 132 gives concurrency + nowait.
std::unique_ptr<Transaction> nuovaTransazione(Connection &connessione, std::uint32_t maschera);

// Advances a generator by 'passo' and returns its new value, in a
// transaction of its own with the server's default options. The generator
// name must be a plain identifier (it cannot be a parameter): anything else
// is refused with a DbError before reaching the server.
qint64 valoreGeneratoreConPasso(Connection &connessione, const QString &generatore, qint64 passo);

} // namespace db
