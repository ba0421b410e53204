#pragma once

// For the benchmarks that open the module's windows through its exports.

#include <QApplication>
#include <QString>
#include <QWidget>

namespace bench {

// The visible top-level window whose title starts with the given text.
inline QWidget *finestraVisibile(const QString &inizioTitolo) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith(inizioTitolo)) return w;
    return nullptr;
}

// Lets the windows closed so far free themselves.
inline void eliminaDifferiti() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace bench
