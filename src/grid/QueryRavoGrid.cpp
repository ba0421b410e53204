/*
 * Opens a window that shows a query's SQL text and its parameter values, then runs a copy of the
 * query and lists its rows. The copy uses its own read transaction on the source query's
 * connection, so it does not move the source's rows or transaction. A database error while opening
 * is shown in the window's label in place of the rows.
 */
#include "QueryRavoGrid.h"

#include "RavoQuery.h"

#include <DbError.h>

#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString descriviValore(const QVariant &v) {
    // Parameters are described in a readable form: dates as day/month/year, strings in single
    // quotes, and a null as NULL.
    if (v.isNull()) return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QString: return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    default: return v.toString();
    }
}

} // namespace

// query_ runs under transazione_, which is opened on the source's connection with the Read and
// Concurrency options.
TQueryRavoGridForm::TQueryRavoGridForm(TRavoQuery &sorgente, const QString &tabella, QWidget *padre)
    : QWidget(padre, Qt::Window),
      transazione_(sorgente.connessione(), db::bitTpb(db::OpzioneTpb::Read) | db::bitTpb(db::OpzioneTpb::Concurrency)),
      query_(std::make_unique<TRavoQuery>(sorgente.connessione(), transazione_)) {
    // Closing the window deletes it, and with it the copied query and its transaction.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tabella.isEmpty() ? QStringLiteral("Query") : QStringLiteral("Query - ") + tabella);
    auto *layout = new QVBoxLayout(this);
    MemoIstruzione = new QPlainTextEdit(this);
    MemoIstruzione->setReadOnly(true);
    MemoIstruzione->setLineWrapMode(QPlainTextEdit::NoWrap);
    QString testo = sorgente.testoSql();
    // Positional parameters are listed as "-- ?1 = ..." and named ones as "-- :NOME = ...", as SQL
    // comments after the statement's text.
    if (!sorgente.Parametri.isEmpty() || !sorgente.ParametriNominali.isEmpty()) {
        testo += QStringLiteral("\n\n-- Valori dei parametri:");
        for (int i = 0; i < sorgente.Parametri.size(); ++i)
            testo += QStringLiteral("\n-- ?%1 = %2").arg(i + 1).arg(descriviValore(sorgente.Parametri[i]));
        for (auto it = sorgente.ParametriNominali.cbegin(); it != sorgente.ParametriNominali.cend(); ++it)
            testo += QStringLiteral("\n-- :%1 = %2").arg(it.key(), descriviValore(it.value()));
    }
    MemoIstruzione->setPlainText(testo);
    MemoIstruzione->setMaximumHeight(160);
    layout->addWidget(MemoIstruzione);
    GridRisultato = new QTableView(this);
    GridRisultato->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridRisultato->verticalHeader()->hide();
    layout->addWidget(GridRisultato);
    LabelEsito = new QLabel(this);
    layout->addWidget(LabelEsito);
    resize(720, 480);

    // Only the text and the parameters are copied; the source's rows and position are never
    // touched.
    query_->SQL = sorgente.SQL;
    query_->Parametri = sorgente.Parametri;
    query_->ParametriNominali = sorgente.ParametriNominali;
    try {
        query_->Open();
        GridRisultato->setModel(query_.get());
    } catch (const db::DbError &e) {
        LabelEsito->setText(e.messaggio());
    }
}

TQueryRavoGridForm::~TQueryRavoGridForm() {
    // The view is detached before the query is destroyed, so it never refers to a deleted model.
    GridRisultato->setModel(nullptr);
    query_.reset();
}
