// The payment posting window on the offscreen platform: the causale decoded
// 200 ms after it is typed, F3 giving every row one posting date, the
// single entry, "Contabilizzazione effettuata" and the preview emptied;
// and the session page's command that opens it and reads the page again.

#include "Avanzamento.h"
#include "ChiudiModali.h"
#include "ContPag.h"
#include "ContPagDati.h"
#include "DMQuiralF.h"
#include "EditData.h"
#include "EditaScadEdit1.h"
#include "InsData.h"
#include "PaginaSessione.h"
#include "RatePagamenti.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <Utilita.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using test::ArchivioDitta;
using test::Sessione;
using Tipo = MessaggiRegistrati::Tipo;

// Each test gets a fresh archive with the payment causali and three paid installments of 100.00,
// 50.00 and 25.00, dated 31/01/2024, 29/02/2024 and 29/02/2024, so the preview starts with two
// different posting dates.
class FinestraContPag : public ::testing::Test {
protected:
    ArchivioDitta archivio;

    void SetUp() override {
        test::CausaliPagamento(archivio);
        test::rataPagata(archivio, 1, QDate(2024, 1, 31), "100.00");
        test::rataPagata(archivio, 2, QDate(2024, 2, 29), "50.00", QStringLiteral("C2"));
        test::rataPagata(archivio, 3, QDate(2024, 2, 29), "25.00");
    }
    // Counts the rows in PNOTA, i.e. the entries the posting wrote: the single-entry option gives
    // 1 for all three installments, and posting without it gives 3.
    int registrazioni() { return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTA")).toInt(); }
};

TEST_F(FinestraContPag, DecodesTheCausaleReassignsTheDateAndPostsOneEntry) {
    Sessione s(archivio.cartella());
    TSessioneEditaScad sessione(*s.dm, 0, false);
    Avanzamento avanzamento;
    // Confirmations raised while the session opens are answered yes, then the log is cleared so
    // later checks see only the window's own messages.
    s.messaggi.rispondi(true);
    ASSERT_TRUE(sessione.Apri(1, avanzamento));
    s.messaggi.svuota();
    TContPagDati dati(sessione);
    // The preview is loaded before the form is built, because the form is expected to show its
    // three rows as soon as it appears.
    ASSERT_TRUE(dati.CaricaAnteprima(avanzamento));
    TContPagForm f(dati);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), dati.Didascalia());
    EXPECT_EQ(f.ButtonContabilizza->text(), QStringLiteral("&Contabilizza tutto"));
    EXPECT_EQ(f.CheckUnicaRegistrazione->text(), QStringLiteral("Genera unica reg. nella stessa data"));
    ASSERT_EQ(f.GridAnteprima->rowCount(), 3);
    EXPECT_EQ(f.GridAnteprima->horizontalHeaderItem(TContPagForm::ColSoggetto)->text(), QStringLiteral("Cliente"));
    // Row 1 is the 50.00 installment, shown with a comma as the decimal separator.
    EXPECT_EQ(f.GridAnteprima->item(1, TContPagForm::ColImportoRata)->text(), QStringLiteral("50,00"));
    EXPECT_FALSE(f.CheckUnicaRegistrazione->isChecked());

    // The causale's title and description come 200 ms after typing.
    QTest::keyClicks(f.EditCausalePag, QStringLiteral("2"));
    // Right after typing, the title is still empty because decoding is deferred, so QTRY polls for
    // up to 2000 ms until it arrives.
    EXPECT_TRUE(f.StaticCausalePagTitolo->text().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(f.StaticCausalePagTitolo->text(), QStringLiteral("Titolo 2"), 2000);
    EXPECT_EQ(f.StaticCausalePagDescrizione->text(), QStringLiteral("Causale 2"));
    f.EditCausalePag->setText(QStringLiteral("9"));
    // 300 ms is longer than the 200 ms delay, so the check that follows sees the outcome for code
    // 9, which has no title.
    QTest::qWait(300);
    EXPECT_TRUE(f.StaticCausalePagTitolo->text().isEmpty());
    // Causale 1 is the one used by the posting later in this test.
    f.EditCausalePag->setText(QStringLiteral("1"));

    // Single entry on two dates: refused; F3 gives them one.
    f.CheckUnicaRegistrazione->setChecked(true);
    // The option is checked while the preview still holds 31/01 and 29/02, so the click only
    // warns; the single PNOTA row counted later shows this attempt wrote nothing.
    f.ButtonContabilizza->click();
    EXPECT_EQ(s.messaggi.testi(),
              QStringList{QStringLiteral("Attenzione: non tutte le scadenze hanno la stessa data di contabilizzazione")});
    s.messaggi.svuota();
    // Row 2 is a 29/02/2024 installment; the handler for the date dialog is registered before the
    // F3 press that opens it.
    f.GridAnteprima->setCurrentCell(2, 0);
    quandoAperto<TInsDataForm>([](TInsDataForm *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Riass. data contab."));
        EXPECT_EQ(d->EditData->text(), QStringLiteral("29/02/2024"));
        // The new date goes to every row, not only the selected one, as the loop below checks.
        d->EditData->setText(QStringLiteral("01/03/2024"));
        d->ButtonOk->click();
    });
    QTest::keyClick(f.GridAnteprima, Qt::Key_F3);
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Data riassegnata")});
    // Reassigning the date leaves the grid's current row where it was.
    EXPECT_EQ(f.GridAnteprima->currentRow(), 2);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(f.GridAnteprima->item(r, TContPagForm::ColDataContabilizzazione)->text(), QStringLiteral("01/03/2024"));

    s.messaggi.svuota();
    // All dates now match, so one entry of 100 + 50 + 25 = 175.00 is written, the preview is
    // emptied and the data object reports it has posted.
    f.ButtonContabilizza->click();
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Contabilizzazione effettuata")});
    EXPECT_EQ(f.GridAnteprima->rowCount(), 0);
    EXPECT_EQ(registrazioni(), 1);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT IMPORTO FROM PNOTA")), QStringLiteral("175.00"));
    EXPECT_TRUE(dati.Contabilizzato());

    s.messaggi.svuota();
    // With nothing in the preview, F3 reports it instead of opening the date dialog.
    QTest::keyClick(f.GridAnteprima, Qt::Key_F3);
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Nessuna scadenza in anteprima")});
    // Closing the session may ask for confirmation, which is answered yes.
    s.messaggi.rispondi(true);
    sessione.Chiudi();
}

