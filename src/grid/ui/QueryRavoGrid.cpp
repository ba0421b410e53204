/*
 * Shows the "Query" window for a grid's query. The top box shows the source statement's text with
 * its bound values. A second query runs a copy of that statement on the same connection, in its
 * own read and concurrency transaction, and the table below shows its rows. If opening fails, the
 * database message goes in the label under the table and the table stays empty.
 */
#include "QueryRavoGrid.h"

#include "RavoQuery.h"

#include <DbError.h>

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

// transazione_ is declared before query_, so it is already built when the new query receives it.
TQueryRavoGridForm::TQueryRavoGridForm(TRavoQuery &sorgente, const QString &tabella, QWidget *padre)
    : QWidget(padre, Qt::Window),
      transazione_(sorgente.connessione(), db::bitTpb(db::OpzioneTpb::Read) | db::bitTpb(db::OpzioneTpb::Concurrency)),
      query_(std::make_unique<TRavoQuery>(sorgente.connessione(), transazione_)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tabella.isEmpty() ? QStringLiteral("Query") : QStringLiteral("Query - ") + tabella);
    auto *layout = new QVBoxLayout(this);
    MemoIstruzione = new QPlainTextEdit(this);
    MemoIstruzione->setReadOnly(true);
    MemoIstruzione->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The statement with the values bound to it, for reading.
    MemoIstruzione->setPlainText(sorgente.SQL.descrizione());
    MemoIstruzione->setMaximumHeight(160);
    layout->addWidget(MemoIstruzione);
    GridRisultato = new QTableView(this);
    GridRisultato->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridRisultato->verticalHeader()->hide();
    layout->addWidget(GridRisultato);
    LabelEsito = new QLabel(this);
    layout->addWidget(LabelEsito);
    resize(720, 480);

    query_->SQL = sorgente.SQL;
    try {
        query_->Open();
        GridRisultato->setModel(query_.get());
    } catch (const db::DbError &e) {
        LabelEsito->setText(e.messaggio());
    }
}

// The view is given no model before the query is freed; the view itself is deleted later, with the
// window's children.
TQueryRavoGridForm::~TQueryRavoGridForm() {
    GridRisultato->setModel(nullptr);
    query_.reset();
}
