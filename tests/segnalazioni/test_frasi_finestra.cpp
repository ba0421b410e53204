// The reminder template window on the offscreen platform: opened by its
// export, the list and the current row, the editor's limits and checks,
// save and cancel, the help text and the refusal to close while editing.

#include "FrasiSegnalazScad.h"

#include "Archivio.h"
#include "ChiudiModali.h"
#include "DMQuiralF.h"
#include "MostraFinestra.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "StampaQt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::Sessione;

// Windows closed through deleteLater are only destroyed when their DeferredDelete events are
// delivered. This sends those events and then lets any events they posted run.
void eliminaDifferiti() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class FinestraFrasi : public ::testing::Test {
protected:
    // The two templates get IDs 3 and 5, and the generator is set to 5, so the window's first
    // Nuovo gets ID 6.
    void SetUp() override {
        archivio.esegui(QStringLiteral("INSERT INTO FRASISEGNALAZSCAD (ID, TITOLO, DESCRIZIONE, TESTO) VALUES "
                                       "(3, 'SOLLECITO', 'Primo sollecito', 'Gentile cliente,\nla rata <NUMERORATA> è scaduta')"));
        archivio.esegui(QStringLiteral("INSERT INTO FRASISEGNALAZSCAD (ID, TITOLO, DESCRIZIONE, TESTO) VALUES "
                                       "(5, 'PROMEMORIA', 'Promemoria', 'Scade il <DATASCADENZA>')"));
        archivio.esegui(QStringLiteral("SET GENERATOR IDFRASISEGNALAZSCADCOUNTER TO 5"));
    }
    // Every top-level widget left by the test is deleted and pending deletions are flushed, so no
    // window carries into the next test.
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets()) delete w;
        eliminaDifferiti();
    }
    // The browsing state: the grid is enabled, the first tab is shown with the editor tab (index
    // 1) disabled, and New is available while Save is not.
    static bool inConsultazione(TFrasiSegnalazScadForm &f) {
        return f.Stato() == StatoFrasi::Consultazione && f.GridFrasi->isEnabled() &&
               f.PageControl->currentWidget() == f.TabConsultazione && !f.PageControl->isTabEnabled(1) &&
               f.ButtonNuovo->isEnabled() && !f.ButtonMemorizza->isEnabled();
    }
    // The editing state, in either insert or edit: the grid and the browsing tab are disabled,
    // Save and Cancel are enabled, and Close is disabled.
    static bool nellEditor(TFrasiSegnalazScadForm &f) {
        return f.Stato() != StatoFrasi::Consultazione && !f.GridFrasi->isEnabled() &&
               f.PageControl->currentWidget() == f.TabInserimento && !f.PageControl->isTabEnabled(0) &&
               f.ButtonMemorizza->isEnabled() && f.ButtonAnnulla->isEnabled() && !f.ButtonChiudi->isEnabled();
    }

    ArchivioDitta archivio;
};

