// The interrogation window on the offscreen platform, over real company
// databases: its four variants, new / edit / save / cancel of a definition
// with the titles' checks and the editor's refusals, the report kind and
// ordering rule, the history mode, the commands that other work plugs in,
// and the refusals to close.

#include "Archivio.h"
#include "ChiudiModali.h"
#include "DMQuiralF.h"
#include "EditaScadEdit1.h"
#include "EditData.h"
#include "Formati.h"
#include "IntScad.h"
#include "IntScadEdit1.h"
#include "IntScadEdit2.h"
#include "MostraFinestra.h"
#include "PaginaSessione.h"
#include "RavoGrid.h"
#include "RateSessione.h"
#include "RavoQuery.h"
#include "TabX.h"

#include <Statement.h>
#include <Transaction.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

using namespace interrogazioni;
using test::ArchivioDitta;
using test::Sessione;

// Refusal raised when the window is closed while the definition editor is open.
const QString kChiusura = QStringLiteral("Memorizzare o annullare le modifiche in corso prima di chiudere la finestra");
// Refusal raised when the window is closed while the session page is on.
const QString kChiusuraSessione = QStringLiteral(
    "Non è possibile chiudere in questo modo la finestra durante una sessione di editazione: terminare prima la sessione");
// Refusal shown to a second window that tries to edit a definition another window holds.
const QString kInUso = QStringLiteral(
    "Attenzione: l'interrogazione selezionata è in uso da parte di un altro utente o è già stata eliminata");

// Runs the pending deleteLater calls so a closed window is really destroyed before a QPointer is
// checked. It then processes whatever that deletion posted.
void eliminaDifferiti() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The title prompt of "&Nuovo": answers from a list, then cancels.
struct Prompt {
    // Answers are handed out front to back. Once they run out the prompt returns nullopt, which
    // the window takes as a cancel.
    std::deque<QString> risposte;
    // The returned callable captures this, so the Prompt must outlive the window that calls it.
    RichiestaTitolo richiesta() {
        return [this](const QString &) -> std::optional<QString> {
            if (risposte.empty()) return std::nullopt;
            QString r = risposte.front();
            risposte.pop_front();
            return r;
        };
    }
};

class FinestraIntScad : public ::testing::Test {
protected:
    // Bank 5 is the one the editor is expected to decode as "Nostra banca".
    void SetUp() override {
        archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE) VALUES (5, 'Nostra banca')"));
    }
    void TearDown() override {
        // Deletes every top-level widget a test left, such as windows opened by MostraFinestra. It
        // then flushes deferred deletions so nothing carries into the next test.
        for (QWidget *w : QApplication::topLevelWidgets()) delete w;
        eliminaDifferiti();
    }

    // The titles the definition grid lists, every row read, sorted.
    static QStringList titoli(TIntScadForm &f) {
        // The grid query reads lazily, so it is drained to the end before its rows are counted.
        // Sorting makes the result independent of the list's ordering.
        TRavoQuery &q = *f.QueryIntScad;
        while (!q.FineRisultato()) q.fetchMore({});
        QStringList out;
        for (int r = 0; r < q.RigheLette(); ++r) out << q.Valore(r, QStringLiteral("TITOLO")).toString();
        out.sort();
        return out;
    }
    static bool listaAttiva(TIntScadForm &f) {
        // List mode: the grid is usable, the consultation tab is shown and there is nothing to
        // save.
        return f.ModoIntScad() == ModoInterrogazione::Lista && f.GridIntScad->isEnabled() &&
               f.PageControlIntScad->currentWidget() == f.TabConsultazione &&
               !f.IntScadEdit2Frame->ButtonMemorizza->isEnabled();
    }
    static bool editorAttivo(TIntScadForm &f) {
        // Editor mode: the list grid is locked, the insertion tab is shown and save and cancel are
        // on. New and close are off, so no second edit or close can start.
        return f.ModoIntScad() != ModoInterrogazione::Lista && !f.GridIntScad->isEnabled() &&
               f.PageControlIntScad->currentWidget() == f.TabInserimento &&
               f.IntScadEdit2Frame->ButtonMemorizza->isEnabled() && f.IntScadEdit2Frame->ButtonAnnulla->isEnabled() &&
               !f.IntScadEdit1Frame->ButtonNuovo->isEnabled() && !f.IntScadEdit1Frame->ButtonChiudi->isEnabled();
    }
    QString colonna(const QString &colonna, qint64 id, const QString &tabella = QStringLiteral("INTSCAC")) {
        // Reads one column of the row with the given ID, from INTSCAC unless another table is
        // named. The tests read a NULL back as the text <NULL>.
        return archivio.testo(QStringLiteral("SELECT %1 FROM %2 WHERE ID=?").arg(colonna, tabella), {id});
    }

    ArchivioDitta archivio;
};

