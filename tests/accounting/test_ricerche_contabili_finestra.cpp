// The accounting module's searches through the company module's dialog: the
// level of an account keeps the chart's other rows out of the list, and a
// VAT register comes back as its type and number.

#include "ChiudiModali.h"
#include "Installazione.h"
#include "SessioneContabile.h"
#include "Sql.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// What the search dialog showed, filled by the callback that suDialogo arms. One Vista is reused
// across several searches in a test, so each dialog overwrites righe, but corrente changes only
// when the grid has a current row; -1 means no dialog has been seen yet.
struct Vista {
    int righe = -1;
    QString corrente; // first column of the current row
};

// Looks at the company module's dialog once it is up, then confirms or
// cancels it. The dialog comes from the loaded library: it is found by name.
void suDialogo(Vista &vista, bool conferma = true) {
    // The search call blocks in the modal dialog, so the tests arm this callback before each
    // search and not after it.
    quandoApertoSe(
        []() -> QWidget * {
            QWidget *w = QApplication::activeModalWidget();
            // Matching on the object name as well keeps any other modal window, such as a message
            // box, from being taken for the search dialog.
            return w && w->objectName() == QLatin1String("TRavoRicercheForm") ? w : nullptr;
        },
        [&vista, conferma](QWidget *d) {
            auto *griglia = d->findChild<QTableView *>(QStringLiteral("Griglia"));
            // The model holds only the rows of the level asked for: with Sottoconto, 2 of the 5
            // accounts inserted in SetUp.
            vista.righe = griglia->model()->rowCount();
            if (griglia->currentIndex().isValid())
                vista.corrente = griglia->model()->index(griglia->currentIndex().row(), 0).data().toString();
            // Clicking either button ends the modal dialog, which lets the pending search call
            // return.
            d->findChild<QPushButton *>(conferma ? QStringLiteral("ButtonConferma") : QStringLiteral("ButtonAnnulla"))->click();
        });
}

class RicercheContabili : public ::testing::Test {
protected:
    void SetUp() override {
        installazione.rendiCorrente();
        finestra = std::make_unique<test::SessioneContabile>(installazione.cartella());
        // From the expectations below, the two TIPO 3 rows are what a Sottoconto search lists and
        // the two TIPO 1 rows what a Mastro search lists; a search at any level lists all five.
        for (const auto &[codice, tipo] : {std::pair{"04", 1}, std::pair{"04001", 2}, std::pair{"04001000015", 3},
                                           std::pair{"05", 1}, std::pair{"05001000001", 3}})
            test::esegui(finestra->ditta(), QStringLiteral("INSERT INTO PCONTI (CODICE, DESCRIZIONE, TIPO) VALUES (?, 'x', ?)"),
                         {QString::fromLatin1(codice), tipo});
        // V is inserted with numbers 1 and 2, so only the number tells those two registers apart;
        // A 1 is the first row.
        for (const auto &[codice, numero] : {std::pair{"A", 1}, std::pair{"V", 1}, std::pair{"V", 2}})
            test::esegui(finestra->ditta(), QStringLiteral("INSERT INTO REGIVA (CODICE, NUMERO, DESCRIZIONE) VALUES (?, ?, 'r')"),
                         {QString::fromLatin1(codice), numero});
    }
    TDataModuleContabF &dm() { return *finestra->dm; }

    test::Installazione installazione;
    std::unique_ptr<test::SessioneContabile> finestra;
};

TEST_F(RicercheContabili, AnAccountOfTheLevelAskedFor) {
    Vista v;
    suDialogo(v);
    // With no code given and the dialog confirmed as it opened, the result is the first
    // sottoconto.
    EXPECT_EQ(dm().RicercaConto(QString(), TTipoConto::Sottoconto), QStringLiteral("04001000015"));
    EXPECT_EQ(v.righe, 2) << "only the sottoconti";
    suDialogo(v);
    // A code given positions the dialog on that row, and confirming returns it.
    EXPECT_EQ(dm().RicercaConto(QStringLiteral("05001000001"), TTipoConto::Sottoconto), QStringLiteral("05001000001"));
    EXPECT_EQ(v.corrente, QStringLiteral("05001000001"));
    suDialogo(v);
    EXPECT_EQ(dm().RicercaConto(QStringLiteral("05"), TTipoConto::Mastro), QStringLiteral("05"));
    EXPECT_EQ(v.righe, 2);
    suDialogo(v);
    // With the defaults, all 5 rows are listed and the first, "04", comes back.
    EXPECT_EQ(dm().RicercaConto(), QStringLiteral("04"));
    EXPECT_EQ(v.righe, 5) << "any level";
    // No message may have been shown during the searches; the assertion prints any that were.
    EXPECT_TRUE(finestra->messaggi.testi().isEmpty()) << finestra->messaggi.testi().join(QLatin1Char('\n')).toStdString();
}

TEST_F(RicercheContabili, ARegisterComesBackAsItsTypeAndNumber) {
    QString codice = QStringLiteral("V"), numero = QStringLiteral("2");
    Vista v;
    suDialogo(v);
    // codice and numero are passed in to position the dialog and hold the confirmed register on
    // return.
    EXPECT_TRUE(dm().RicercaRegIva(codice, numero));
    EXPECT_EQ(codice + QLatin1Char('/') + numero, QStringLiteral("V/2"));
    EXPECT_EQ(v.corrente, QStringLiteral("V"));

    suDialogo(v, false);
    // Cancelling returns false and leaves both strings as they were passed in.
    EXPECT_FALSE(dm().RicercaRegIva(codice, numero)) << "cancelled";
    EXPECT_EQ(codice + QLatin1Char('/') + numero, QStringLiteral("V/2"));

    codice = QStringLiteral("V");
    numero.clear();
    suDialogo(v);
    EXPECT_TRUE(dm().RicercaRegIva(codice, numero)) << "not positioned without a number: the first register";
    EXPECT_EQ(codice + QLatin1Char('/') + numero, QStringLiteral("A/1"));
}

} // namespace
