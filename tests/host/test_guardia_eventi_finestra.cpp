// The guard at the event dispatch, with the company connection lost under
// an open window: the error that escapes the handler is shown through the
// message interface and the program goes on. Built twice: in the host's
// own application, and in a plain one standing for a host of another kind,
// where the module's entry installs the guard.

#include "ChiudiModali.h"
#include "DMQuiralF.h"
#include "FinestraQuiral.h"
#include "Installazione.h"
#include "MostraFinestra.h"
#include "Personal.h"
#include "TabX.h"

#if QUIRAL_APPLICAZIONE_HOST
#include "ApplicazioneHost.h"
#endif

#include <DbError.h>
#include <Transaction.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the event loop until 'fatto' holds or ten seconds have passed.
template <typename Condizione> bool aspetta(Condizione fatto) {
    QDeadlineTimer scadenza(10000);
    while (!fatto() && !scadenza.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return fatto();
}

} // namespace

TEST(GuardiaEventi, AnErrorEscapingAWindowsHandlerIsShownAndTheProgramGoesOn) {
    test::Installazione installazione;
    installazione.rendiCorrente();
    TDataModuleQuiralF *modulo = nullptr;
    TFinestraQuiral *finestra = MostraFinestra(1, 0, [&](TDataModuleQuiralF &dm) -> TFinestraQuiral * {
        modulo = &dm;
        return new TPersonalForm(dm.TabX(), dm.messaggi());
    });
    ASSERT_NE(finestra, nullptr);
    // A handler that reads through the window's connection and catches
    // nothing, as a click or a decoding timer does.
    auto *leggi = new QPushButton(QStringLiteral("Leggi"), finestra);
    int letture = 0;
    QObject::connect(leggi, &QPushButton::clicked, finestra, [&] {
        ++letture;
        db::Transaction tr(modulo->TabX().IBDatabase1);
        tr.start();
        tr.commit();
    });
    leggi->show();

    // The connection is lost under the open window.
    modulo->TabX().IBDatabase1.detach();
    ChiudiModali modali;
    bool dopo = false;
    QTimer::singleShot(0, leggi, [leggi] {
        // A click as the window system delivers it.
        const QPointF centro(leggi->width() / 2.0, leggi->height() / 2.0);
        QMouseEvent premi(QEvent::MouseButtonPress, centro, leggi->mapToGlobal(centro), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent rilascia(QEvent::MouseButtonRelease, centro, leggi->mapToGlobal(centro), Qt::LeftButton,
                             Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(leggi, &premi);
        QCoreApplication::sendEvent(leggi, &rilascia);
    });
    QTimer::singleShot(100, finestra, [&] { dopo = true; });
    ASSERT_TRUE(aspetta([&] { return dopo && !modali.testi.isEmpty(); })) << modali.testi.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(letture, 1);
    ASSERT_EQ(modali.testi.size(), 1) << modali.testi.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(modali.testi.first().startsWith(QStringLiteral("Errore durante l'operazione richiesta")))
        << modali.testi.first().toStdString();
    // The program goes on: the window is there and takes the next click.
    EXPECT_TRUE(finestra->isVisible());
    QTimer::singleShot(0, leggi, [leggi] { leggi->animateClick(); });
    ASSERT_TRUE(aspetta([&] { return letture == 2 && modali.testi.size() == 2; }));
    delete finestra;
}

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
#if QUIRAL_APPLICAZIONE_HOST
    ApplicazioneHost app(argc, argv);
#else
    QApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