// ------------------------------------------------------------ opening

TEST_F(FinestraIntScad, ExportsOpenTheFourVariantsWithTheirTitlesGridsAndCommands) {
    // Points the installation at the test archive, so the windows opened by MostraFinestra use its
    // company database.
    qputenv("QUIRAL_INSTALLAZIONE", archivio.cartella().toUtf8());
    // One definition in each of the four tables, so each variant's list shows exactly one title.
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO) VALUES (1, 'Ri.Ba. clienti')"));
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAF (ID, TITOLO) VALUES (1, 'Bonifici fornitori')"));
    archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIT (ID, TITOLO) VALUES (1, 'Distinta marzo')"));
    archivio.esegui(QStringLiteral("INSERT INTO STOSCAFORT (ID, TITOLO) VALUES (2, 'Pagati marzo')"));
    // Collects the text of any modal dialog shown during the openings. None is expected.
    ChiudiModali modali;
    // Each case gives the constructor, the caption and whether the variant is a history one. It
    // also gives the list table, the stored situation codes checked for the window position, the
    // list grid and the session grid, the two customer or supplier button captions, and the single
    // title listed.
    const struct {
        std::function<TFinestraQuiral *(TDataModuleQuiralF &)> costruisci;
        const char *titolo;
        bool storico;
        const char *elenco;
        int posizione, griglia, sessione;
        const char *persona, *ricercaPersona, *riga;
    } casi[] = {
        {[](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TIntScadCliForm(dm); },
         "Interrogazioni scadenze clienti", false, "INTSCAC", 31, 32, 33, "Cod. Cliente", "Cod. &Cliente", "Ri.Ba. clienti"},
        {[](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TIntScadForForm(dm); },
         "Interrogazioni scadenze fornitori", false, "INTSCAF", 34, 35, 36, "Cod. Fornitore", "Cod. &Fornitore",
         "Bonifici fornitori"},
        {[](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TStoScadCliForm(dm); },
         "Storico interrogazioni scadenze clienti", true, "STOSCACLIT", 25, 26, 27, "Cod. Cliente", "Cod. &Cliente",
         "Distinta marzo"},
        {[](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TStoScadForForm(dm); },
         "Storico interrogazioni scadenze fornitori", true, "STOSCAFORT", 28, 29, 30, "Cod. Fornitore",
         "Cod. &Fornitore", "Pagati marzo"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.titolo);
        // Held in a QPointer so the window's destruction on close can be observed.
        QPointer<TIntScadForm> f = qobject_cast<TIntScadForm *>(MostraFinestra(1, 0, c.costruisci));
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->windowTitle(),
                  QLatin1String(c.titolo) + QStringLiteral(" - Utente: Amministratore - Ditta: ROSSI SRL"));
        EXPECT_EQ(f->Storico(), c.storico);
        EXPECT_EQ(f->GridIntScad->NomeTabella, QLatin1String(c.elenco));
        EXPECT_EQ(f->GridIntScad->Situazione(), c.griglia);
        EXPECT_EQ(f->GridEditaScad->NomeTabella, QStringLiteral("EDITASCA"));
        EXPECT_EQ(f->GridEditaScad->Situazione(), c.sessione);
        EXPECT_EQ(titoli(*f), QStringList{QLatin1String(c.riga)});
        EXPECT_EQ(f->IntScadEdit1Frame->EditTitolo->text(), QLatin1String(c.riga)) << "the frame shows the first row";

        // Interrogation page in list mode, the session page closed.
        EXPECT_EQ(f->Pagina(), 0);
        // The session tab stays disabled until a session is opened.
        EXPECT_FALSE(f->PageControl->isTabEnabled(1));
        EXPECT_EQ(f->PageControlIntScad->tabText(0), QStringLiteral("Consultazione"));
        EXPECT_EQ(f->PageControlIntScad->tabText(1), QStringLiteral("Inserimento"));
        EXPECT_TRUE(listaAttiva(*f));
        TIntScadEdit1Frame &l = *f->IntScadEdit1Frame;
        EXPECT_EQ(l.ButtonCodiceCliFor->text(), QLatin1String(c.persona));
        EXPECT_EQ(f->IntScadEdit2Frame->ButtonCodiceCliFor->text(), QLatin1String(c.ricercaPersona));
        EXPECT_TRUE(l.EditTitolo->isReadOnly());
        EXPECT_EQ(l.ButtonEditaScadenze->text(), c.storico ? QStringLiteral("&Dettagli scad.") : QStringLiteral("E&dita scadenze"));
        // History variants are read-only, so new, delete and edit are off there and on elsewhere.
        for (QPushButton *b : {l.ButtonNuovo, l.ButtonElimina, l.ButtonEdit}) EXPECT_EQ(b->isEnabled(), !c.storico) << b->text().toStdString();
        // The session and the snapshot are the window's own; the commands
        // of later work wait for it.
        EXPECT_TRUE(l.ButtonEditaScadenze->isEnabled());
        EXPECT_EQ(l.ButtonStoricizza->isEnabled(), !c.storico);
        // Export, print and mail stay off because no work is plugged into them. Plugging a command
        // enables its button, as a later test shows.
        for (QPushButton *b : {l.ButtonEsporta, l.ButtonStampa, l.ButtonSegnalazMail})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        EXPECT_TRUE(l.ButtonChiudi->isEnabled());
        EXPECT_TRUE(l.ButtonAggiorna->isEnabled());

        // Moved so that closing has a position to store.
        f->move(40, 50);
        l.ButtonChiudi->click();
        // The window is destroyed by deferred deletion, so the queue is flushed before the pointer
        // is checked.
        eliminaDifferiti();
        EXPECT_TRUE(f.isNull()) << "closed, with its session and data module";
        // Closing stores one position row for this user and situation.
        EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM STOPOS1 WHERE CODICEPROGETTO=520 AND "
                                                 "CODICEUTENTE=1 AND CODICESITUAZIONE=?"),
                                  {c.posizione})
                      .toInt(),
                  1);
        // The list grid stores 17 column rows under its own situation code.
        EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM STOASP1 WHERE CODICEPROGETTO=520 AND "
                                                 "CODICEUTENTE=1 AND CODICESITUAZIONE=?"),
                                  {c.griglia})
                      .toInt(),
                  17)
            << "one stored column per column of the list";
    }
    EXPECT_TRUE(modali.testi.isEmpty()) << modali.testi.join(QLatin1Char('\n')).toStdString();
}

