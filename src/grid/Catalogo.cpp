/*
 * Reads what the server reports about a prepared statement's result columns, one CampoDescritto
 * per column, and writes names for SQL text. The statement-based DescriviIstruzione does the
 * reading; the SQL-text overload only prepares a statement and hands it over. Identificatore
 * leaves plain upper-case names unquoted and quotes any other name.
 */
#include "Catalogo.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <QRegularExpression>

namespace griglia {

QString CampoDescritto::origine() const {
    // Both parts must be present; a column built from an expression has no relation and gets an
    // empty origin.
    if (relazione.isEmpty() || colonna.isEmpty()) return {};
    return relazione + QLatin1Char('.') + colonna;
}

GenereCampo CampoDescritto::genere() const {
    // Type codes not listed here, and codes that still carry the NULL bit, fall to Altro.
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

std::vector<CampoDescritto> DescriviIstruzione(const db::Statement &statement) {
    std::vector<CampoDescritto> campi;
    // The reserve is only an allocation hint; the loop asks the statement for the column count on
    // each pass.
    campi.reserve(static_cast<size_t>(statement.numeroColonne()));
    for (int i = 0; i < statement.numeroColonne(); ++i) {
        CampoDescritto c;
        c.nome = statement.nomeColonna(i).trimmed();
        c.colonna = statement.origineColonna(i);
        c.relazione = statement.relazioneColonna(i);
        // The fallback reads c.colonna, so it must follow the assignment of colonna; a blank
        // alias, after trimming, takes the source column's name.
        if (c.nome.isEmpty()) c.nome = c.colonna;
        c.tipo = statement.tipoColonna(i);
        c.sottotipo = statement.sottotipoColonna(i);
        c.scala = statement.scalaColonna(i);
        c.lunghezza = statement.lunghezzaColonna(i);
        campi.push_back(c);
    }
    return campi;
}

std::vector<CampoDescritto> DescriviIstruzione(db::Connection &connessione, db::Transaction &transazione,
                                               const QString &sql) {
    // Errors from prepare propagate to the caller; nothing is caught here.
    db::Statement statement(connessione, transazione);
    statement.prepare(sql);
    return DescriviIstruzione(statement);
}

QString Identificatore(const QString &nome) {
    // Only a capital letter followed by capitals, digits, "_" or "$" passes unquoted: "SCADCLI"
    // stays as it is, while "Nome" becomes "\"Nome\"" and 'A"B' becomes '"A""B"', with each inner
    // quote doubled.
    static const QRegularExpression semplice(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (semplice.match(nome).hasMatch()) return nome;
    QString s = nome;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace griglia
