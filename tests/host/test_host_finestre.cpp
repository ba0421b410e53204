// The host's application and the module's entry as a user sees them:
// Qt's standard buttons in Italian, window titles without an application
// name appended. Each test runs in a process of its own (offscreen).

#include "ApplicazioneHost.h"
#include "ChiusuraSuSegnale.h"
#include "DMQuiralF.h"
#include "FinestraQuiral.h"
#include "Installazione.h"
#include "MostraFinestra.h"
#include "Personal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The standard buttons of a question box and of a dialog's button box.
QStringList pulsantiStandard() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("t"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QDialogButtonBox dialogo(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
            box.button(QMessageBox::Cancel)->text(), dialogo.button(QDialogButtonBox::Ok)->text(),
            dialogo.button(QDialogButtonBox::Cancel)->text()};
}

const QStringList kItaliani{QStringLiteral("&Sì"), QStringLiteral("&No"), QStringLiteral("Annulla"), QStringLiteral("OK"),
                            QStringLiteral("Annulla")};

} // namespace

// A host that leaves Qt's English texts: the module's entry loads Italian.
TEST(PulsantiStandard, TheModuleEntryMakesThemItalianWhenTheHostHasNot) {
    ASSERT_EQ(pulsantiStandard().first(), QStringLiteral("&Yes"));
    test::Installazione installazione;
    installazione.rendiCorrente();
    TFinestraQuiral *finestra = MostraFinestra(1, 0, [](TDataModuleQuiralF &dm) -> TFinestraQuiral * {
        return new TPersonalForm(dm.TabX(), dm.messaggi());
    });
    ASSERT_NE(finestra, nullptr);
    EXPECT_EQ(pulsantiStandard(), kItaliani);
    delete finestra;
}

TEST(PulsantiStandard, TheHostMakesThemItalian) {
    PreparaApplicazioneHost(*qApp);
    EXPECT_EQ(pulsantiStandard(), kItaliani);
}

// Qt appends a display name, once one is set, to every window title; the
// host sets none, so the display name keeps following the application name.
TEST(TitoliFinestre, TheHostAppendsNothingToThem) {
    PreparaApplicazioneHost(*qApp);
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Quiral")); // message boxes' title
    QCoreApplication::setApplicationName(QStringLiteral("altro nome"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("altro nome"));
}

namespace {
// A window with an edit in progress: it says so and stays open.
class FinestraConModifiche : public QWidget {
public:
    int avvisi = 0;

protected:
    void closeEvent(QCloseEvent *evento) override {
        ++avvisi;
        QMessageBox::warning(this, QStringLiteral("Quiral"),
                             QStringLiteral("Memorizzare o annullare le modifiche in corso prima di chiudere la finestra"));
        evento->ignore();
    }
};
} // namespace

// The closing a termination signal starts: the open question is answered as
// its close button would, every window gets one close, the host's window
// last, and neither a refusal nor the message box it shows stops the end.
TEST(ChiusuraSuSegnale, ClosesDialogsAndWindowsOnceAndEndsTheEventLoops) {
    QWidget host;
    host.show();
    FinestraConModifiche modifiche;
    modifiche.show();
    QWidget libera;
    libera.show();
    ChiusuraSuSegnale chiusura(&host);

    QMessageBox::StandardButton risposta = QMessageBox::NoButton;
    std::vector<bool> hostVisibile; // at each close of another window
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(50, [&] { chiusura.chiudiTutto(); });
        risposta = QMessageBox::question(&libera, QStringLiteral("Quiral"), QStringLiteral("Procedere?"),
                                         QMessageBox::Yes | QMessageBox::No);
        hostVisibile.push_back(host.isVisible());
    });
    QTimer scadenza;
    scadenza.setSingleShot(true);
    QObject::connect(&scadenza, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    scadenza.start(20000);

    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(risposta, QMessageBox::No);
    EXPECT_EQ(hostVisibile, std::vector<bool>{true});
    EXPECT_FALSE(libera.isVisible());
    EXPECT_FALSE(host.isVisible());
    EXPECT_TRUE(modifiche.isVisible());
    EXPECT_EQ(modifiche.avvisi, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
