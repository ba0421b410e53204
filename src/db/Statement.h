#pragma once

#include "Centesimi.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <ibase.h>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Connection;
class Transaction;
class Valore;

// A prepared statement with bound parameters. Parameters are written "?"
// or ":NOME" in the text; every value travels as a parameter, never as SQL
// text. A statement must not outlive its connection.
class Statement {
public:
    Statement(Connection &connessione, Transaction &transazione);
    Statement(Connection &connessione, Transaction &transazione, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Prepares the text. With nomiParametri on, ":NOME" outside quotes and
    // comments is a named parameter; off, ":" is plain text.
    void prepare(const QString &sql, bool nomiParametri = true);
    bool prepared() const { return handle_ != 0; }
    const QString &sql() const { return sql_; }
    void setTransazione(Transaction &transazione) { transazione_ = &transazione; }

    // Parameters, by position (0-based) or by name (every occurrence).
    int numeroParametri() const { return static_cast<int>(parametri_.size()); }
    QStringList nomiParametri() const;
    Statement &setNull(int i);
    Statement &set(int i, const QString &valore);     // an empty QString is NULL only through setNull
    Statement &set(int i, const char *valore) { return set(i, QString::fromUtf8(valore)); }
    Statement &set(int i, qint64 valore);
    Statement &set(int i, int valore) { return set(i, static_cast<qint64>(valore)); }
    Statement &set(int i, double valore);
    Statement &set(int i, Centesimi valore);
    Statement &set(int i, const QDate &valore);      // an invalid date is NULL
    Statement &set(int i, const QDateTime &valore);  // an invalid timestamp is NULL
    Statement &set(int i, const QVariant &valore);   // NULL for a null variant
    Statement &set(int i, const Valore &valore);
    template <typename T> Statement &set(int i, const std::optional<T> &valore) {
        return valore ? set(i, *valore) : setNull(i);
    }
    template <typename T> Statement &set(const QString &nome, const T &valore) {
        for (int i : posizioni(nome)) set(i, valore);
        return *this;
    }
    Statement &setNull(const QString &nome);
    void clearParametri();

    // Runs the statement; a SELECT opens its cursor for fetch().
    void execute();
    bool fetch();
    void close();
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int rowsAffected();

    // Columns of the result (alias or name) and typed, NULL-aware reads.
    int numeroColonne() const { return static_cast<int>(colonne_.size()); }
    QString nomeColonna(int i) const;
    int indiceColonna(const QString &nome) const; // -1 when absent
    int tipoColonna(int i) const;   // SQL_ type code without the null bit
    int scalaColonna(int i) const;
    int lunghezzaColonna(int i) const; // characters for texts, bytes otherwise
    int sottotipoColonna(int i) const;  // character set or blob kind, as the server gives it
    // Where a column comes from: its table (or view) and its name there,
    // both empty for an expression.
    QString relazioneColonna(int i) const;
    QString origineColonna(int i) const;
    bool isNull(int i) const;
    QString testo(int i) const;     // NULL reads as empty; CHAR padding is trimmed
    qint64 intero64(int i) const;   // NULL reads as 0; scaled values are rounded
    int intero(int i) const { return static_cast<int>(intero64(i)); }
    double reale(int i) const;
    Centesimi centesimi(int i) const;
    QDate data(int i) const;        // NULL reads as an invalid date
    QDateTime dataOra(int i) const;
    QVariant valore(int i) const;   // null QVariant for NULL

    bool isNull(const QString &nome) const { return isNull(colonna(nome)); }
    QString testo(const QString &nome) const { return testo(colonna(nome)); }
    qint64 intero64(const QString &nome) const { return intero64(colonna(nome)); }
    int intero(const QString &nome) const { return intero(colonna(nome)); }
    double reale(const QString &nome) const { return reale(colonna(nome)); }
    Centesimi centesimi(const QString &nome) const { return centesimi(colonna(nome)); }
    QDate data(const QString &nome) const { return data(colonna(nome)); }
    QDateTime dataOra(const QString &nome) const { return dataOra(colonna(nome)); }
    QVariant valore(const QString &nome) const { return valore(colonna(nome)); }

private:
    struct Parametro {
        short tipo = SQL_TEXT;
        short scala = 0;
        short sottotipo = 0;
        bool nullo = true;
        bool impostato = false;
        QByteArray dati;
    };
    struct Colonna {
        QString nome;
        short tipo = 0;
        short scala = 0;
        short sottotipo = 0;
        short lunghezza = 0;
        QString relazione;
        QString origine;
    };

    std::vector<int> posizioni(const QString &nome) const;
    int colonna(const QString &nome) const;
    const XSQLVAR &var(int i) const;
    qint64 intero64Grezzo(int i) const;
    Parametro &parametro(int i);
    void descriviUscita();
    QString leggiBlob(const ISC_QUAD &id) const;
    ISC_QUAD scriviBlob(const QByteArray &dati);
    void liberaHandle();

    Connection *connessione_;
    Transaction *transazione_;
    isc_stmt_handle handle_ = 0;
    QString sql_;
    int tipoStatement_ = 0;
    bool cursoreAperto_ = false;
    bool rigaSingolaPronta_ = false;
    std::vector<QString> nomi_; // name of each position ("" for "?")
    std::vector<Parametro> parametri_;
    std::vector<Colonna> colonne_;
    std::unique_ptr<char[]> uscitaMem_;
    XSQLDA *uscita_ = nullptr;
    std::vector<char> bufferUscita_;
    std::vector<short> indicatoriUscita_;
};

// Converts "?"/":NOME" text to the server's "?" form, returning the names
// by position. Quotes, double-quoted identifiers and comments are skipped.
QString convertiParametriNominali(const QString &sql, std::vector<QString> &nomi);

// Days between the server's date origin and a QDate.
ISC_DATE daQDate(const QDate &d);
QDate aQDate(ISC_DATE d);

} // namespace db
