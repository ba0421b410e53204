/*
 * Presents a database statement's result as a flat Qt table model that reads its rows lazily. Open
 * prepares SQL on a new statement, describes its fields, executes it and reads primoBlocco_ rows,
 * each packed into one QByteArray, and the view then pulls blocco_ rows at a time through
 * canFetchMore and fetchMore. When a fetch finds no row, the cursor is freed, and FineRisultato
 * and canFetchMore report this while righe_ keeps what was read. Valore unpacks a cell, Testo
 * formats it, and Trova reads on until a row matches.
 */
#include "RavoQuery.h"

#include "Formati.h"
#include "RigaCompatta.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <QDate>
#include <QDateTime>
#include <cmath>

TRavoQuery::TRavoQuery(db::Connection &connessione, db::Transaction &transazione, QObject *padre)
    : QAbstractTableModel(padre), connessione_(connessione), transazione_(transazione) {}

TRavoQuery::~TRavoQuery() {
    // The window's handlers may be gone already: only the observer (which
    // unregisters itself when it goes) hears of the close, so that a grid
    // stores its layout however its window is torn down.
    distruzione_ = true;
    // distruzione_ is set first so the observer can tell this close from an ordinary one. No
    // signals are emitted here.
    if (attiva_ && osservatore_) osservatore_->primaDiChiudere(*this);
    cursore_.reset();
}

void TRavoQuery::setBlocchi(int primo, int successivi) {
    // Both counts are kept at 1 or more. With 0, leggi would read nothing and keep the cursor
    // open, so canFetchMore would stay true and Trova's loop would never end. For example,
    // setBlocchi(0, -5) gives 1 and 1.
    primoBlocco_ = qMax(1, primo);
    blocco_ = qMax(1, successivi);
}

void TRavoQuery::Open() {
    // Reopening closes first, so handlers and observer hear of the old result's close before the
    // new open.
    if (attiva_) Close();
    emit BeforeOpen();
    if (osservatore_) osservatore_->primaDiAprire(*this);
    auto q = std::make_unique<db::Statement>(connessione_, transazione_);
    // The statement is prepared only after BeforeOpen and the observer have run, so whatever they
    // set on SQL is what executes. Prepare, describe and execute all happen on a local statement
    // before the reset begins. If one of them throws, that statement is freed and the closed model
    // is not touched.
    SQL.prepara(*q);
    std::vector<griglia::CampoDescritto> campi = griglia::DescriviIstruzione(*q);
    q->execute();

    beginResetModel();
    campi_ = std::move(campi);
    righe_.clear();
    cursore_ = std::move(q);
    attiva_ = true;
    // A failure reading the first rows undoes the open and ends the reset before rethrowing, so
    // the begin/end reset calls stay paired and the query is left closed.
    try {
        leggi(primoBlocco_, righe_);
    } catch (...) {
        cursore_.reset();
        campi_.clear();
        righe_.clear();
        attiva_ = false;
        endResetModel();
        throw;
    }
    endResetModel();
    emit AfterOpen();
    if (osservatore_) osservatore_->dopoApertura(*this);
}

void TRavoQuery::Close() {
    if (!attiva_) return;
    emit BeforeClose();
    if (osservatore_) osservatore_->primaDiChiudere(*this);
    beginResetModel();
    cursore_.reset();
    campi_.clear();
    righe_.clear();
    righe_.shrink_to_fit();
    attiva_ = false;
    endResetModel();
    emit AfterClose();
}

void TRavoQuery::leggi(int quante, std::vector<QByteArray> &destinazione) {
    if (!cursore_) return;
    const int n = NumeroCampi();
    // Appending fewer than quante rows means the result ended. A throw leaves the rows appended so
    // far in destinazione.
    for (int letti = 0; letti < quante; ++letti) {
        if (!cursore_->fetch()) {
            cursore_.reset(); // the end of the result: the cursor is freed at once
            return;
        }
        // Packed in a buffer that keeps its room, then copied at its exact size.
        rigaInCorso_.clear();
        for (int c = 0; c < n; ++c) griglia::AggiungiCella(rigaInCorso_, cursore_->valore(c));
        destinazione.emplace_back(rigaInCorso_.constData(), rigaInCorso_.size());
    }
}

