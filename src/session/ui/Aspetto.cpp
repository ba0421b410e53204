/*
 * Helpers for the look of module windows. They set the window icon from the installation, color a
 * field by whether it can be edited and build caption buttons that never take focus. They also
 * provide a one-line description label that shows its full text as a tooltip only when the text is
 * cut off. The last gives a window a first size that fits the screen. Each works on its own.
 */
#include "Aspetto.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

void ImpostaIconaModulo(QWidget *finestra, const QString &installazione) {
    // An empty installation or a missing icon file leaves the window's icon as it is.
    if (installazione.isEmpty()) return;
    const QString icona = installazione + QStringLiteral("/Grafica/QUIRAL.ICO");
    if (QFileInfo::exists(icona)) finestra->setWindowIcon(QIcon(icona));
}

void ColoraCampo(QWidget *campo, bool modificabile) {
    QPalette p = campo->palette();
    // Read-only fields take the window's background color. All three color groups are set, so the
    // color holds when the window is inactive or the field is disabled.
    const QColor sfondo = modificabile ? QColor(Qt::white) : campo->window()->palette().color(QPalette::Window);
    for (const QPalette::ColorGroup gruppo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(gruppo, QPalette::Base, sfondo);
    campo->setPalette(p);
}

QPushButton *PulsanteDidascalia(const QString &testo, QWidget *padre) {
    auto *b = new QPushButton(testo, padre);
    // With no focus and no auto-default, clicking it leaves focus on the field being edited and
    // Enter does not press it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

TEtichettaDescrizione::TEtichettaDescrizione(int larghezza, QWidget *padre) : QLabel(padre) {
    setMinimumWidth(larghezza);
}

QSize TEtichettaDescrizione::sizeHint() const {
    // One line of text, whatever the text is.
    const QMargins m = contentsMargins();
    // Height is one font line plus margins. Width is the minimum width given at construction, so
    // layouts never widen the label for long text.
    return {minimumWidth(), fontMetrics().height() + 2 * margin() + m.top() + m.bottom()};
}

QSize TEtichettaDescrizione::minimumSizeHint() const { return sizeHint(); }

bool TEtichettaDescrizione::event(QEvent *evento) {
    if (evento->type() == QEvent::ToolTip) {
        const auto *aiuto = static_cast<QHelpEvent *>(evento);
        // Shows the tooltip only when the text is wider than the room inside the margins.
        // Returning true consumes the event in both cases, so QLabel shows none of its own.
        if (fontMetrics().horizontalAdvance(text()) > contentsRect().width() - 2 * margin())
            QToolTip::showText(aiuto->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(evento);
}

void AdattaAlloSchermo(QWidget *finestra) {
    // Room for the window manager's title bar and borders.
    constexpr int kCorniceOrizzontale = 16;
    constexpr int kCorniceVerticale = 40;

    // Starts from the size already set, or from sizeHint when the window was never resized, and
    // never goes below the minimum.
    QSize dimensione = finestra->testAttribute(Qt::WA_Resized) ? finestra->size() : finestra->sizeHint();
    const QSize minima = finestra->minimumSizeHint().expandedTo(finestra->minimumSize());
    dimensione = dimensione.expandedTo(minima);
    if (const QScreen *schermo = finestra->screen() ? finestra->screen() : QGuiApplication::primaryScreen()) {
        const QRect disponibile = schermo->availableGeometry();
        // Capped to the available screen area less the frame allowance; for example, 1920x1040
        // available gives at most 1904x1000.
        dimensione = dimensione.boundedTo(
            QSize(disponibile.width() - kCorniceOrizzontale, disponibile.height() - kCorniceVerticale));
    }
    if (const QLayout *layout = finestra->layout(); layout && layout->hasHeightForWidth()) {
        // The layout's minimum ignores wrapping: the height the texts need at
        // the opening width becomes the least the window can have.
        dimensione.setWidth(qMax(dimensione.width(), minima.width()));
        dimensione.setHeight(qMax(dimensione.height(), finestra->heightForWidth(dimensione.width())));
        finestra->setMinimumSize(dimensione);
    }
    // Expanded to the minimum again after the screen cap, so the minimum wins when the two
    // conflict.
    finestra->resize(dimensione.expandedTo(minima));
}
