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

QString Identificatore(const QString &nome) {
    static const QRegularExpression semplice(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (semplice.match(nome).hasMatch()) return nome;
    QString s = nome;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace griglia
