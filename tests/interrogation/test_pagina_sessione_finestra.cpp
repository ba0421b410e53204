// The editing session's page on the offscreen platform, with a session
// grid and query as the interrogation window holds them: opening on an
// interrogation, the grid's rows in NRIGA order and their colours, "Edit &X"
// with the editor's save, "&Annulla", "&Chiudi" with its question, and the
// history variant with its live states.

#include "ColoriSessione.h"
#include "DMQuiralF.h"
#include "EditaScadEdit1.h"
#include "EditaScadEdit2.h"
#include "PaginaSessione.h"
#include "RateSessione.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "Storicizza.h"
#include "TabX.h"

#include <Utilita.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using test::ArchivioDitta;
using test::Sessione;

// Fixture that rebuilds the interrogation window's layout around one session page: the page, a
// session grid and the query behind it, plus two lists recording what the page asks of the window.
class PaginaSessione : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    // Built only in apri, after SetUp has filled the archive, so the session opens on the finished
    // data.
    std::unique_ptr<Sessione> s;
    std::unique_ptr<QWidget> finestra;
    // Not owned here: the page and the grid are Qt children of finestra and die with it.
    TPaginaSessione *pagina = nullptr;
    TRavoGrid *griglia = nullptr;
    std::unique_ptr<TRavoQuery> query;
    // Every page number the page asks SettaPagina for, in order. ApreModificaEChiude expects {1}
    // after opening and {1, 0} after closing.
    QList<int> pagine;
    // Every mode reported through CambioModo; the edit test reads its last entry.
    QList<int> modi;

    void SetUp() override {
        // Only banks 7 and 5 exist, so the editor's bank check in
        // RifiutoDellEditorLasciaLEditorAperto fails on code 99.
        archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE) VALUES (7, 'Banca di Forlì')"));
        archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE) VALUES (5, 'Nostra banca')"));
        // Entered in another order than the due dates: 3, 1, 4, 2.
        test::rataCompleta(archivio, true, 1, QDate(2024, 3, 2), QStringLiteral("C1"), {{QStringLiteral("PAGATO"), 1}});
        // RAGGRUPPATO=1 gives installment 2 the Raggruppata colour, just as PAGATO=1 above gives 1
        // Pagata.
        test::rataCompleta(archivio, true, 2, QDate(2024, 3, 4), QStringLiteral("C1"), {{QStringLiteral("RAGGRUPPATO"), 1}});
        // PAGATO=2 is the unpaid state, checked below as the Insoluta colour.
        test::rataCompleta(archivio, true, 3, QDate(2024, 3, 1), QStringLiteral("C2"), {{QStringLiteral("PAGATO"), 2}});
        // A request already issued gives installment 4 the Emessa colour and a checked box in the
        // editor.
        test::rataCompleta(archivio, true, 4, QDate(2024, 3, 3), QStringLiteral("C2"),
                           {{QStringLiteral("EMESSARICHIESTAPAGAMENTO"), 1}, {QStringLiteral("ID_GIRO_EFFETTO_A_BANCA"), 0}});
        test::definizione(archivio, true, 1, QStringLiteral("Marzo"));
    }
    // Members are destroyed in reverse declaration order, so query would go before finestra while
    // the grid still points at it. Resetting the window first tears down the page and grid before
    // the query and session they use.
    void TearDown() override {
        finestra.reset();
        query.reset();
        s.reset();
    }

    // The window's part: the page above the session grid, and the page
    // switch it asks for.
    void apri(bool storico) {
        // A fresh session per apri, so its message queue starts empty for each test.
        s = std::make_unique<Sessione>(archivio.cartella());
        finestra = std::make_unique<QWidget>();
        auto *l = new QVBoxLayout(finestra.get());
        pagina = new TPaginaSessione(*s->dm, 0, storico, finestra.get());
        griglia = new TRavoGrid(finestra.get());
        query = std::make_unique<TRavoQuery>(s->sessione->IBDatabase1, s->sessione->IBTransaction1);
        // The grid's settings differ only in the situation code, chosen by storico; the table name
        // ties it to the session's work table.
        griglia->CodiceProgetto = 520;
        griglia->Utente = 1;
        griglia->setSituazione(storico ? 27 : 33);
        griglia->NomeTabella = QStringLiteral("EDITASCA");
        griglia->setMessaggi(&s->messaggi);
        // The grid only reads rows through this query, which stays owned by the fixture.
        griglia->SetSorgenteDati(query.get());
        l->addWidget(pagina);
        l->addWidget(griglia, 1);
        // The page is linked only once the grid and query are fully configured.
        pagina->CollegaGriglia(griglia, query.get());
        // As the window's page switch: the refresh of its list restarts the
        // main transaction, which then sees the session's rows.
        pagina->SettaPagina = [this](int p) {
            pagine << p;
            db::riavviaTransazione(s->sessione->IBTransaction1);
            // Only page 1 loads the session into the page; page 0, the interrogation page, is
            // merely recorded.
            if (p == 1) pagina->AllaPaginaSessione();
        };
        pagina->CambioModo = [this](int m) { modi << m; };
        finestra->resize(1200, 900);
        // Showing the window and waiting for exposure lets mouse clicks land and makes isVisibleTo
        // reflect the layout.
        finestra->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(finestra.get()));
    }
    // CODICEINTERNO of each row in the query's read order. With due dates on 1, 2, 3 and 4 March
    // for installments 3, 1, 4 and 2, NRIGA order yields 3, 1, 4, 2.
    QStringList codici() const {
        QStringList l;
        for (int r = 0; r < query->RigheLette(); ++r) l << query->Valore(r, QStringLiteral("CODICEINTERNO")).toString();
        return l;
    }
    // Row index of an installment in the query, used to move the grid's current row.
    int rigaDi(qint64 codice) const { return query->Trova({QStringLiteral("CODICEINTERNO")}, {QString::number(codice)}); }
    QPushButton *pulsante(ComandoSessione c) const { return pagina->EditaScadEdit1Frame->Pulsante(c); }
};