// ------------------------------------------------------------ new, save, cancel

TEST_F(FinestraIntScad, NewDefinitionChecksItsTitleThenTheEditorAndIsListedOnceSaved) {
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO) VALUES (90, 'Scadute')"));
    Sessione s(archivio.cartella());
    TIntScadForm f(*s.dm, 0, 0);
    f.show();
    // The window must be active for the focus check after the refused save.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    const QString quaranta = QStringLiteral("Ri.Ba. in scadenza al 31 marzo - Unicred");
    // 40 characters is the longest title accepted.
    ASSERT_EQ(quaranta.size(), 40);
    // The prompt is asked again after each refusal. The first answer has 41 characters and is too
    // long, "Scadute" is already used by row 90, and the 40-character title is accepted.
    Prompt prompt{{quaranta + QLatin1Char('x'), QStringLiteral("Scadute"), quaranta}};
    f.ChiediTitolo = prompt.richiesta();

    f.IntScadEdit1Frame->ButtonNuovo->click();
    // Both refusals appear, in the order of the answers.
    EXPECT_EQ(s.messaggi.testi(), (QStringList{QStringLiteral("Attenzione: il titolo inserito è troppo lungo (max 40 car.)"),
                                               QStringLiteral("Attenzione: il titolo inserito è già stato usato")}));
    ASSERT_EQ(f.ModoIntScad(), ModoInterrogazione::Inserimento);
    EXPECT_TRUE(editorAttivo(f));
    const qint64 id = f.IDCorrente();
    // The new row is committed at once with only ID and title. Other columns, such as TIPOREPORT,
    // stay NULL until the save.
    EXPECT_EQ(colonna(QStringLiteral("TITOLO"), id), quaranta) << "committed at once, ID and title only";
    EXPECT_EQ(colonna(QStringLiteral("TIPOREPORT"), id), QStringLiteral("<NULL>"));
    TIntScadEdit2Frame &e = *f.IntScadEdit2Frame;
    EXPECT_EQ(e.EditID->text(), QString::number(id));
    EXPECT_EQ(e.EditTitolo->text(), quaranta);
    // A new definition proposes today as its print date, with no payment type, the standard report
    // and the not-issued selection.
    EXPECT_EQ(e.EditDataStampa->text(), formati::data(QDate::currentDate()));
    EXPECT_EQ(e.ComboTipoPagamento->currentIndex(), -1);
    EXPECT_EQ(e.RadioTipoReport->checkedId(), kReportStandard);
    EXPECT_EQ(e.RadioSelezione->checkedId(), kSoloNonEmessa);

    // Not closed while the editor is open.
    s.messaggi.svuota();
    // Closing is refused while the editor is open, and the refusal says why.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(s.messaggi.testi(), QStringList{kChiusura});

    // The codes are decoded after the pause.
    e.EditCodiceCliFor->setText(QStringLiteral("C1"));
    e.EditNsBanca->setText(QStringLiteral("5"));
    e.EditPagamento->setText(QStringLiteral("1"));
    // Editing a code starts a timer, and the descriptions stay empty until it fires. That is why
    // the checks poll for up to two seconds.
    EXPECT_TRUE(e.TimerPersona->isActive());
    EXPECT_TRUE(e.LabelRagSoc->text().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(e.LabelRagSoc->text(), QStringLiteral("Cliente C1"), 2000);
    QTRY_COMPARE_WITH_TIMEOUT(e.LabelDescrizioneNsBanca->text(), QStringLiteral("Nostra banca"), 2000);
    QTRY_COMPARE_WITH_TIMEOUT(e.LabelDescrizionePagamento->text(), QStringLiteral("RiBa 30-60-90 fm"), 2000);

    // A refusal keeps the editor open on the faulty field.
    s.messaggi.svuota();
    // A valid start date and an impossible end date (31 April).
    e.EditDataScadenzaInizio->setText(QStringLiteral("01/04/2024"));
    e.EditDataScadenzaFine->setText(QStringLiteral("31/04/2024"));
    e.ButtonMemorizza->click();
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Attenzione: impostare una data valida per Data scadenza fine")});
    // The refusal names the field, keeps the editor open and puts focus on the end date. It writes
    // nothing, not even the valid start date.
    EXPECT_TRUE(editorAttivo(f));
    EXPECT_EQ(QApplication::focusWidget(), e.EditDataScadenzaFine);
    EXPECT_EQ(colonna(QStringLiteral("DATASCADENZAINIZIALE"), id), QStringLiteral("<NULL>"));

    e.EditDataScadenzaFine->setText(QStringLiteral("30/04/2024"));
    e.ComboTipoPagamento->setCurrentIndex(e.ComboTipoPagamento->findText(QStringLiteral("RiBa")));
    e.RadioSelezione->button(kSoloNonPagato)->click();
    e.RadioOrdinamento->button(kOrdinaRagioneSociale)->click();
    e.CheckNoteCreditoDetr->click();
    s.messaggi.svuota();
    // Called directly. A false return prints the collected messages.
    EXPECT_TRUE(f.IntScad_Memorizzazione()) << s.messaggi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(listaAttiva(f));
    // After the save the list is read again and holds both titles, with the cursor on the new one.
    EXPECT_EQ(titoli(f), (QStringList{quaranta, QStringLiteral("Scadute")}));
    EXPECT_EQ(f.IDSelezionato(), id) << "the cursor on the saved definition";
    // Each field is joined with semicolons in the order of the SELECT. ORDINAMENTO 2 and SELEZIONE
    // 2 are the stored forms of the company-name ordering and the not-paid selection, the same
    // values other tests load back into those buttons. The last 1 is the credit-note check.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT DATASCADENZAINIZIALE || ';' || DATASCADENZAFINALE || ';' || "
                                            "CODICECLIFOR || ';' || CODICENSBANCA || ';' || CODICEPAGAMENTO || ';' || "
                                            "CODICETIPOPAGAMENTO || ';' || TIPOREPORT || ';' || ORDINAMENTO || ';' || "
                                            "SELEZIONE || ';' || SELEZIONE1 || ';' || NOTECREDITODETR FROM INTSCAC "
                                            "WHERE ID=?"),
                             {id}),
              QStringLiteral("2024-04-01;2024-04-30;C1;5;1;1;1;2;2;0;1"));
    // The list frame shows it as stored.
    TIntScadEdit1Frame &l = *f.IntScadEdit1Frame;
    EXPECT_EQ(l.EditTitolo->text(), quaranta);
    EXPECT_EQ(l.EditDataScadenzaFine->text(), QStringLiteral("30/04/2024"));
    EXPECT_EQ(l.ComboTipoPagamento->currentText(), QStringLiteral("RiBa"));
    EXPECT_EQ(l.RadioOrdinamento->checkedId(), kOrdinaRagioneSociale);
    EXPECT_TRUE(l.CheckNoteCreditoDetr->isChecked());
    // With the editor closed, the window may close.
    EXPECT_TRUE(f.close());
}

