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
    return st.fetch() ? st.valore(0) : QVariant();
}

} // namespace test
