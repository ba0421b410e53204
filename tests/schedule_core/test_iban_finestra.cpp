// The bank coordinates window.

#include "Iban.h"

#include "Messaggi.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kItaliano = QStringLiteral("IT60X0542811101000000123456");
const QString kItalianoASpazi = QStringLiteral("it60 x054 2811 1010 0000 0123 456");
const QString kBelga = QStringLiteral("BE68539007547034");
const QString kDomanda = QStringLiteral("Vuoi sostituire i dati di ABI, CAB e CIN ricavati dal codice IBAN inserito?");

class FinestraIban : public ::testing::Test {
protected:
    void SetUp() override {
        finestra = std::make_unique<TIbanForm>(nullptr, &messaggi);
        finestra->show();
        finestra->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(finestra.get()));
    }
    // Types into the IBAN field as the user would.
    void digita(const QString &testo) {
        finestra->EditIBAN->setFocus();
        finestra->EditIBAN->clear();
        QTest::keyClicks(finestra->EditIBAN, testo);
    }
    void premiOk() { QTest::mouseClick(finestra->ButtonOk, Qt::LeftButton); }

    MessaggiRegistrati messaggi;
    std::unique_ptr<TIbanForm> finestra;
};

} // namespace

TEST_F(FinestraIban, IsAFixedDialogWithReadOnlyCodes) {
    EXPECT_EQ(finestra->windowTitle(), QStringLiteral("IBAN"));
    EXPECT_FALSE(finestra->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(finestra->minimumSize(), finestra->maximumSize()); // not resizable
    for (QLineEdit *e : {finestra->EditABI, finestra->EditCAB, finestra->EditCIN}) EXPECT_TRUE(e->isReadOnly());
    EXPECT_FALSE(finestra->EditIBAN->isReadOnly());
    EXPECT_TRUE(finestra->ButtonOk->isDefault());
}

// An IBAN typed in lower case and in groups of four shows in capitals as it
// is typed; "Ok" accepts it, rewrites it without spaces and fills ABI, CAB
// and CIN from it, then closes the window.
TEST_F(FinestraIban, TypedIbanIsCapitalisedCheckedAndSplit) {
    digita(kItalianoASpazi);
    EXPECT_EQ(finestra->EditIBAN->text(), kItalianoASpazi.toUpper());
    premiOk();
    EXPECT_TRUE(messaggi.voci().empty()) << messaggi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(finestra->Campi(), (TCampiIBAN{QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("X"), kItaliano}));
    EXPECT_FALSE(finestra->isVisible());
    EXPECT_EQ(finestra->result(), QDialog::Accepted);
}

// Refused IBANs: one warning per press of "Ok", the window stays open and
// ABI, CAB and CIN keep their values.
TEST_F(FinestraIban, RefusedIbanKeepsTheWindowOpen) {
    struct Caso {
        QString iban, avviso;
    };
    const Caso casi[] = {
        {QStringLiteral("IT61X0542811101000000123456"), QStringLiteral("Codice non valido")},
        {QStringLiteral("IT60X054281110100000012345"), QStringLiteral("Non rispettata la lunghezza corretta (27)")},
        {QStringLiteral("XX60X0542811101000000123456"), QStringLiteral("Non riconosciuta la sigla nazione")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.iban.toStdString());
        finestra->ImpostaCampi({QStringLiteral("11111"), QStringLiteral("22222"), QStringLiteral("Z"), {}});
        messaggi.svuota();
        digita(c.iban);
        premiOk();
        EXPECT_EQ(messaggi.testi(), QStringList{c.avviso});
        EXPECT_EQ(messaggi.voci().front().tipo, MessaggiRegistrati::Tipo::Avviso);
        EXPECT_TRUE(finestra->isVisible());
        EXPECT_EQ(finestra->EditABI->text(), QStringLiteral("11111"));
        EXPECT_EQ(finestra->EditCIN->text(), QStringLiteral("Z"));
    }
}

// A foreign IBAN sets the parts the country has and empties the others; no
// question when the fields were empty.
TEST_F(FinestraIban, ForeignIbanEmptiesWhatItHasNot) {
    digita(kBelga);
    premiOk();
    EXPECT_TRUE(messaggi.voci().empty());
    EXPECT_EQ(finestra->Campi(), (TCampiIBAN{QStringLiteral("539"), {}, {}, kBelga}));
    EXPECT_FALSE(finestra->isVisible());
}

// Foreign IBANs whose codes are longer than an ABI or a CAB: the window
// shows them whole, so that checking again (leaving the field, then "Ok")
// finds nothing changed; and opened on the codes the installment keeps (cut
// to its columns) it replaces them without asking. The IBAN is never lost.
TEST_F(FinestraIban, ForeignCodesAreShownWholeAndNeverAskedAbout) {
    const TCampiIBAN casi[] = {
        {QStringLiteral("37040044"), {}, {}, QStringLiteral("DE89370400440532013000")},
        {QStringLiteral("NWBK"), QStringLiteral("601613"), {}, QStringLiteral("GB29NWBK60161331926819")},
        {QStringLiteral("00020123"), {}, {}, QStringLiteral("PT50000201231234567890154")},
    };
    messaggi.rispondi(false); // a No would empty the IBAN
    for (const TCampiIBAN &c : casi) {
        SCOPED_TRACE(c.IBAN.toStdString());
        finestra->ImpostaCampi({});
        digita(c.IBAN);
        QTest::keyClick(finestra->EditIBAN, Qt::Key_Tab);
        EXPECT_EQ(finestra->Campi(), c);
        finestra->EditIBAN->setFocus();
        premiOk();
        EXPECT_TRUE(messaggi.voci().empty()) << messaggi.testi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(finestra->Campi(), c);
        EXPECT_EQ(finestra->result(), QDialog::Accepted);

        // Opened again on what the installment stored.
        finestra->ImpostaCampi({c.ABI.left(5), c.CAB.left(5), {}, c.IBAN});
        finestra->show();
        finestra->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(finestra.get()));
        premiOk();
        EXPECT_TRUE(messaggi.voci().empty()) << messaggi.testi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(finestra->Campi(), c);
        EXPECT_FALSE(finestra->isVisible());
        finestra->show();
        finestra->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(finestra.get()));
    }
}

