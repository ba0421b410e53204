#pragma once

#include <Transaction.h>

#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QTableView;
class TRavoQuery;

// "Query": a small read-only window on the grid's data: the statement the
// grid runs now, with its bound values, and its rows, read in a read-only
// transaction of its own on the same database.
class TQueryRavoGridForm : public QWidget {
    Q_OBJECT
public:
    TQueryRavoGridForm(TRavoQuery &sorgente, const QString &tabella, QWidget *padre);
    ~TQueryRavoGridForm() override;

    QPlainTextEdit *MemoIstruzione;
    QTableView *GridRisultato;
    QLabel *LabelEsito;
    TRavoQuery &query() const { return *query_; }

private:
    db::Transaction transazione_;
    std::unique_ptr<TRavoQuery> query_;
};
