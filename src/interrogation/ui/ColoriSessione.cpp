/*
 * Turns a session row's RAGGRUPPATO, PAGATO and EMESSARICHIESTAPAGAMENTO into one of the row
 * colours and paints the grid with it. The delegate asks ColoreRigaQuery for each painted cell's
 * row, and ColoreSfondo maps the result to a brush.
 */
#include "ColoriSessione.h"

#include "RavoQuery.h"

#include <QApplication>
#include <QPalette>

QColor ColoreSfondo(ColoreRigaSessione colore) {
    switch (colore) {
    case ColoreRigaSessione::Raggruppata: return QColor(Qt::red);
    case ColoreRigaSessione::Pagata: return QColor(0, 255, 0);
    case ColoreRigaSessione::Insoluta: return QColor(Qt::yellow);
    // The classic desktop colour: the platform has no system colour of
    // that name.
    case ColoreRigaSessione::Emessa: return QColor(58, 110, 165);
    case ColoreRigaSessione::Normale: break;
    }
    // Normale, and any value outside the switch, falls back to the application palette's Base
    // colour, so a plain row matches an ordinary view.
    return QApplication::palette().color(QPalette::Base);
}

ColoreRigaSessione ColoreRigaQuery(const TRavoQuery &query, int riga) {
    auto valore = [&](const char *campo) {
        const QVariant v = query.Valore(riga, QLatin1String(campo));
        // A NULL flag reads as 0, so ColoreRiga always gets three integers.
        return v.isNull() ? 0 : v.toInt();
    };
    return ColoreRiga(valore("RAGGRUPPATO"), valore("PAGATO"), valore("EMESSARICHIESTAPAGAMENTO"));
}

TColoriSessioneDelegate::TColoriSessioneDelegate(const TRavoQuery &query, QObject *padre)
    : QStyledItemDelegate(padre), query_(query) {}

void TColoriSessioneDelegate::initStyleOption(QStyleOptionViewItem *opzione, const QModelIndex &indice) const {
    QStyledItemDelegate::initStyleOption(opzione, indice);
    opzione->backgroundBrush = ColoreSfondo(ColoreRigaQuery(query_, indice.row()));
    // The row's colour shows on the selected row too.
    opzione->state &= ~QStyle::State_Selected;
    // The text is forced black so it stays readable on every background, including the selected
    // row, which would otherwise use the highlighted-text colour.
    opzione->palette.setColor(QPalette::Text, Qt::black);
}