TEST_F(FinestraIntScad, CancellingANewDefinitionRemovesItsRowAndAnEditLeavesTheRowAsItWas) {
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, SELEZIONE) VALUES (7, 'Da pagare', 2)"));
    Sessione s(archivio.cartella());
    TIntScadForm f(*s.dm, 0, 0);
    // One title, then the prompt cancels on the next ask.
    Prompt prompt{{QStringLiteral("Provvisoria")}};
    f.ChiediTitolo = prompt.richiesta();
    f.IntScadEdit1Frame->ButtonNuovo->click();
    ASSERT_EQ(f.ModoIntScad(), ModoInterrogazione::Inserimento) << s.messaggi.testi().join(QLatin1Char('|')).toStdString();
    const qint64 nuova = f.IDCorrente();
    // The provisional row is listed as soon as it is created.
    EXPECT_EQ(titoli(f), (QStringList{QStringLiteral("Da pagare"), QStringLiteral("Provvisoria")}));

    f.IntScadEdit2Frame->EditTitolo->setText(QStringLiteral("Cambiata"));
    // Cancelling a new definition deletes its committed row, even after its title was edited.
    f.IntScadEdit2Frame->ButtonAnnulla->click();
    EXPECT_TRUE(listaAttiva(f));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM INTSCAC WHERE ID=?"), {nuova}).toInt(), 0);
    EXPECT_EQ(titoli(f), QStringList{QStringLiteral("Da pagare")});

    // A prompt cancelled at once creates nothing.
    f.IntScadEdit1Frame->ButtonNuovo->click();
    EXPECT_TRUE(listaAttiva(f));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM INTSCAC")).toInt(), 1);

    // The full row is kept to compare against after the cancelled edit.
    const QStringList prima = archivio.riga(QStringLiteral("INTSCAC"), 7);
    f.IntScadEdit1Frame->ButtonEdit->click();
    ASSERT_EQ(f.ModoIntScad(), ModoInterrogazione::Editazione);
    // Stored SELEZIONE 2 loads as the not-paid selection.
    EXPECT_EQ(f.IntScadEdit2Frame->RadioSelezione->checkedId(), kSoloNonPagato);
    f.IntScadEdit2Frame->EditTitolo->setText(QStringLiteral("Cambiata"));
    f.IntScadEdit2Frame->ButtonAnnulla->click();
    EXPECT_TRUE(listaAttiva(f));
    // The cancelled edit writes nothing back, and the list frame still shows the stored title.
    EXPECT_EQ(archivio.riga(QStringLiteral("INTSCAC"), 7), prima);
    EXPECT_EQ(f.IntScadEdit1Frame->EditTitolo->text(), QStringLiteral("Da pagare"));
    // None of these cancels raises a message.
    EXPECT_TRUE(s.messaggi.testi().isEmpty()) << s.messaggi.testi().join(QLatin1Char('|')).toStdString();
}

