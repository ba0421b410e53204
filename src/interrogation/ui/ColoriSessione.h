#pragma once

#include "SessioneEdita.h"

#include <QColor>
#include <QStyledItemDelegate>

class TRavoQuery;

// The colours of the session grid's rows: red when merged into a grouping,
// lime when paid (or paid after unpaid), yellow when unpaid, the desktop's
// colour when the payment request is issued, otherwise the window's colour;
// black text on all of them.
QColor ColoreSfondo(ColoreRigaSessione colore);
// The colour of one row of the session grid's query (its RAGGRUPPATO,
// PAGATO and EMESSARICHIESTAPAGAMENTO, NULL as 0).
ColoreRigaSessione ColoreRigaQuery(const TRavoQuery &query, int riga);

// Paints every cell of the session grid on its row's colour; the focused
// cell keeps its focus rectangle.
class TColoriSessioneDelegate : public QStyledItemDelegate {
public:
    TColoriSessioneDelegate(const TRavoQuery &query, QObject *padre);

protected:
    void initStyleOption(QStyleOptionViewItem *opzione, const QModelIndex &indice) const override;

private:
    const TRavoQuery &query_;
};
