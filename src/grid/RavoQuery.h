#pragma once

#include "Catalogo.h"

#include <Istruzione.h>

#include <QAbstractTableModel>
#include <QByteArray>
#include <QStringList>
#include <memory>
#include <vector>

namespace db {
class Connection;
class Statement;
class Transaction;
} // namespace db

class TRavoQuery;

// Who takes part in the life of a query after the window's own handlers:
// the grid composes the order before it opens, applies its layout after and
// stores it before it closes.
class OsservatoreQuery {
public:
    virtual ~OsservatoreQuery() = default;
    virtual void primaDiAprire(TRavoQuery &) {}
    virtual void dopoApertura(TRavoQuery &) {}
    virtual void primaDiChiudere(TRavoQuery &) {}
};

// A read-only query over the company database, shown by the list grid: the
// statement with its bound values, and the rows read so far. Opening
// runs the statement and reads only its first rows; the rest is read as
// the grid scrolls to it (canFetchMore / fetchMore), so that a list of a
// million rows opens as quickly as a short one.
//
// The cursor lives in the transaction it is given, which must outlive the
// query's open state (the connection must outlive the query).
class TRavoQuery : public QAbstractTableModel {
    Q_OBJECT
public:
    TRavoQuery(db::Connection &connessione, db::Transaction &transazione, QObject *padre = nullptr);
    ~TRavoQuery() override;

    // The statement with its values.
    db::Istruzione SQL;

    // Emits BeforeOpen, lets the observer compose, runs the statement and
    // reads the first rows, then emits AfterOpen and calls the observer.
    // Throws db::DbError; the query is closed after a failure.
    void Open();
    void Close();
    bool Active() const { return attiva_; }
    // True while the query is being destroyed (its observer hears of the
    // close then, and nobody may be there to read a message).
    bool inDistruzione() const { return distruzione_; }

    db::Connection &connessione() const { return connessione_; }
    db::Transaction &transazione() const { return transazione_; }
    QString testoSql() const { return SQL.testo(); }

    // Fields of the open result.
    int NumeroCampi() const { return static_cast<int>(campi_.size()); }
    const griglia::CampoDescritto &Campo(int i) const { return campi_.at(static_cast<size_t>(i)); }
    int IndiceCampo(const QString &nome) const; // -1 when absent

    // Rows read so far; FineRisultato once the last row has been read.
    int RigheLette() const { return static_cast<int>(righe_.size()); }
    bool FineRisultato() const { return !cursore_; }
    QVariant Valore(int riga, int campo) const;
    QVariant Valore(int riga, const QString &campo) const;
    // The value as the grid shows it: dates "dd/MM/yyyy", amounts "1.234,50".
    QString Testo(int riga, int campo) const;
    // Reads on until a row holds the values (compared as text) in the
    // fields; its index, or -1. With a limit, gives up (-1) once that many
    // rows are read.
    int Trova(const QStringList &campi, const QStringList &valori, int limite = -1);

    // Rows read when the query opens and at each later step.
    void setBlocchi(int primo, int successivi);

    void setOsservatore(OsservatoreQuery *osservatore) { osservatore_ = osservatore; }

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &padre) const override;
    void fetchMore(const QModelIndex &padre) override;

signals:
    void BeforeOpen();
    void AfterOpen();
    void BeforeClose();
    void AfterClose();
    // Reading further rows failed: the rows read so far stay.
    void erroreLettura(const QString &messaggio);

private:
    void leggi(int quante, std::vector<QByteArray> &destinazione);

    db::Connection &connessione_;
    db::Transaction &transazione_;
    OsservatoreQuery *osservatore_ = nullptr;
    std::unique_ptr<db::Statement> cursore_;
    std::vector<griglia::CampoDescritto> campi_;
    std::vector<QByteArray> righe_; // packed (RigaCompatta.h)
    QByteArray rigaInCorso_;        // a row while it is packed, its room kept
    bool attiva_ = false;
    bool distruzione_ = false;
    int primoBlocco_ = 100;
    int blocco_ = 256;
};