// ------------------------------------------------------------ report kind and ordering

TEST_F(FinestraIntScad, TotaliForcesTheDueDateOrderingAndDisablesIt) {
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, TIPOREPORT, ORDINAMENTO) VALUES (1, 'Per nome', 1, 2)"));
    // Written elsewhere with an ordering that "Totali" does not allow.
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, TIPOREPORT, ORDINAMENTO) VALUES (2, 'Totali', 3, 3)"));
    Sessione s(archivio.cartella());
    TIntScadForm f(*s.dm, 0, 0);
    TIntScadEdit1Frame &l = *f.IntScadEdit1Frame;
    // The first row is ordered by company name, so the ordering group stays usable.
    ASSERT_EQ(f.IDSelezionato(), 1);
    EXPECT_EQ(l.RadioOrdinamento->checkedId(), kOrdinaRagioneSociale);
    EXPECT_TRUE(l.GroupOrdinamento->isEnabled());
    ASSERT_TRUE(f.GridIntScad->model()->rowCount() == 2);
    // The Totali row shows the due-date ordering whatever ORDINAMENTO holds (3 here), and the
    // group is disabled.
    f.GridIntScad->setRigaCorrente(1);
    EXPECT_EQ(l.RadioTipoReport->checkedId(), kReportTotali);
    EXPECT_EQ(l.RadioOrdinamento->checkedId(), kOrdinaDataScadenza);
    EXPECT_FALSE(l.GroupOrdinamento->isEnabled());

    f.GridIntScad->setRigaCorrente(0);
    f.IntScadEdit1Frame->ButtonEdit->click();
    ASSERT_EQ(f.ModoIntScad(), ModoInterrogazione::Editazione);
    TIntScadEdit2Frame &e = *f.IntScadEdit2Frame;
    EXPECT_TRUE(e.GroupOrdinamento->isEnabled());
    EXPECT_EQ(e.RadioOrdinamento->checkedId(), kOrdinaRagioneSociale);
    // In the editor, choosing Totali forces the due-date ordering and locks it. Choosing another
    // report kind unlocks it.
    e.RadioTipoReport->button(kReportTotali)->click();
    EXPECT_EQ(e.RadioOrdinamento->checkedId(), kOrdinaDataScadenza);
    EXPECT_FALSE(e.GroupOrdinamento->isEnabled());
    e.RadioTipoReport->button(kReportBonifici)->click();
    EXPECT_TRUE(e.GroupOrdinamento->isEnabled());
    // An ordering picked under Bonifici is overridden when Totali is chosen again.
    e.RadioOrdinamento->button(kOrdinaNumeroFattura)->click();
    e.RadioTipoReport->button(kReportTotali)->click();
    ASSERT_TRUE(f.IntScad_Memorizzazione()) << s.messaggi.testi().join(QLatin1Char('|')).toStdString();
    // The row is saved with report kind 3 and ordering 0, the stored form of the due-date
    // ordering. The list frame keeps the group disabled.
    EXPECT_EQ(colonna(QStringLiteral("TIPOREPORT || ';' || ORDINAMENTO"), 1), QStringLiteral("3;0"));
    EXPECT_FALSE(l.GroupOrdinamento->isEnabled());
}

