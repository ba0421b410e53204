// The mail reminder window on the offscreen platform, opened from the
// mail button of the interrogation window: the opening checks, the preview
// of the installments and of the template, the generation and the contact
// module's opening.

#include "MailScadCli.h"

#include "Archivio.h"
#include "ChiudiModali.h"
#include "ComandiIntScad.h"
#include "DMQuiralF.h"
#include "IntScad.h"
#include "IntScadEdit1.h"
#include "RavoQuery.h"
#include "StampaQt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::Sessione;

class FinestraMailScadCli : public ::testing::Test {
protected:
    // Seeds a contact line, template 7, one client and one supplier interrogation, and three
    // installments dated 1 to 3 January numbered 1 to 3.
    void SetUp() override {
        archivio.esegui(QStringLiteral("INSERT INTO LINCON (CODICE, DESCRIZIONE, COLORE) VALUES (2, 'SEGNALAZIONI', 0)"));
        archivio.esegui(QStringLiteral("INSERT INTO FRASISEGNALAZSCAD (ID, TITOLO, DESCRIZIONE, TESTO) VALUES "
                                       "(7, 'SOLL', 'Sollecito pagamento', 'Fattura <NUMERODOCUMENTO>')"));
        archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, SELEZIONE) VALUES (1, 'Tutte', 4)"));
        archivio.esegui(QStringLiteral("INSERT INTO INTSCAF (ID, TITOLO, SELEZIONE) VALUES (1, 'Fornitori', 4)"));
        for (int i = 1; i <= 3; ++i) archivio.scadenza(false, QDate(2024, 1, i), QString::number(i), QStringLiteral("FT"));
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets()) delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ArchivioDitta archivio;
};

TEST_F(FinestraMailScadCli, MailButtonOpensThePreviewAndGeneratesTheList) {
    Sessione s(archivio.cartella());
    // With 0 as the last argument the form shows client installments; the supplier test passes 1.
    TIntScadForm f(*s.dm, 0, 0);
    CollegaComandiIntScad(f);
    f.show();
    ASSERT_TRUE(f.IntScadEdit1Frame->ButtonSegnalazMail->isEnabled());

    bool aperta = false;
    // The callback runs while the mail button's click is in progress, so all checks on the mail
    // window are made inside it, and aperta proves it ran.
    quandoAperto<TMailScadCliForm>([&](TMailScadCliForm *m) {
        aperta = true;
        EXPECT_EQ(m->windowTitle(), QStringLiteral("Segnalazioni mail - Utente: Amministratore - Ditta: ROSSI SRL"));
        // The preview lists all three installments, with the first one numbered 1.
        EXPECT_EQ(m->QueryScad->RigheLette(), 3);
        EXPECT_EQ(m->QueryScad->Valore(0, QStringLiteral("NUMERODOCUMENTO")).toString(), QStringLiteral("1"));

        // The template preview follows the typed ID after a short pause.
        QTest::keyClicks(m->EditProfilo, QStringLiteral("7"));
        // The template preview is filled only after a pause in typing, so it is still empty right
        // after the keystroke.
        EXPECT_TRUE(m->DBEditDescrizione->text().isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m->DBEditDescrizione->text().isEmpty(); }, 2000));
        EXPECT_EQ(m->DBEditTitolo->text(), QStringLiteral("SOLL"));
        EXPECT_EQ(m->DBMemoTesto->toPlainText(), QStringLiteral("Fattura <NUMERODOCUMENTO>"));
        // Any change clears the preview at once. After 300 ms it is still empty, because "7x"
        // matches no template.
        QTest::keyClicks(m->EditProfilo, QStringLiteral("x"));
        EXPECT_TRUE(m->DBEditTitolo->text().isEmpty()) << "a change empties the preview at once";
        QTest::qWait(300);
        EXPECT_TRUE(m->DBEditTitolo->text().isEmpty()) << "\"7x\" names no template";
        m->EditProfilo->setText(QStringLiteral("7"));

        // A missing title is refused and focused.
        m->ButtonGenera->click();
        EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("E' necessario inserire un titolo operazione")});
        EXPECT_TRUE(m->EditTitoloOperazione->hasFocus() || !m->isActiveWindow());

        s.messaggi.svuota();
        // Yes is answered to the generation question that comes next.
        s.messaggi.rispondi(true);
        m->EditTitoloOperazione->setText(QStringLiteral("Solleciti di gennaio"));
        m->ButtonGenera->click();
        // The question counts the 3 previewed installments. After the contacts are generated,
        // opening the contact module fails with the missing-library warning.
        EXPECT_EQ(s.messaggi.testi(),
                  (QStringList{QStringLiteral("Generare i contatti di segnalazione per le 3 scadenze visualizzate in anteprima?"),
                               QStringLiteral("Attenzione: file \"libClFoCont.so\" mancante")}));
        m->ButtonChiudi->click();
    });
    f.IntScadEdit1Frame->ButtonSegnalazMail->click();
    EXPECT_TRUE(aperta);
    // Generation made one list entry per installment. Each contact's NOTE is the template text
    // with <NUMERODOCUMENTO> filled in: Fattura 1 to Fattura 3, in CODICE order.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM CONTATT_LISTE_DETT")).toInt(), 3);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT LIST(NOTE, ',') FROM (SELECT NOTE FROM CONTATT ORDER BY CODICE)")),
              QStringLiteral("Fattura 1,Fattura 2,Fattura 3"));
}

TEST_F(FinestraMailScadCli, SupplierInterrogationsAndEmptyOnesOpenNoWindow) {
    Sessione s(archivio.cartella());
    {
        // The supplier form's mail button gives only the first message below and opens no window.
        // The form is destroyed at the end of the inner block.
        TIntScadForm fornitori(*s.dm, 0, 1);
        CollegaComandiIntScad(fornitori);
        fornitori.IntScadEdit1Frame->ButtonSegnalazMail->click();
    }
    // With SCADCLI emptied, the client interrogation finds nothing, and the button gives the
    // second message instead of opening the window.
    archivio.esegui(QStringLiteral("DELETE FROM SCADCLI"));
    TIntScadForm clienti(*s.dm, 0, 0);
    CollegaComandiIntScad(clienti);
    clienti.IntScadEdit1Frame->ButtonSegnalazMail->click();
    EXPECT_EQ(s.messaggi.testi(),
              (QStringList{QStringLiteral("Funzione non disponibile per le scadenze fornitori"),
                           QStringLiteral("Non sono state trovate scadenze con i criteri impostati nell'interrogazione corrente")}));
}

} // namespace