// ABI, CAB or CIN different from the IBAN's: the window asks. No empties the
// IBAN and keeps the window open; Yes replaces them and closes.
TEST_F(FinestraIban, DifferentCoordinatesAreReplacedOnlyOnYes) {
    const TCampiIBAN vecchi{QStringLiteral("03069"), QStringLiteral("11101"), QStringLiteral("X"), kItaliano};
    finestra->ImpostaCampi(vecchi);
    messaggi.rispondi(false);
    premiOk();
    EXPECT_EQ(messaggi.testi(), QStringList{kDomanda});
    EXPECT_EQ(messaggi.voci().front().tipo, MessaggiRegistrati::Tipo::Domanda);
    EXPECT_EQ(finestra->Campi(), (TCampiIBAN{vecchi.ABI, vecchi.CAB, vecchi.CIN, {}}));
    EXPECT_TRUE(finestra->isVisible());

    messaggi.svuota();
    digita(kItaliano);
    messaggi.rispondi(true);
    premiOk();
    EXPECT_EQ(messaggi.testi(), QStringList{kDomanda});
    EXPECT_EQ(finestra->Campi(), (TCampiIBAN{QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("X"), kItaliano}));
    EXPECT_FALSE(finestra->isVisible());
}

// "Ok" does nothing with an empty IBAN; "Cancel" closes whatever the field
// holds, without checking it.
TEST_F(FinestraIban, OkIgnoresAnEmptyIbanAndCancelClosesUnchecked) {
    premiOk();
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_TRUE(messaggi.voci().empty());

    digita(QStringLiteral("IT00"));
    QTest::mouseClick(finestra->ButtonCancel, Qt::LeftButton);
    EXPECT_FALSE(finestra->isVisible());
    EXPECT_EQ(finestra->result(), QDialog::Rejected);
    EXPECT_TRUE(messaggi.voci().empty()) << messaggi.testi().join(QLatin1Char('|')).toStdString();
}

// Leaving the IBAN field for another control checks it: a warning for a
// wrong IBAN (the focus stays where the user moved it), the parts for a
// good one.
TEST_F(FinestraIban, LeavingTheFieldChecksIt) {
    digita(QStringLiteral("IT61X0542811101000000123456"));
    QTest::keyClick(finestra->EditIBAN, Qt::Key_Tab);
    EXPECT_EQ(messaggi.testi(), QStringList{QStringLiteral("Codice non valido")});
    EXPECT_FALSE(finestra->EditIBAN->hasFocus());
    EXPECT_TRUE(finestra->isVisible());

    messaggi.svuota();
    digita(kItalianoASpazi);
    QTest::keyClick(finestra->EditIBAN, Qt::Key_Tab);
    EXPECT_TRUE(messaggi.voci().empty());
    EXPECT_EQ(finestra->EditIBAN->text(), kItaliano);
    EXPECT_EQ(finestra->EditABI->text(), QStringLiteral("05428"));
    EXPECT_TRUE(finestra->isVisible());
}