// ------------------------------------------------------------ history mode

TEST_F(FinestraIntScad, HistoryModeListsSnapshotsReadOnlyAndReadsTheirFrozenRows) {
    // The snapshot header carries a criterion, selection 2, which its frozen rows are not filtered
    // by.
    archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIT (ID, TITOLO, CODICECLIFOR, SELEZIONE) VALUES (4, 'Distinta', 'C1', 2)"));
    // Rows stored out of order, and an installment that was paid later.
    for (const auto &[nriga, codice] : {std::pair{2, 12}, std::pair{3, 13}, std::pair{1, 11}})
        archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIR (CODICETESTATA, CODICEINTERNO, NRIGA, CODICEPERSONA, PAGATO) "
                                       "VALUES (4, ?, ?, 'C1', 0)"),
                        {codice, nriga});
    archivio.esegui(QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, CODICEPERSONA, PAGATO) VALUES (11, 'C1', 1)"));
    Sessione s(archivio.cartella());
    // The second constructor argument 1 opens the history variant, as the snapshot title in the
    // list shows.
    TIntScadForm f(*s.dm, 1, 0);
    TIntScadEdit1Frame &l = *f.IntScadEdit1Frame;
    EXPECT_EQ(titoli(f), QStringList{QStringLiteral("Distinta")});
    EXPECT_EQ(l.EditCodiceCliFor->text(), QStringLiteral("C1"));
    EXPECT_EQ(l.RadioSelezione->checkedId(), kSoloNonPagato);
    // The criterion fields are read-only.
    for (QLineEdit *campo : {l.EditTitolo, l.EditCodiceCliFor, static_cast<QLineEdit *>(l.EditDataScadenzaInizio)})
        EXPECT_TRUE(campo->isReadOnly());

    // The four commands stay disabled, even with their work plugged in.
    int dettagli = 0, storicizza = 0;
    // Plugging work enables neither Storicizza nor the edit commands here.
    f.ImpostaComando(ComandoIntScad::Storicizza, [&] { ++storicizza; });
    f.ImpostaComando(ComandoIntScad::EditaScadenze, [&] { ++dettagli; });
    for (QPushButton *b : {l.ButtonNuovo, l.ButtonElimina, l.ButtonEdit, l.ButtonStoricizza})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // Calling the handlers directly also does nothing: the mode stays Lista and no snapshot is
    // added or removed.
    f.ButtonNuovoClick();
    f.ButtonEditClick();
    f.ButtonEliminaClick();
    EXPECT_EQ(f.ModoIntScad(), ModoInterrogazione::Lista);
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM STOSCACLIT")).toInt(), 1);
    EXPECT_EQ(l.ButtonEditaScadenze->text(), QStringLiteral("&Dettagli scad."));
    ASSERT_TRUE(l.ButtonEditaScadenze->isEnabled());
    // The click runs the work plugged into EditaScadenze and not Storicizza's.
    l.ButtonEditaScadenze->click();
    EXPECT_EQ(dettagli, 1);
    EXPECT_EQ(storicizza, 0);

    // The snapshot's rows as frozen, in NRIGA order: no criterion applies.
    const auto istruzione = f.ComponiSQLInterrogazione();
    ASSERT_TRUE(istruzione);
    db::Connection &c = s.sessione->IBDatabase1;
    db::Transaction tr(c, db::kMascheraLettura);
    auto q = istruzione->apri(c, tr);
    QStringList righe;
    while (q->fetch()) righe << q->testo(QStringLiteral("NRIGA")) + QLatin1Char(':') + q->testo(QStringLiteral("CODICEINTERNO")) +
                                    QLatin1Char(':') + q->testo(QStringLiteral("PAGATO"));
    q->close();
    tr.commit();
    EXPECT_EQ(righe, (QStringList{QStringLiteral("1:11:0"), QStringLiteral("2:12:0"), QStringLiteral("3:13:0")}));
    // The count agrees with the three frozen rows.
    EXPECT_EQ(f.EditaSca_ConteggioInterrogazione(false), 3);
    EXPECT_TRUE(s.messaggi.testi().isEmpty()) << s.messaggi.testi().join(QLatin1Char('|')).toStdString();
}

