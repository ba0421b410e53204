#include "ChiusuraSuSegnale.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <ibase.h>
#include <unistd.h>

namespace {

// The handler only writes a byte into this pipe: the event loop does the rest.
int gCanale[2] = {-1, -1};

extern "C" void segnaleTerminazione(int) {
    const int errnoSalvato = errno;
    const char c = 1;
    [[maybe_unused]] const ssize_t scritti = write(gCanale[1], &c, 1);
    errno = errnoSalvato;
}

// The Firebird client answers the same signals by shutting its engine down
// at once, from a thread of its own, under the windows still writing:
// asked to confirm a shutdown for a signal, the host says no. The windows
// close their connections themselves, and at exit the client shuts down
// as usual.
extern "C" int confermaArrestoFirebird(const int motivo, const int, void *) {
    return motivo == fb_shutrsn_signal ? 1 : 0;
}

} // namespace

void ChiusuraSuSegnale::installa() {
    if (gCanale[0] >= 0) return;
    if (pipe2(gCanale, O_CLOEXEC | O_NONBLOCK) != 0) {
        gCanale[0] = gCanale[1] = -1;
        return;
    }
    struct sigaction azione {};
    azione.sa_handler = segnaleTerminazione;
    sigemptyset(&azione.sa_mask);
    azione.sa_flags = SA_RESTART;
    for (int segnale : {SIGTERM, SIGINT}) sigaction(segnale, &azione, nullptr);
    fb_shutdown_callback(nullptr, confermaArrestoFirebird, fb_shut_confirmation, nullptr);
}

ChiusuraSuSegnale::ChiusuraSuSegnale(QWidget *ultima, QObject *padre) : QObject(padre), ultima_(ultima) {
    passi_.setInterval(20);
    connect(&passi_, &QTimer::timeout, this, &ChiusuraSuSegnale::passo);
    if (gCanale[0] < 0) return;
    notifica_ = new QSocketNotifier(gCanale[0], QSocketNotifier::Read, this);
    connect(notifica_, &QSocketNotifier::activated, this, [this] {
        char buffer[64];
        while (read(gCanale[0], buffer, sizeof buffer) > 0) {
        }
        chiudiTutto();
    });
}

void ChiusuraSuSegnale::chiudiTutto() {
    if (!passi_.isActive()) passi_.start();
}

// One close per step. Each is queued rather than made here, so that a
// window that answers with a message box (its own nested event loop) does
// not stop the steps: the next one closes that box.
void ChiusuraSuSegnale::passo() {
    // A dialog first, the topmost first: the window under it is blocked.
    if (QWidget *aperta = QApplication::activePopupWidget(); aperta && chiedi(aperta)) return;
    if (QWidget *modale = QApplication::activeModalWidget(); modale && chiedi(modale)) return;
    for (QWidget *finestra : QApplication::topLevelWidgets())
        if (finestra != ultima_ && finestra->isVisible() && chiedi(finestra)) return;
    if (ultima_ && ultima_->isVisible() && chiedi(ultima_)) return;
    // Everything was asked once: the event loops end, nested ones included.
    passi_.stop();
    QCoreApplication::exit(0);
}

bool ChiusuraSuSegnale::chiedi(QWidget *finestra) {
    for (const QPointer<QWidget> &chiesta : chieste_)
        if (chiesta == finestra) return false;
    chieste_ << finestra;
    QMetaObject::invokeMethod(finestra, [finestra] { finestra->close(); }, Qt::QueuedConnection);
    return true;
}
