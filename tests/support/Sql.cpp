/*
 * Runs single statements and one-value queries on a connection, each in a transaction of its own,
 * binding parameters by position through lega.
 */
#include "Sql.h"

#include "Statement.h"
#include "Transaction.h"

namespace test {

namespace {
void lega(db::Statement &st, const QVariantList &parametri) {
    for (int i = 0; i < parametri.size(); ++i) st.set(i, parametri[i]);
}
} // namespace

int esegui(db::Connection &connessione, const QString &sql, const QVariantList &parametri) {
    db::Transaction tr(connessione);
    db::Statement st(connessione, tr);
    st.prepare(sql, false);
    lega(st, parametri);
    st.execute();
    const int righe = st.rowsAffected();
    tr.commit();
    return righe;
}

QVariant valoreSingolo(db::Connection &connessione, const QString &sql, const QVariantList &parametri) {
    db::Transaction tr(connessione);
    db::Statement st(connessione, tr);
    st.prepare(sql, false);
    lega(st, parametri);
    st.execute();
    // Only the first row is fetched, and this read transaction is never committed here.
    return st.fetch() ? st.valore(0) : QVariant();
}

QString formatoDatabase(db::Connection &connessione) {
    db::Transaction tr(connessione);
    db::Statement st(connessione, tr,
                     QStringLiteral("SELECT M.MON$PAGE_SIZE, M.MON$SQL_DIALECT, D.RDB$CHARACTER_SET_NAME "
                                    "FROM MON$DATABASE M CROSS JOIN RDB$DATABASE D"));
    st.execute();
    // No row from the monitoring query gives an empty string.
    if (!st.fetch()) return {};
    // The character set name is trimmed because the system column is fixed-width and padded; page
    // size and dialect print as integers, as in "4096 3 WIN1252".
    return QStringLiteral("%1 %2 %3").arg(st.intero(0)).arg(st.intero(1)).arg(st.testo(2).trimmed());
}

} // namespace test