int TRavoQuery::IndiceCampo(const QString &nome) const {
    for (size_t i = 0; i < campi_.size(); ++i)
        if (campi_[i].nome.compare(nome, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

QVariant TRavoQuery::Valore(int riga, int campo) const {
    // An out-of-range row or field, including the -1 from IndiceCampo, gives an invalid QVariant.
    if (riga < 0 || riga >= RigheLette() || campo < 0 || campo >= NumeroCampi()) return {};
    return griglia::LeggiCella(righe_[static_cast<size_t>(riga)], campo);
}

QVariant TRavoQuery::Valore(int riga, const QString &campo) const { return Valore(riga, IndiceCampo(campo)); }

QString TRavoQuery::Testo(int riga, int campo) const {
    const QVariant v = Valore(riga, campo);
    // This early return also covers an out-of-range field, because Valore gives null then. So
    // Campo, which uses at(), is only reached with a valid index.
    if (v.isNull()) return {};
    const griglia::CampoDescritto &c = Campo(campo);
    switch (c.genere()) {
    case griglia::GenereCampo::Data:
        return formati::data(v.toDate());
    case griglia::GenereCampo::DataOra:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case griglia::GenereCampo::Numero:
        // Scale -2 is shown as an amount in whole cents: 3.456 becomes 345.6, rounded to 346
        // cents.
        if (c.scala == -2) return formati::importo(Centesimi(std::llround(v.toDouble() * 100.0)));
        // Any other negative scale gives that many decimals, so scale -3 shows three.
        if (c.scala < 0) return formati::numero(v.toDouble(), -c.scala);
        if (v.typeId() == QMetaType::Double) return formati::numero(v.toDouble());
        return QString::number(v.toLongLong());
    case griglia::GenereCampo::Blob:
    case griglia::GenereCampo::Testo: {
        QString s = v.toString();
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        s.remove(QLatin1Char('\r'));
        return s;
    }
    default:
        return v.toString();
    }
}

int TRavoQuery::Trova(const QStringList &campi, const QStringList &valori, int limite) {
    std::vector<int> indici;
    for (const QString &c : campi) {
        const int i = IndiceCampo(c);
        if (i < 0) return -1;
        indici.push_back(i);
    }
    // An unknown field name, no fields, or a different number of values gives -1 without reading
    // anything.
    if (indici.empty() || valori.size() != campi.size()) return -1;
    for (int r = 0;; ++r) {
        // The limit is checked before any further reading, so limite 0 reads nothing and gives -1.
        if (limite >= 0 && r >= limite) return -1;
        // Each fetchMore either adds rows or frees the cursor, at the end or on a read error, so
        // this loop always ends.
        while (r >= RigheLette()) {
            if (FineRisultato()) return -1;
            fetchMore({});
        }
        bool uguale = true;
        for (size_t k = 0; k < indici.size() && uguale; ++k) {
            const QString cercato = valori[static_cast<int>(k)].trimmed();
            const QVariant v = Valore(r, indici[k]);
            // A cell matches when either its raw text or its displayed text equals the value, both
            // trimmed.
            uguale = v.toString().trimmed() == cercato || Testo(r, indici[k]).trimmed() == cercato;
        }
        if (uguale) return r;
    }
}

int TRavoQuery::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : RigheLette(); }

int TRavoQuery::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : NumeroCampi(); }

QVariant TRavoQuery::data(const QModelIndex &indice, int ruolo) const {
    if (!indice.isValid()) return {};
    switch (ruolo) {
    case Qt::DisplayRole:
        return Testo(indice.row(), indice.column());
    case Qt::EditRole:
        return Valore(indice.row(), indice.column());
    case Qt::TextAlignmentRole:
        if (Campo(indice.column()).genere() == griglia::GenereCampo::Numero)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TRavoQuery::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
    if (orientamento == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 && sezione < NumeroCampi())
        return Campo(sezione).nome;
    if (orientamento == Qt::Vertical && ruolo == Qt::DisplayRole) return sezione + 1;
    return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
}

bool TRavoQuery::canFetchMore(const QModelIndex &padre) const { return !padre.isValid() && cursore_ != nullptr; }

void TRavoQuery::fetchMore(const QModelIndex &padre) {
    if (padre.isValid() || !cursore_) return;
    // The rows are read aside first: the view hears of them only once they
    // are complete.
    std::vector<QByteArray> nuove;
    try {
        leggi(blocco_, nuove);
    } catch (const db::DbError &e) {
        cursore_.reset();
        emit erroreLettura(e.messaggio());
    }
    if (nuove.empty()) return;
    const int prima = RigheLette();
    beginInsertRows({}, prima, prima + static_cast<int>(nuove.size()) - 1);
    for (auto &r : nuove) righe_.push_back(std::move(r));
    endInsertRows();
}
