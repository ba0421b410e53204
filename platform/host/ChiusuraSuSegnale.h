#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QSocketNotifier;
class QWidget;

// Ends the host on SIGTERM or SIGINT the way a user ends it: every open
// dialog, then every window of the module, then the host's own window is
// closed as a close from the window manager would close it (a window stores
// its placement and frees its session and its database connections), and
// the event loop ends. What a window refuses to close on (an edit in
// progress) has not been committed, so ending the process rolls it back.
class ChiusuraSuSegnale : public QObject {
    Q_OBJECT
public:
    // Installs the signal handler. Call it before anything attaches a
    // database: the Firebird client, which installs handlers of its own at
    // the first attachment, then leaves the signal to this one. A signal
    // that arrives before the object below exists is handled when it does.
    static void installa();

    // Watches for the signal on the event loop; 'ultima' (the host's window)
    // is closed last.
    explicit ChiusuraSuSegnale(QWidget *ultima, QObject *padre = nullptr);

    // Starts the closing, as the signal does.
    void chiudiTutto();

private:
    void passo();
    bool chiedi(QWidget *finestra);

    QSocketNotifier *notifica_ = nullptr;
    QTimer passi_;
    QPointer<QWidget> ultima_;
    QList<QPointer<QWidget>> chieste_;
};
