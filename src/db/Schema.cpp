/*
 * Holds the DDL scripts compiled into the program and runs them. istruzioniScript cuts a script
 * into statements, and applicaScript runs each one with execute-immediate inside a single
 * transaction. The commit comes only after the last statement, so a failing statement throws a
 * DbError carrying its first 80 characters and the commit is never reached.
 */
#include "Schema.h"

#include "Connection.h"
#include "DbError.h"
#include "Transaction.h"

#include "schema_sql.h" // generated at build time from schema/*.sql

namespace db {

QString schemaUtenti() { return QString::fromUtf8(kSchemaUtenti); }
QString schemaDitta() { return QString::fromUtf8(kSchemaDitta); }

QStringList istruzioniScript(const QString &script) {
    QStringList istruzioni;
    QString corrente;
    const QStringList righe = script.split(QLatin1Char('\n'));
    for (QString riga : righe) {
        riga.remove(QLatin1Char('\r'));
        const QString pulita = riga.trimmed();
        if (pulita.isEmpty() || pulita.startsWith(QStringLiteral("--"))) continue;
        if (!corrente.isEmpty()) corrente += QLatin1Char('\n');
        corrente += riga;
        // A line ending in ";" closes the statement. Trimming first makes chop(1) remove that ";"
        // rather than a trailing blank: "CREATE TABLE T (A INT);  " becomes "CREATE TABLE T (A
        // INT)".
        if (pulita.endsWith(QLatin1Char(';'))) {
            corrente = corrente.trimmed();
            corrente.chop(1);
            istruzioni << corrente;
            corrente.clear();
        }
    }
    // Text after the last ";" still becomes a statement, so a script without a final ";" loses
    // nothing.
    if (!corrente.trimmed().isEmpty()) istruzioni << corrente.trimmed();
    return istruzioni;
}

void applicaScript(Connection &connessione, const QString &script) {
    Transaction tr(connessione);
    tr.start();
    for (const QString &istruzione : istruzioniScript(script)) {
        const QByteArray testo = istruzione.toUtf8();
        ISC_STATUS_ARRAY status;
        if (isc_dsql_execute_immediate(status, connessione.handle(), tr.handle(), 0, testo.constData(), 3, nullptr))
            throw DbError::daStatus(status, istruzione.left(80));
    }
    tr.commit();
}

} // namespace db