TEST_F(FinestraFrasi, ExportOpensTheListWithItsTitleAndStoresPlacementAndLayout) {
    // MostraFinestra finds the company through this environment variable. The test ends expecting
    // modali.testi to hold no text.
    qputenv("QUIRAL_INSTALLAZIONE", archivio.cartella().toUtf8());
    ChiudiModali modali;
    // QPointer becomes null when the window is destroyed, which lets the test check that closing
    // deletes it.
    QPointer<TFrasiSegnalazScadForm> f = qobject_cast<TFrasiSegnalazScadForm *>(
        MostraFinestra(1, 0, [](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TFrasiSegnalazScadForm(dm); }));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Frasi segnalazioni scadenze - Utente: Amministratore - Ditta: ROSSI SRL"));
    EXPECT_EQ(f->GridFrasi->Situazione(), 42);
    EXPECT_EQ(f->PageControl->tabText(0), QStringLiteral("Consultazione"));
    EXPECT_EQ(f->PageControl->tabText(1), QStringLiteral("Inserimento"));
    EXPECT_TRUE(inConsultazione(*f));
    // Both seeded templates are read into the list.
    EXPECT_EQ(f->QueryFrasi->RigheLette(), 2);
    // The current row is shown read-only.
    EXPECT_EQ(f->DBEditID->text(), f->QueryFrasi->Valore(f->GridFrasi->rigaCorrente(), QStringLiteral("ID")).toString());
    // Trova gives the row whose ID is 3. Making it current refills the read-only fields from that
    // row.
    f->GridFrasi->setRigaCorrente(f->QueryFrasi->Trova({QStringLiteral("ID")}, {QStringLiteral("3")}));
    EXPECT_EQ(f->DBEditTitolo->text(), QStringLiteral("SOLLECITO"));
    EXPECT_EQ(f->DBMemoTesto->toPlainText(), QStringLiteral("Gentile cliente,\nla rata <NUMERORATA> è scaduta"));
    EXPECT_TRUE(f->DBMemoTesto->isReadOnly());
    // The grid shows the text as plain text on one line.
    EXPECT_EQ(f->QueryFrasi->Testo(f->GridFrasi->rigaCorrente(), f->QueryFrasi->IndiceCampo(QStringLiteral("TESTO"))),
              QStringLiteral("Gentile cliente, la rata <NUMERORATA> è scaduta"));

    f->ButtonChiudi->click();
    // The close button's deletion is deferred, so it is flushed before the pointer is checked.
    eliminaDifferiti();
    EXPECT_TRUE(f.isNull());
    // Closing writes one STOPOS1 row under situation 41 and four STOASP1 rows under 42, the
    // situation the grid reported.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM STOPOS1 WHERE CODICEPROGETTO=520 AND CODICEUTENTE=1 AND CODICESITUAZIONE=41")).toInt(), 1);
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM STOASP1 WHERE CODICEPROGETTO=520 AND CODICEUTENTE=1 AND CODICESITUAZIONE=42")).toInt(), 4);
    EXPECT_TRUE(modali.testi.isEmpty()) << modali.testi.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FinestraFrasi, NewTemplateIsTypedWithinItsLimitsCheckedAndListedWithItsApostrophe) {
    Sessione s(archivio.cartella());
    TFrasiSegnalazScadForm f(*s.dm);
    f.show();
    // The window is made active so the focus checks below can pass on the offscreen platform.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));

    f.ButtonNuovo->click();
    ASSERT_TRUE(nellEditor(f));
    EXPECT_EQ(f.Stato(), StatoFrasi::Inserimento);
    // 6 is the generator's 5 plus one, and the ID cannot be edited.
    EXPECT_EQ(f.EditID->text(), QStringLiteral("6"));
    EXPECT_TRUE(f.EditID->isReadOnly());

    f.ButtonTitolo->click();
    EXPECT_TRUE(f.EditTitolo->hasFocus()) << "the caption button moves the focus to its field";
    // "SOLLECITO23" has 11 characters, so the field's limit of 10 drops the final 3.
    QTest::keyClicks(f.EditTitolo, QStringLiteral("SOLLECITO23"));
    EXPECT_EQ(f.EditTitolo->text(), QStringLiteral("SOLLECITO2")) << "the eleventh character cannot be typed";
    // The description accepts at most 50 of the 60 characters typed.
    QTest::keyClicks(f.EditDescrizione, QString(60, QLatin1Char('d')));
    EXPECT_EQ(f.EditDescrizione->text().size(), 50);
    // setText is not bound by typing, and the apostrophe tests the conversion on save.
    f.EditDescrizione->setText(QStringLiteral("Secondo sollecito dell'ufficio"));

    // An empty text is refused and the editor stays open on it.
    f.ButtonMemorizza->click();
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Si prega di specificare un testo")});
    EXPECT_TRUE(nellEditor(f));
    EXPECT_TRUE(f.MemoTesto->hasFocus());

    QTest::keyClicks(f.MemoTesto, QStringLiteral("L'importo di <IMPORTORATA> scade"));
    f.ButtonMemorizza->click();
    // The saved template is listed as a third row and stays selected as ID 6, with its apostrophes
    // shown as acute accents.
    EXPECT_TRUE(inConsultazione(f));
    EXPECT_EQ(f.IDSelezionato(), 6);
    EXPECT_EQ(f.QueryFrasi->RigheLette(), 3);
    EXPECT_EQ(f.DBEditDescrizione->text(), QStringLiteral("Secondo sollecito dell´ufficio"));
    EXPECT_EQ(f.DBMemoTesto->toPlainText(), QStringLiteral("L´importo di <IMPORTORATA> scade"));

    // Edited again, the editor shows it as stored.
    s.messaggi.svuota();
    f.ButtonEdit->click();
    ASSERT_TRUE(nellEditor(f));
    EXPECT_EQ(f.Stato(), StatoFrasi::Editazione);
    EXPECT_EQ(f.EditDescrizione->text(), QStringLiteral("Secondo sollecito dell´ufficio"));
    // Cancelling an edit returns to browsing without re-reading a different number of rows, and
    // without any message.
    f.ButtonAnnulla->click();
    EXPECT_TRUE(inConsultazione(f));
    EXPECT_EQ(f.QueryFrasi->RigheLette(), 3);
    EXPECT_TRUE(s.messaggi.testi().isEmpty()) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FinestraFrasi, CancelledNewTemplateLeavesNothingAndTheEditorRefusesToClose) {
    Sessione s(archivio.cartella());
    // The window is made on the heap so the test can close it and then delete it itself.
    QPointer<TFrasiSegnalazScadForm> f = new TFrasiSegnalazScadForm(*s.dm);
    f->show();
    f->ButtonNuovo->click();
    ASSERT_TRUE(nellEditor(*f));
    // close() is refused while the editor is open, and one message explains why.
    EXPECT_FALSE(f->close());
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Memorizzare o annullare le modifiche in corso prima di chiudere la finestra")});

    // The help button shows an information message that explains the tag syntax for the template
    // text.
    f->ButtonAiuto->click();
    EXPECT_EQ(s.messaggi.voci().back().tipo, MessaggiRegistrati::Tipo::Informazione);
    EXPECT_EQ(s.messaggi.voci().back().testo,
              QStringLiteral("E' possibile inserire tag per completamento automatico nel testo delle segnalazioni\r"
                             "<NOMECAMPO>  Nomecampo è un qualsiasi campo della tabella SCADCLI\r"
                             "Esempi:<DATADOCUMENTO>  Data documento\r<NUMERORATA> Numero rata"));

    // Cancelling the new template deletes its row, which leaves the 2 seeded rows in the table and
    // in the list.
    f->ButtonAnnulla->click();
    EXPECT_TRUE(inConsultazione(*f));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM FRASISEGNALAZSCAD")).toInt(), 2);
    EXPECT_EQ(f->QueryFrasi->RigheLette(), 2);
    // Back in browsing, closing is allowed again.
    EXPECT_TRUE(f->close());
    delete f;
}

} // namespace
