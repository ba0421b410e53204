// The generation window on the offscreen platform: opened by its exports,
// the filter, the preview with its colours, label and log, and the run.

#include "Archivio.h"
#include "Comunicazione.h"
#include "DMQuiralF.h"
#include "EditData.h"
#include "FinestraQuiral.h"
#include "GenScad.h"
#include "MostraFinestra.h"
#include "StampaQt.h"
#include "TabX.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::Fattura;
using test::Sessione;

// Delivers every pending deleteLater first, then runs the remaining event loop work, so a window
// that deletes itself on close is really gone before a test checks its QPointer.
void eliminaDifferiti() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Collects the item texts in index order, so comparing with an expected list also checks the order
// and any leading empty entry.
QStringList voci(const QComboBox *c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
}

// Each test gets its own ArchivioDitta company folder; windows opened through MostraFinestra or as
// notices are top-level widgets, so TearDown removes them before the next test runs.
class FinestraGenScad : public ::testing::Test {
protected:
    void TearDown() override {
        // topLevelWidgets returns a list by value, so deleting while iterating does not disturb
        // the loop.
        for (QWidget *w : QApplication::topLevelWidgets()) delete w;
        eliminaDifferiti();
    }

    // The preview's text of a field in a row.
    static QString cella(const TGenScadForm &f, int riga, TModelloAnteprimaGenScad::Campo campo) {
        // ColonnaDi gives -1 for a field the model left out (checked below for the alternate
        // customer code), so the marker text makes an absent column fail a comparison readably
        // instead of indexing column -1.
        const int colonna = f.ModelloAnteprima->ColonnaDi(campo);
        if (colonna < 0) return QStringLiteral("<assente>");
        return f.ModelloAnteprima->index(riga, colonna).data().toString();
    }
    static QVariant sfondo(const TGenScadForm &f, int riga) {
        // Only column 0 is read; an invalid QVariant means the row keeps the default background.
        return f.ModelloAnteprima->index(riga, 0).data(Qt::BackgroundRole);
    }

    ArchivioDitta archivio;
};

// Opens both kinds of window through MostraFinestra, checks the title, the line choices, the
// preselected line and the button captions, then closes the window and checks that exactly one
// placement row was stored.
TEST_F(FinestraGenScad, ExportsOpenBothKindsWithTitleLinesAndStoredPlacement) {
    // Stores FTS as user 1's last chosen line, so the sales window preselects it; FTS is not among
    // the purchase window's lines, and its expected selection is empty.
    archivio.esegui(QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO, UTENTE) VALUES (1, 'UltimaLineaGenScad', 'FTS', 1)"));
    // Points the installation variable at the test folder before any window is opened.
    qputenv("QUIRAL_INSTALLAZIONE", archivio.cartella().toUtf8());
    // One entry per window: its constructor, the title before the user and company suffix, the
    // expected combo items (led by an empty entry), the preselected text, and the situation code
    // expected in STOPOS1.
    const struct {
        std::function<TFinestraQuiral *(TDataModuleQuiralF &)> costruisci;
        const char *titolo;
        QStringList linee;
        const char *scelta;
        int situazione;
    } casi[] = {
        {[](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TGenScadFTForm(dm); }, "Generazione scadenze fatture",
         {QString(), QStringLiteral("FT"), QStringLiteral("FTS")}, "FTS", 39},
        {[](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TGenScadFTCarForm(dm); },
         "Generazione scadenze fatture di carico", {QString(), QStringLiteral("FCAR")}, "", 40},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.titolo);
        // The QPointer turns null once the window is destroyed, which is how the close below is
        // detected.
        QPointer<TGenScadForm> f = qobject_cast<TGenScadForm *>(MostraFinestra(1, 0, c.costruisci));
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->apertaDaExport());
        EXPECT_EQ(f->windowTitle(), QLatin1String(c.titolo) + QStringLiteral(" - Utente: Amministratore - Ditta: ROSSI SRL"));
        EXPECT_EQ(voci(f->ComboLinea), c.linee);
        EXPECT_EQ(f->ComboLinea->currentText(), QLatin1String(c.scelta));
        EXPECT_TRUE(f->CheckAssegnaSpeseBancarie->isChecked());
        EXPECT_EQ(f->ButtonAnalizza->text(), QStringLiteral("&Analizza fatture"));
        EXPECT_EQ(f->ButtonGenera->text(), QStringLiteral("&Genera scad."));
        EXPECT_EQ(f->ButtonChiudi->text(), QStringLiteral("&Chiudi"));
        // Moves the window so that it has a placement to save when it closes.
        f->move(40, 50);
        f->ButtonChiudi->click();
        eliminaDifferiti();
        EXPECT_TRUE(f.isNull()) << "closed, with its session and data module";
        // Counts the rows for project 520, user 1 and this case's situation code: exactly one row
        // means the close stored the placement once.
        EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM STOPOS1 WHERE CODICEPROGETTO=520 AND CODICEUTENTE=1 "
                                                 "AND CODICESITUAZIONE=?"),
                                  {c.situazione})
                      .toInt(),
                  1);
    }
}