// "&Contab.tutto il pag." opens the window modally on the session's paid
// installments; after the posting the page is read again and the session
// is to be written back.
TEST_F(FinestraContPag, SessionPageCommandOpensTheWindowAndReadsThePageAgain) {
    Sessione s(archivio.cartella());
    // Host window with the session page above the grid; the grid gets stretch 1 so it takes the
    // spare height.
    QWidget finestra;
    auto *l = new QVBoxLayout(&finestra);
    auto *pagina = new TPaginaSessione(*s.dm, 0, false, &finestra);
    auto *griglia = new TRavoGrid(&finestra);
    TRavoQuery query(s.sessione->IBDatabase1, s.sessione->IBTransaction1);
    griglia->CodiceProgetto = 520;
    griglia->Utente = 1;
    griglia->setSituazione(33);
    griglia->NomeTabella = QStringLiteral("EDITASCA");
    griglia->setMessaggi(&s.messaggi);
    griglia->SetSorgenteDati(&query);
    l->addWidget(pagina);
    l->addWidget(griglia, 1);
    pagina->CollegaGriglia(griglia, &query);
    // letture counts SettaPagina calls, which is how the test sees the page being read again; each
    // call restarts the transaction first, so the reread sees what the posting committed.
    int letture = 0;
    pagina->SettaPagina = [&](int p) {
        ++letture;
        db::riavviaTransazione(s.sessione->IBTransaction1);
        if (p == 1) pagina->AllaPaginaSessione();
    };
    CollegaContabilizzaPagamenti(*pagina);
    finestra.resize(1200, 800);
    finestra.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));
    s.messaggi.rispondi(true);
    // The joined messages are printed only if opening the session fails.
    ASSERT_TRUE(pagina->EditaScadenze(1)) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    s.messaggi.svuota();
    QPushButton *contab = pagina->EditaScadEdit1Frame->Pulsante(ComandoSessione::ContabTutto);
    ASSERT_TRUE(contab->isEnabled());
    EXPECT_EQ(contab->text(), QStringLiteral("&Contab.tutto il pag."));

    int righe = -1;
    // Runs inside the modal window: it records the row count, clears the single-entry option so
    // each installment gets its own entry, picks causale 2, posts and closes.
    quandoAperto<TContPagForm>([&righe](TContPagForm *f) {
        righe = f->GridAnteprima->rowCount();
        f->CheckUnicaRegistrazione->setChecked(false);
        f->EditCausalePag->setText(QStringLiteral("2"));
        f->ButtonContabilizza->click();
        f->ButtonChiudi->click();
    });
    // Snapshot so that only the reads caused by this click are counted.
    const int prima = letture;
    contab->click();
    EXPECT_EQ(righe, 3);
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Contabilizzazione effettuata")});
    EXPECT_EQ(registrazioni(), 3);
    EXPECT_GT(letture, prima);
    // Marked on the installments with the entries: nothing left to write back.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE CONTABILIZZATO=1")).toInt(), 3);
    EXPECT_FALSE(pagina->Sessione().Modificato);

    // Nothing left: the command says so without a window.
    s.messaggi.svuota();
    // Every installment is now posted, so the command only reports this; no window handler is
    // registered for this click.
    contab->click();
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Non è stata individuata nessuna scadenza contabilizzabile "
                                                             "nella sessione di editazione corrente")});
}

} // namespace