// ------------------------------------------------------------ commands, locks and closing

TEST_F(FinestraIntScad, PluggedCommandsRunOnlyInListModeAndCloseWaitsForEditorAndSession) {
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO) VALUES (3, 'Tutte')"));
    Sessione s(archivio.cartella());
    TIntScadForm f(*s.dm, 0, 0);
    TIntScadEdit1Frame &l = *f.IntScadEdit1Frame;
    QStringList eseguiti;
    // Plugging work enables export and print in list mode.
    f.ImpostaComando(ComandoIntScad::Esporta, [&] { eseguiti << QStringLiteral("RiBa"); });
    f.ImpostaComando(ComandoIntScad::Stampa, [&] { eseguiti << QStringLiteral("stampa"); });
    EXPECT_TRUE(l.ButtonEsporta->isEnabled());
    EXPECT_TRUE(l.ButtonStampa->isEnabled());
    EXPECT_FALSE(l.ButtonStoricizza->isEnabled());
    // Print runs its plugged work once.
    l.ButtonStampa->click();
    EXPECT_EQ(eseguiti, QStringList{QStringLiteral("stampa")});

    // Editing: the definition is held against a second window, and this
    // one neither runs commands nor closes.
    l.ButtonEdit->click();
    ASSERT_EQ(f.ModoIntScad(), ModoInterrogazione::Editazione);
    EXPECT_FALSE(l.ButtonEsporta->isEnabled());
    // Calling the edit handler again in edit mode changes nothing and runs no command.
    f.ButtonEditClick();
    EXPECT_EQ(eseguiti.size(), 1);
    // A second session as user 2 over the same archive.
    Sessione altra(archivio.cartella(), 2);
    TIntScadForm seconda(*altra.dm, 0, 0);
    // The second window is refused the held definition: it stays in list mode and shows kInUso.
    seconda.IntScadEdit1Frame->ButtonEdit->click();
    EXPECT_EQ(seconda.ModoIntScad(), ModoInterrogazione::Lista);
    EXPECT_EQ(altra.messaggi.testi(), QStringList{kInUso});
    // Closing is refused while editing.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(s.messaggi.testi(), QStringList{kChiusura});
    // Cancelling releases the hold on definition 3.
    f.IntScadEdit2Frame->ButtonAnnulla->click();

    // The session page: closed only from the session.
    s.messaggi.svuota();
    bool sessioneMostrata = false;
    // The page switch calls this hook when the session page is shown.
    f.AllaPaginaSessione = [&] { sessioneMostrata = true; };
    // Page 1 disables the interrogation tab and the list commands.
    f.SettaPagina(1);
    EXPECT_TRUE(sessioneMostrata);
    EXPECT_EQ(f.Pagina(), 1);
    EXPECT_FALSE(f.PageControl->isTabEnabled(0));
    EXPECT_FALSE(l.ButtonEdit->isEnabled());
    EXPECT_FALSE(l.ButtonEsporta->isEnabled());
    // Closing during a session is refused with kChiusuraSessione. With session mode 2 the refusal
    // becomes kChiusura, and the two messages pile up in that order.
    EXPECT_FALSE(f.close());
    f.SettaModoSessione(2);
    EXPECT_FALSE(f.close());
    EXPECT_EQ(s.messaggi.testi(), (QStringList{kChiusuraSessione, kChiusura}));
    // Setting the session mode and the page back to 0 re-enables edit and lets the window close.
    f.SettaModoSessione(0);
    f.SettaPagina(0);
    EXPECT_TRUE(l.ButtonEdit->isEnabled());
    EXPECT_TRUE(f.close());

    // Released by the cancel: the second window may edit it now.
    altra.messaggi.svuota();
    // The cancel released the definition, so the second window's edit now succeeds.
    seconda.IntScadEdit1Frame->ButtonEdit->click();
    EXPECT_EQ(seconda.ModoIntScad(), ModoInterrogazione::Editazione) << altra.messaggi.testi().join(QLatin1Char('|')).toStdString();
}