// Three invoices, one ready, one with a warning and one with an error, must come back as three
// preview rows with no colour, yellow and red backgrounds, formatted cells, the right headers and
// hidden columns, and a count that leaves out the faulty one.
TEST_F(FinestraGenScad, AnalysisShowsThePreviewPaintedByStatus) {
    // Turns on the alternate customer code, so the preview gets that column.
    archivio.esegui(QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (1, 'AbilitaCodPersAlternativo', '1')"));
    Fattura pronta;
    pronta.numero = QStringLiteral("1");
    pronta.decorrenza = QDate(2024, 1, 31);
    pronta.speseBancarie = QStringLiteral("2.00");
    // Without its own decorrenza date this invoice is expected to carry the warning that the date
    // was calculated.
    Fattura avviso;
    avviso.numero = QStringLiteral("2");
    avviso.persona = QStringLiteral("C2");
    Fattura anomalia;
    anomalia.numero = QStringLiteral("3");
    // A payment terms code that the test database does not define, which must give the red error
    // row.
    anomalia.pagamento = 99;
    anomalia.decorrenza = QDate(2024, 1, 31);
    archivio.fatture({pronta, avviso, anomalia});

    Sessione s(archivio.cartella());
    TGenScadForm f(*s.dm, TipoGenScad::Fatture);
    f.show();
    f.ButtonAnalizza->click();
    // On failure the recorded messages are printed, since they usually explain an empty preview.
    ASSERT_EQ(f.ModelloAnteprima->rowCount(), 3) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();

    EXPECT_FALSE(sfondo(f, 0).isValid());
    EXPECT_EQ(sfondo(f, 1).value<QColor>(), QColor(Qt::yellow));
    EXPECT_EQ(sfondo(f, 2).value<QColor>(), QColor(Qt::red));
    using C = TModelloAnteprimaGenScad;
    // Dates are shown as dd/MM/yyyy, and amounts with a dot for thousands and a comma for
    // decimals.
    EXPECT_EQ(cella(f, 0, C::DataDocumento), QStringLiteral("15/01/2024"));
    EXPECT_EQ(cella(f, 0, C::PrevisteSpeseBancarie), QStringLiteral("SI"));
    EXPECT_EQ(cella(f, 1, C::PrevisteSpeseBancarie), QStringLiteral("NO"));
    EXPECT_EQ(cella(f, 0, C::SpeseBancarie), QStringLiteral("2,00"));
    EXPECT_EQ(cella(f, 0, C::TotaleDaPagare), QStringLiteral("1.220,00"));
    EXPECT_EQ(cella(f, 0, C::CodicePersonaAlternativo), QStringLiteral("C2"));
    EXPECT_EQ(cella(f, 0, C::TipoDocumento), QStringLiteral("FATTURA"));
    EXPECT_EQ(cella(f, 1, C::Avvisi), QStringLiteral("Data decorrenza calcolata"));
    EXPECT_EQ(cella(f, 2, C::Errori), QStringLiteral("Pagamento non riconosciuto"));

    auto titolo = [&](C::Campo campo) {
        return f.ModelloAnteprima->headerData(f.ModelloAnteprima->ColonnaDi(campo), Qt::Horizontal).toString();
    };
    EXPECT_EQ(titolo(C::CodicePersona), QStringLiteral("Cod. Cli."));
    EXPECT_EQ(titolo(C::CodicePersonaAlternativo), QStringLiteral("Cod. Pers. Altern."));
    EXPECT_EQ(titolo(C::SpeseBancarie), QStringLiteral("Spese bancarie già ass."));
    EXPECT_TRUE(f.GridAnteprima->isColumnHidden(f.ModelloAnteprima->ColonnaDi(C::Status)));
    EXPECT_TRUE(f.GridAnteprima->isColumnHidden(f.ModelloAnteprima->ColonnaDi(C::ID)));
    EXPECT_FALSE(f.GridAnteprima->isColumnHidden(f.ModelloAnteprima->ColonnaDi(C::Errori)));
    EXPECT_EQ(f.GridAnteprima->columnWidth(f.ModelloAnteprima->ColonnaDi(C::SpeseBancarie)), 150);
    EXPECT_EQ(f.GridAnteprima->currentIndex().row(), 0);

    // Three rows but a count of 2: the row with an error is not counted, which matches the later
    // confirmation about documents without anomalies.
    EXPECT_EQ(f.LabelTotaleDocumenti->text(), QStringLiteral("2"));
    // The log shows exactly the analysis outcome lines, joined by newlines.
    EXPECT_EQ(f.MemoEsito->toPlainText(), f.Dati().Analisi().Esito().join(QLatin1Char('\n')));
    EXPECT_TRUE(f.MemoEsito->isReadOnly());
    EXPECT_TRUE(s.messaggi.voci().empty());
    EXPECT_TRUE(f.ButtonGenera->isEnabled());

    // Without the alternate customer the column goes.
    archivio.esegui(QStringLiteral("UPDATE TABX SET TESTO='0'"));
    Sessione s2(archivio.cartella());
    TGenScadForm f2(*s2.dm, TipoGenScad::Fatture);
    f2.ButtonAnalizza->click();
    EXPECT_EQ(f2.ModelloAnteprima->ColonnaDi(C::CodicePersonaAlternativo), -1);
}

// For each invalid date the analysis must show its message and move the focus to the offending
// field.
TEST_F(FinestraGenScad, ARefusedDateTakesTheFocus) {
    Sessione s(archivio.cartella());
    TGenScadForm f(*s.dm, TipoGenScad::Fatture);
    f.show();
    f.activateWindow();
    // hasFocus is true only inside the active window, so the test waits until the offscreen window
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    const struct {
        const char *iniziale, *finale;
        QWidget *campo;
        const char *messaggio;
    } casi[] = {{"99/99/9999", "", f.EditDataIniziale, "Specificare una data iniziale valida"},
                {"", "31/02/2024", f.EditDataFinale, "Specificare una data finale valida"}};
    for (const auto &c : casi) {
        s.messaggi.svuota();
        f.EditDataIniziale->setText(QLatin1String(c.iniziale));
        f.EditDataFinale->setText(QLatin1String(c.finale));
        // The focus is put on another button first, so hasFocus afterwards proves that the form
        // itself moved it to the field.
        f.ButtonGenera->setFocus();
        f.ButtonAnalizza->click();
        EXPECT_EQ(s.messaggi.testi(), QStringList{QString::fromUtf8(c.messaggio)});
        EXPECT_TRUE(c.campo->hasFocus()) << c.messaggio;
    }
}

// Generating before any analysis is refused; after an analysis the run asks for confirmation,
// blocks re-entry and closing, writes the due dates, reloads an empty preview and saves the chosen
// line.
TEST_F(FinestraGenScad, GenerationAsksRunsAndReloads) {
    Fattura f1;
    f1.decorrenza = QDate(2024, 1, 31);
    // Copies the first invoice and changes only its number, so both documents are alike.
    Fattura f2 = f1;
    f2.numero = QStringLiteral("2");
    archivio.fatture({f1, f2});

    Sessione s(archivio.cartella());
    TGenScadForm f(*s.dm, TipoGenScad::Fatture);
    f.show();
    f.ComboLinea->setCurrentText(QStringLiteral("FT"));
    // The preview is still empty here, so the run must stop with a message.
    f.ButtonGenera->click();
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Nessun documento da elaborare visualizzato in anteprima")});

    f.ButtonAnalizza->click();
    ASSERT_EQ(f.ModelloAnteprima->rowCount(), 2);
    s.messaggi.svuota();
    // Unchecking the box adds the note about bank charges to the confirmation text.
    f.CheckAssegnaSpeseBancarie->setChecked(false);
    // Answers yes in advance to the next confirmation question.
    s.messaggi.rispondi(true);
    // The first time the run lets events through: its notice is up, the
    // commands are off and a second run cannot start inside it.
    QString notifica;
    bool comandiSpenti = false;
    // A zero-delay timer fires the first time the run processes events. It records the visible
    // notice and the state of the buttons, starts a second run (which must add no messages) and
    // asks the window to close (which must be refused).
    QTimer::singleShot(0, &f, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *n = qobject_cast<TComunicazioneForm *>(w); n && n->isVisible()) notifica = n->LabelMessaggio->text();
        comandiSpenti = !f.ButtonGenera->isEnabled() && !f.ButtonAnalizza->isEnabled() && !f.ButtonChiudi->isEnabled();
        f.ButtonGeneraClick();
        f.close();
    });
    f.ButtonGenera->click();
    EXPECT_EQ(notifica, QStringLiteral("Generazione scadenze in corso"));
    EXPECT_TRUE(comandiSpenti);
    EXPECT_TRUE(f.isVisible()) << "a window cannot be closed in the middle of a run";
    // Only two messages appear, the confirmation and the completion, so the nested call produced
    // nothing.
    EXPECT_EQ(s.messaggi.testi(),
              (QStringList{QStringLiteral("Effettuare la generazione scadenze per i 2 documenti senza anomalie visualizzati in "
                                          "anteprima?\r\n(Senza assegnazione delle spese bancarie)"),
                           QStringLiteral("Elaborazione completata")}));
    // Six due-date rows in SCADCLI come from the two invoices.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt(), 6);
    // The reload runs the analysis again, and the documents that now have due dates no longer
    // appear in it.
    EXPECT_EQ(f.ModelloAnteprima->rowCount(), 0) << "the preview is reloaded";
    EXPECT_EQ(f.LabelTotaleDocumenti->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.MemoEsito->toPlainText().endsWith(QStringLiteral("> Totale documenti con scadenze da generare: 0")));
    EXPECT_TRUE(f.ButtonGenera->isEnabled() && f.ButtonAnalizza->isEnabled() && f.ComboLinea->isEnabled());
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TComunicazioneForm *>(w), nullptr) << "the notice is gone";
    // The line chosen for the run is saved under the name that the export test preset.
    EXPECT_EQ(s.sessione->ValoreTabX(QStringLiteral("UltimaLineaGenScad"), true), QStringLiteral("FT"));
}

