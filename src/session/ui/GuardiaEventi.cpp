#include "GuardiaEventi.h"

#include "Errore.h"
#include "MessaggiFinestra.h"

#include <DbError.h>

#include <QApplication>
#include <QThread>
#include <QVariant>
#include <QWidget>

#include <cstdio>

namespace guardia {

namespace {

QString testoErrore(std::exception_ptr errore) {
    try {
        std::rethrow_exception(errore);
    } catch (const db::DbError &e) {
        return QStringLiteral("Errore durante l'operazione richiesta\r\n") + e.messaggio();
    } catch (const Errore &e) {
        return e.testo();
    } catch (const std::exception &e) {
        return QStringLiteral("Errore durante l'operazione richiesta\r\n") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Errore imprevisto durante l'operazione richiesta");
    }
}

// The callback Qt runs before it delivers any event: it delivers the event
// itself, through the application's notify(), inside the guard. notify()
// does not run the callback again, so each delivery is wrapped once.
bool consegna(void **dati) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return false;
    auto *destinatario = static_cast<QObject *>(dati[0]);
    auto *evento = static_cast<QEvent *>(dati[1]);
    *static_cast<bool *>(dati[2]) = ConsegnaProtetta([&] { return app->notify(destinatario, evento); });
    return true;
}

} // namespace

void MostraErroreSfuggito(std::exception_ptr errore) noexcept {
    const QString testo = testoErrore(errore);
    try {
        MessaggiFinestra(QApplication::activeWindow()).errore(testo);
    } catch (...) {
        // Not even a message box could be shown: the error stream is left.
        std::fprintf(stderr, "%s\n", testo.toLocal8Bit().constData());
    }
}

bool ConsegnaProtetta(const std::function<bool()> &consegna) noexcept {
    try {
        return consegna();
    } catch (...) {
        MostraErroreSfuggito(std::current_exception());
        return false;
    }
}

void InstallaGuardiaEventi() {
    static bool installata = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (installata || !app || app->property(kProprieta).toBool()) return;
    installata = QInternal::registerCallback(QInternal::EventNotifyCallback, &consegna);
    if (installata) app->setProperty(kProprieta, true);
}

} // namespace guardia