// "E&dita scadenze" opens the session on the rows of the definition under
// the cursor and its "&Chiudi" brings the interrogations back;
// "Storici&zza" asks the title under its own caption and freezes the same
// rows.
TEST_F(FinestraIntScad, EditScheduleOpensTheSessionPageAndSnapshotFreezesTheSameRows) {
    // Definition 3 keeps customer C1's installments. Installments 1 and 2 are C1's, due on 2 March
    // and 2 February, and installment 3 belongs to C2.
    test::definizione(archivio, true, 3, QStringLiteral("Di C1"), {{QStringLiteral("CODICECLIFOR"), QStringLiteral("C1")}});
    test::rataCompleta(archivio, true, 1, QDate(2024, 3, 2), QStringLiteral("C1"));
    test::rataCompleta(archivio, true, 2, QDate(2024, 2, 2), QStringLiteral("C1"));
    test::rataCompleta(archivio, true, 3, QDate(2024, 2, 2), QStringLiteral("C2"));
    Sessione s(archivio.cartella());
    TIntScadForm f(*s.dm, 0, 0);
    TIntScadEdit1Frame &l = *f.IntScadEdit1Frame;

    // Answers yes to any question asked while the session opens.
    s.messaggi.rispondi(true);
    l.ButtonEditaScadenze->click();
    ASSERT_EQ(f.Pagina(), 1) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    // Drained to the end before counting, since the session query reads lazily.
    TRavoQuery &q = *f.QueryEditaScad;
    while (!q.FineRisultato()) q.fetchMore({});
    // C2's installment is left out. Installment 2, due 2 February, comes before installment 1, due
    // 2 March.
    ASSERT_EQ(q.RigheLette(), 2);
    EXPECT_EQ(q.Valore(0, QStringLiteral("CODICEINTERNO")).toInt(), 2) << "in the definition's order";
    EXPECT_EQ(q.Valore(1, QStringLiteral("CODICEINTERNO")).toInt(), 1);
    EXPECT_FALSE(f.close()) << "not while the session is open";

    // The session page's own close command, clicked with the mouse.
    QTest::mouseClick(f.PaginaSessione->EditaScadEdit1Frame->Pulsante(ComandoSessione::Chiudi), Qt::LeftButton);
    EXPECT_EQ(f.Pagina(), 0);
    EXPECT_TRUE(l.ButtonEdit->isEnabled());
    // Closing the session empties EDITASCA.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM EDITASCA")).toInt(), 0);

    s.messaggi.svuota();
    QString didascalia;
    // Registered before the click: records the dialog's caption, enters a title and accepts.
    quandoAperto<QInputDialog>([&](QInputDialog *d) {
        didascalia = d->windowTitle();
        d->setTextValue(QStringLiteral("Presentate a marzo"));
        d->accept();
    });
    l.ButtonStoricizza->click();
    EXPECT_EQ(didascalia, QStringLiteral("Storicizzazione"));
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Storicizzazione effettuata")});
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT TITOLO FROM STOSCACLIT")), QStringLiteral("Presentate a marzo"));
    // The snapshot freezes the same two rows in the session's order, 2 then 1.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT LIST(CODICEINTERNO, ',') FROM (SELECT CODICEINTERNO FROM "
                                            "STOSCACLIR ORDER BY NRIGA)")),
              QStringLiteral("2,1"));
    // With the session closed, the window closes.
    EXPECT_TRUE(f.close());
}

} // namespace