// For purchase invoices the person column is headed as supplier, the alternate code column stays
// out even with the flag on, and bank charges are not expected.
TEST_F(FinestraGenScad, PurchaseInvoicesShowTheSupplier) {
    Fattura f;
    f.carico = true;
    f.linea = QStringLiteral("FCAR");
    f.tipo = QStringLiteral("FTA");
    f.persona = QStringLiteral("F1");
    archivio.fattura(f);
    archivio.esegui(QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (1, 'AbilitaCodPersAlternativo', '1')"));
    Sessione s(archivio.cartella());
    TGenScadForm finestra(*s.dm, TipoGenScad::FattureCarico);
    finestra.ButtonAnalizza->click();
    ASSERT_EQ(finestra.ModelloAnteprima->rowCount(), 1);
    using C = TModelloAnteprimaGenScad;
    EXPECT_EQ(finestra.ModelloAnteprima->headerData(finestra.ModelloAnteprima->ColonnaDi(C::CodicePersona), Qt::Horizontal),
              QStringLiteral("Cod. For."));
    EXPECT_EQ(finestra.ModelloAnteprima->ColonnaDi(C::CodicePersonaAlternativo), -1);
    EXPECT_EQ(cella(finestra, 0, C::CodicePersona), QStringLiteral("F1"));
    EXPECT_EQ(cella(finestra, 0, C::PrevisteSpeseBancarie), QStringLiteral("NO"));
}

} // namespace
