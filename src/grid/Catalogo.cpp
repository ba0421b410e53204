#include "Catalogo.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <QRegularExpression>
#include <cstring>
#include <memory>

namespace griglia {

namespace {

constexpr int kCharsetUtf8 = 4;

XSQLDA *nuovoSqlda(std::unique_ptr<char[]> &memoria, int n) {
    if (n < 1) n = 1;
    memoria.reset(new char[XSQLDA_LENGTH(n)]);
    std::memset(memoria.get(), 0, XSQLDA_LENGTH(n));
    auto *da = reinterpret_cast<XSQLDA *>(memoria.get());
    da->version = SQLDA_VERSION1;
    da->sqln = static_cast<ISC_SHORT>(n);
    return da;
}

// A statement handle freed on every way out.
class HandleIstruzione {
public:
    explicit HandleIstruzione(db::Connection &c) : connessione_(c) {}
    ~HandleIstruzione() {
        if (handle_ && connessione_.connected()) {
            ISC_STATUS_ARRAY status;
            isc_dsql_free_statement(status, &handle_, DSQL_drop);
        }
    }
    isc_stmt_handle *operator&() { return &handle_; }

private:
    db::Connection &connessione_;
    isc_stmt_handle handle_ = 0;
};

} // namespace

QString CampoDescritto::origine() const {
    if (relazione.isEmpty() || colonna.isEmpty()) return {};
    return relazione + QLatin1Char('.') + colonna;
}

GenereCampo CampoDescritto::genere() const {
    switch (tipo) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return GenereCampo::Numero;
    case SQL_TYPE_DATE:
        return GenereCampo::Data;
    case SQL_TIMESTAMP:
        return GenereCampo::DataOra;
    case SQL_BLOB:
        return GenereCampo::Blob;
    case SQL_TEXT:
    case SQL_VARYING:
        return GenereCampo::Testo;
    default:
        return GenereCampo::Altro;
    }
}

std::vector<CampoDescritto> DescriviIstruzione(db::Connection &connessione, db::Transaction &transazione,
                                               const QString &sql) {
    std::vector<QString> nomi;
    const QByteArray testo = db::convertiParametriNominali(sql, nomi).toUtf8();
    if (!transazione.active()) transazione.start();
    ISC_STATUS_ARRAY status;
    HandleIstruzione handle(connessione);
    if (isc_dsql_allocate_statement(status, connessione.handle(), &handle)) throw db::DbError::daStatus(status);
    if (isc_dsql_prepare(status, transazione.handle(), &handle, 0, testo.constData(), 3, nullptr))
        throw db::DbError::daStatus(status);
    std::unique_ptr<char[]> memoria;
    XSQLDA *da = nuovoSqlda(memoria, 32);
    if (isc_dsql_describe(status, &handle, 1, da)) throw db::DbError::daStatus(status);
    if (da->sqld > da->sqln) {
        da = nuovoSqlda(memoria, da->sqld);
        if (isc_dsql_describe(status, &handle, 1, da)) throw db::DbError::daStatus(status);
    }
    std::vector<CampoDescritto> campi;
    campi.reserve(static_cast<size_t>(da->sqld));
    for (int i = 0; i < da->sqld; ++i) {
        const XSQLVAR &v = da->sqlvar[i];
        CampoDescritto c;
        c.nome = QString::fromUtf8(v.aliasname, v.aliasname_length).trimmed();
        c.colonna = QString::fromUtf8(v.sqlname, v.sqlname_length).trimmed();
        c.relazione = QString::fromUtf8(v.relname, v.relname_length).trimmed();
        if (c.nome.isEmpty()) c.nome = c.colonna;
        c.tipo = v.sqltype & ~1;
        c.sottotipo = v.sqlsubtype;
        c.scala = v.sqlscale;
        c.lunghezza = v.sqllen;
        if ((c.tipo == SQL_TEXT || c.tipo == SQL_VARYING) && (v.sqlsubtype & 0xFF) == kCharsetUtf8) c.lunghezza /= 4;
        campi.push_back(c);
    }
    return campi;
}

QString TabellaCatalogo(db::Connection &connessione, const QString &nome) {
    const QString cercato = nome.trimmed().toUpper();
    if (cercato.isEmpty()) return {};
    db::Transaction tr(connessione, db::bitTpb(db::OpzioneTpb::Read) | db::bitTpb(db::OpzioneTpb::Concurrency));
    db::Statement q(connessione, tr,
                    QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS\n"
                                   "WHERE (TRIM(RDB$RELATION_NAME)=?) AND (COALESCE(RDB$SYSTEM_FLAG,0)=0)"));
    q.set(0, cercato).execute();
    const QString trovato = q.fetch() ? q.testo(0) : QString();
    q.close();
    tr.commit();
    return trovato;
}

QStringList ColonneTabella(db::Connection &connessione, const QString &tabella) {
    db::Transaction tr(connessione, db::bitTpb(db::OpzioneTpb::Read) | db::bitTpb(db::OpzioneTpb::Concurrency));
    db::Statement q(connessione, tr,
                    QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS\n"
                                   "WHERE (TRIM(RDB$RELATION_NAME)=?)\n"
                                   "ORDER BY RDB$FIELD_POSITION"));
    q.set(0, tabella.trimmed().toUpper()).execute();
    QStringList colonne;
    while (q.fetch()) colonne << q.testo(0);
    tr.commit();
    return colonne;
}

QStringList ChiavePrimaria(db::Connection &connessione, const QString &tabella) {
    db::Transaction tr(connessione, db::bitTpb(db::OpzioneTpb::Read) | db::bitTpb(db::OpzioneTpb::Concurrency));
    db::Statement q(connessione, tr,
                    QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C\n"
                                   "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME=C.RDB$INDEX_NAME\n"
                                   "WHERE (TRIM(C.RDB$RELATION_NAME)=?) AND (C.RDB$CONSTRAINT_TYPE='PRIMARY KEY')\n"
                                   "ORDER BY S.RDB$FIELD_POSITION"));
    q.set(0, tabella.trimmed().toUpper()).execute();
    QStringList colonne;
    while (q.fetch()) colonne << q.testo(0);
    tr.commit();
    return colonne;
}

int LunghezzaColonna(db::Connection &connessione, const QString &tabella, const QString &colonna) {
    db::Transaction tr(connessione, db::bitTpb(db::OpzioneTpb::Read) | db::bitTpb(db::OpzioneTpb::Concurrency));
    db::Statement q(connessione, tr,
                    QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R\n"
                                   "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE\n"
                                   "WHERE (TRIM(R.RDB$RELATION_NAME)=?) AND (TRIM(R.RDB$FIELD_NAME)=?)"));
    q.set(0, tabella.trimmed().toUpper()).set(1, colonna.trimmed().toUpper()).execute();
    const int n = q.fetch() ? q.intero(0) : 0;
    q.close();
    tr.commit();
    return n;
}

QString Identificatore(const QString &nome) {
    static const QRegularExpression semplice(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (semplice.match(nome).hasMatch()) return nome;
    QString s = nome;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace griglia