TEST_F(PaginaSessione, ApreModificaEChiude) {
    apri(false);
    // A Yes is queued for any question the opening asks; the message text is printed if it fails.
    s->messaggi.rispondi(true);
    ASSERT_TRUE(pagina->EditaScadenze(1)) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pagine, QList<int>{1});
    EXPECT_EQ(codici(), (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2")}));
    EXPECT_EQ(pagina->EditaScadEdit1Frame->LabelTotScadenze->text(), QStringLiteral("Tot. Scad.: 4"));
    EXPECT_EQ(pagina->PageControlEditaScad->currentWidget(), pagina->TabConsultazione);
    EXPECT_TRUE(pulsante(ComandoSessione::Edit)->isEnabled());
    EXPECT_TRUE(pulsante(ComandoSessione::Chiudi)->isEnabled());
    // The commands of operations not built yet are shown, disabled.
    EXPECT_TRUE(pulsante(ComandoSessione::Raggruppa)->isVisibleTo(finestra.get()));
    EXPECT_FALSE(pulsante(ComandoSessione::Raggruppa)->isEnabled());
    // The batch-posting command and the current-state panel belong to history mode and stay hidden
    // here.
    EXPECT_FALSE(pulsante(ComandoSessione::ContabilizzaDistinta)->isVisibleTo(finestra.get()));
    EXPECT_FALSE(pagina->EditaScadEdit1Frame->PanelStatiCorrenti->isVisibleTo(finestra.get()));

    // The colours of the rows by their states.
    EXPECT_EQ(ColoreRigaQuery(*query, rigaDi(1)), ColoreRigaSessione::Pagata);
    EXPECT_EQ(ColoreRigaQuery(*query, rigaDi(2)), ColoreRigaSessione::Raggruppata);
    EXPECT_EQ(ColoreRigaQuery(*query, rigaDi(3)), ColoreRigaSessione::Insoluta);
    EXPECT_EQ(ColoreRigaQuery(*query, rigaDi(4)), ColoreRigaSessione::Emessa);
    // Paid rows use a pure green background.
    EXPECT_EQ(ColoreSfondo(ColoreRigaSessione::Pagata), QColor(0, 255, 0));

    // "Edit &X" on installment 4: the editor shows it, the person and the
    // states that have commands of their own read-only.
    griglia->setRigaCorrente(rigaDi(4));
    QTest::mouseClick(pulsante(ComandoSessione::Edit), Qt::LeftButton);
    TEditaScadEdit2Frame *e = pagina->EditaScadEdit2Frame;
    EXPECT_EQ(pagina->Modo(), 2);
    EXPECT_EQ(modi.last(), 2);
    EXPECT_EQ(pagina->PageControlEditaScad->currentWidget(), pagina->TabInserimento);
    // While editing, the grid and Chiudi are disabled, so the row and the session cannot change
    // under the editor.
    EXPECT_FALSE(griglia->isEnabled());
    EXPECT_FALSE(pulsante(ComandoSessione::Chiudi)->isEnabled());
    // The editor shows amounts with a decimal comma; the table holds 104.25.
    EXPECT_EQ(e->EditImportoRata->text(), QStringLiteral("104,25"));
    EXPECT_TRUE(e->EditCodicePersona->isReadOnly());
    EXPECT_FALSE(e->RadioPagato->isEnabled());
    EXPECT_FALSE(e->CheckContabilizzato->isEnabled());
    EXPECT_TRUE(e->EditIDContabilizzato->isReadOnly());
    EXPECT_TRUE(e->CheckEmessaRichPag->isChecked());

    // "&Annulla" writes nothing; "&Memorizza" writes the work row only.
    e->EditImportoRata->setText(QStringLiteral("1,00"));
    QTest::mouseClick(e->ButtonAnnulla, Qt::LeftButton);
    EXPECT_EQ(pagina->Modo(), 0);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT IMPORTORATA FROM EDITASCA WHERE CODICEINTERNO=4")), QStringLiteral("104.25"));
    // Row 4 is chosen again before reopening the editor after Annulla.
    griglia->setRigaCorrente(rigaDi(4));
    QTest::mouseClick(pulsante(ComandoSessione::Edit), Qt::LeftButton);
    e->EditImportoRata->setText(QStringLiteral("1234,5"));
    e->MemoNote->setPlainText(QStringLiteral("vista"));
    QTest::mouseClick(e->ButtonMemorizza, Qt::LeftButton);
    EXPECT_EQ(pagina->Modo(), 0) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT IMPORTORATA FROM EDITASCA WHERE CODICEINTERNO=4")), QStringLiteral("1234.50"));
    // The live installment keeps its old amount until the session is written back on close.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT IMPORTORATA FROM SCADCLI WHERE CODICEINTERNO=4")), QStringLiteral("104.25"));
    EXPECT_EQ(query->Valore(griglia->rigaCorrente(), QStringLiteral("CODICEINTERNO")).toInt(), 4);
    // This flag is what makes Chiudi ask before writing back.
    EXPECT_TRUE(pagina->Sessione().Modificato);

    // "&Chiudi": Yes writes the session back, the interrogation page comes.
    s->messaggi.svuota();
    s->messaggi.rispondi(true);
    QTest::mouseClick(pulsante(ComandoSessione::Chiudi), Qt::LeftButton);
    EXPECT_EQ(s->messaggi.testi(), QStringList{QStringLiteral("Durante la sessione di editazione sono state fatte delle "
                                                              "modifiche alle scadenze: procedere con l'aggiornamento?")});
    // Closing asks the window for page 0, after page 1 from the opening.
    EXPECT_EQ(pagine, (QList<int>{1, 0}));
    EXPECT_FALSE(query->Active());
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT IMPORTORATA FROM SCADCLI WHERE CODICEINTERNO=4")), QStringLiteral("1234.50"));
    // The write-back also empties the work table.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM EDITASCA")).toInt(), 0);
}

TEST_F(PaginaSessione, RifiutoDellEditorLasciaLEditorAperto) {
    apri(false);
    s->messaggi.rispondi(true);
    ASSERT_TRUE(pagina->EditaScadenze(1));
    griglia->setRigaCorrente(rigaDi(2));
    QTest::mouseClick(pulsante(ComandoSessione::Edit), Qt::LeftButton);
    TEditaScadEdit2Frame *e = pagina->EditaScadEdit2Frame;
    e->EditCodiceNsBanca->setText(QStringLiteral("99"));
    s->messaggi.svuota();
    QTest::mouseClick(e->ButtonMemorizza, Qt::LeftButton);
    EXPECT_TRUE(s->messaggi.contiene(QStringLiteral("Attenzione: la ns. banca impostata non esiste")))
        << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    // A refused save keeps the editor open in mode 2 and leaves the session unmodified.
    EXPECT_EQ(pagina->Modo(), 2);
    EXPECT_FALSE(pagina->Sessione().Modificato);
    QTest::mouseClick(e->ButtonAnnulla, Qt::LeftButton);
    // No answer is queued: with nothing modified, the close still switches back to page 0.
    QTest::mouseClick(pulsante(ComandoSessione::Chiudi), Qt::LeftButton);
    EXPECT_EQ(pagine, (QList<int>{1, 0}));
}

TEST_F(PaginaSessione, StoricoConStatiCorrenti) {
    {
        Sessione prima(archivio.cartella());
        ASSERT_EQ(storici::ScriviStoricizzazione(prima.sessione->IBDatabase1, 0, 1, QStringLiteral("Marzo")), 1);
    }
    // Changed after the snapshot, so installment 3 is unpaid in the frozen rows but paid and
    // posted live.
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET PAGATO=1, CONTABILIZZATO=1 WHERE CODICEINTERNO=3"));
    apri(true);
    ASSERT_TRUE(pagina->EditaScadenze(1)) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    // Opening a history session asks nothing and shows no message.
    EXPECT_TRUE(s->messaggi.testi().isEmpty());
    EXPECT_EQ(codici(), (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2")}));
    EXPECT_TRUE(pagina->EditaScadEdit1Frame->PanelStatiCorrenti->isVisibleTo(finestra.get()));
    // In history mode rows cannot be edited.
    EXPECT_FALSE(pulsante(ComandoSessione::Edit)->isEnabled());
    EXPECT_TRUE(pulsante(ComandoSessione::ContabilizzaDistinta)->isVisibleTo(finestra.get()));
    // The frozen row says unpaid; the panel shows the installment as it is.
    EXPECT_EQ(ColoreRigaQuery(*query, rigaDi(3)), ColoreRigaSessione::Insoluta);
    griglia->setRigaCorrente(rigaDi(3));
    // The panel's labels may fill after the row change returns, so the test polls for up to 2000
    // ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pagina->EditaScadEdit1Frame->LabelPagato->text() == QLatin1String("SI"); }, 2000));
    EXPECT_EQ(pagina->EditaScadEdit1Frame->LabelContabilizzato->text(), QStringLiteral("SI"));
    EXPECT_EQ(pagina->EditaScadEdit1Frame->LabelEmessaRichPag->text(), QStringLiteral("NO"));
    griglia->setRigaCorrente(rigaDi(4));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return pagina->EditaScadEdit1Frame->LabelEmessaRichPag->text() == QLatin1String("SI"); }, 2000));
    // Installment 4 has its request issued, yet it is not paid.
    EXPECT_EQ(pagina->EditaScadEdit1Frame->LabelPagato->text(), QStringLiteral("NO"));

    QTest::mouseClick(pulsante(ComandoSessione::Chiudi), Qt::LeftButton);
    EXPECT_EQ(pagine, (QList<int>{1, 0}));
    // Closing a history session also empties the work table.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM EDITASCA")).toInt(), 0);
}

} // namespace
