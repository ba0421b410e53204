#pragma once

// For the benchmarks that open windows: the platform they are drawn on,
// and the module's windows opened through its exports.

#include "Funzioni.h"
#include "ModuloHost.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <cstdio>

namespace bench {

// The platform the windows are drawn on: offscreen unless QT_QPA_PLATFORM
// names one. Called before the application is made.
inline void piattaformaPredefinita() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The visible top-level window whose title starts with the given text.
inline QWidget *finestraVisibile(const QString &inizioTitolo) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith(inizioTitolo)) return w;
    return nullptr;
}

// Calls an export through the host's loader, as a user opening it, and
// gives the window it showed (title starting with 'inizioTitolo'); nullptr,
// with the reason printed, when the call or the window failed.
inline QWidget *apriDaHost(ModuloHost &host, const QString &funzione, const QString &inizioTitolo) {
    QString errore;
    if (!host.apri(*TrovaFunzione(funzione), &errore)) {
        std::fprintf(stderr, "%s\n", errore.toUtf8().constData());
        return nullptr;
    }
    QWidget *w = finestraVisibile(inizioTitolo);
    if (!w) std::fprintf(stderr, "la finestra non si è aperta\n");
    return w;
}

// Lets the windows closed so far free themselves.
inline void eliminaDifferiti() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace bench
