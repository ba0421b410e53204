// "Contab. pag. insoluto" on the offscreen platform: the dialog with its
// caption, the causale decoded 200 ms after typing, the refusals of "Si",
// and the session page's command of the interrogation window.

#include "ChiudiModali.h"
#include "ComandiIntScad.h"
#include "ContPagIns.h"
#include "DMContabF.h"
#include "DMQuiralF.h"
#include "EditData.h"
#include "EditaScadEdit1.h"
#include "IntScad.h"
#include "PaginaSessione.h"
#include "RateInsoluto.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "TabX.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::Sessione;

using FinestraPagInsoluto = test::FinestraInsoluto<test::RatePagateDopoInsoluto>;

// The dialog is built from a summary that has a credit note. Its caption joins the session's user
// and company.
TEST_F(FinestraPagInsoluto, DecodesTheCausaleAndChecksItOnSi) {
    Sessione s(archivio.cartella());
    TDataModuleContabF contab(*s.sessione, s.messaggi);
    TRiepilogoPagInsoluto r;
    r.ClienteCodice = QStringLiteral("C1");
    r.ClienteRagSoc = QStringLiteral("Cliente C1");
    r.Righe = QStringList{QStringLiteral("Documento n° F1 del 10/01/2024 (linea FT)")};
    r.DataProposta = QDate(2024, 3, 31);
    r.NotaCredito = true;
    // The registered message sink is passed to the dialog, so every warning it raises lands in
    // s.messaggi for the checks below.
    TContPagInsForm d(*s.dm, contab, r, nullptr, &s.messaggi);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Contabilizza pagamento insoluto - Utente: Amministratore - Ditta: ROSSI SRL"));
    EXPECT_EQ(d.StaticClienteRagSoc->text(), QStringLiteral("Cliente C1"));
    EXPECT_EQ(d.MemoRiepilogo->toPlainText(), r.Righe.join(QLatin1Char('\n')));
    EXPECT_EQ(d.EditDataRegistraz->text(), QStringLiteral("31/03/2024"));
    EXPECT_EQ(d.ButtonCausalePag->text(), QStringLiteral("C&ausale contabilizzazione"));
    d.show();
    // Checked only after show(), since Qt's isVisible is false for any widget not yet shown;
    // NotaCredito true makes the label appear.
    EXPECT_TRUE(d.LabelNotaCredito->isVisible());

    // Tab runs from the summary through the causale to the date and the answers.
    QStringList tab;
    // Walks the focus chain once around, from the memo back to the memo. It keeps only named
    // widgets that accept Tab, so unnamed inner widgets do not count.
    for (QWidget *w = d.MemoRiepilogo->nextInFocusChain(); w != d.MemoRiepilogo; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty()) tab << w->objectName();
    EXPECT_EQ(tab, (QStringList{QStringLiteral("EditCausalePag"), QStringLiteral("EditDataRegistraz"),
                                QStringLiteral("ButtonSi"), QStringLiteral("ButtonNo")}));

    // Typing clears the decoding at once and fills it after the pause.
    QTest::keyClicks(d.EditCausalePag, QStringLiteral("1"));
    // The decoding labels are emptied right as the key is typed, before any delay.
    EXPECT_TRUE(d.StaticCausalePagTitolo->text().isEmpty());
    // The decoding comes later, so the test waits up to 2000 ms for the title to fill.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.StaticCausalePagTitolo->text().isEmpty(); }, 2000));
    EXPECT_EQ(d.StaticCausalePagTitolo->text(), QStringLiteral("INS"));
    EXPECT_EQ(d.StaticCausalePagDescrizione->text(), QStringLiteral("Pagamento insoluto"));

    // Each row gives the date text, the causale text and the one warning expected. After each, the
    // dialog must still be open.
    const struct {
        const char *data, *causale, *avviso;
    } rifiuti[] = {
        {"", "1", "E' necessario indicare una data"},
        {"31/04/2024", "1", "E' necessario indicare una data valida"},
        {"20/04/2024", "", "Impostare una causale pagamento"},
        {"20/04/2024", "9", "Attenzione: la causale pagamento \"9\" non è codificata"},
    };
    for (const auto &c : rifiuti) {
        SCOPED_TRACE(c.avviso);
        s.messaggi.svuota();
        d.EditDataRegistraz->setText(QString::fromUtf8(c.data));
        d.EditCausalePag->setText(QString::fromUtf8(c.causale));
        // ButtonSiClick is called directly, so the checks run without going through the button.
        d.ButtonSiClick();
        EXPECT_EQ(s.messaggi.testi(), QStringList{QString::fromUtf8(c.avviso)});
        EXPECT_TRUE(d.isVisible());
    }
    s.messaggi.svuota();
    d.EditCausalePag->setText(QStringLiteral("1"));
    // With 20/04/2024 and causale 1 no warning is raised and the dialog is accepted.
    d.ButtonSi->click();
    EXPECT_TRUE(s.messaggi.testi().isEmpty()) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Dati().Data, QDate(2024, 4, 20));
    // The data hold the decoded causale record, whose CODICE is "60", not the "1" that was typed.
    EXPECT_EQ(d.Dati().Causale.Causale.CODICE, QStringLiteral("60"));
}

TEST_F(FinestraPagInsoluto, PostsTheCurrentRowFromTheSessionPage) {
    Sessione s(archivio.cartella());
    TIntScadForm f(*s.dm, 0, 0);
    QPushButton *comando = nullptr;
    // apriPagina opens the session page with the pag. insoluto command and hands back its button.
    ASSERT_NO_FATAL_FAILURE(apriPagina(s, f, ComandoSessione::ContabPagInsoluto, comando));
    f.GridEditaScad->setRigaCorrente(rigaDi(f, 1));
    // The handler is registered before the click that opens the dialog. It fills the causale and
    // date, then confirms.
    quandoAperto<TContPagInsForm>([](TContPagInsForm *d) {
        d->EditCausalePag->setText(QStringLiteral("1"));
        d->EditDataRegistraz->setText(QStringLiteral("20/04/2024"));
        d->ButtonSi->click();
    });
    QTest::mouseClick(comando, Qt::LeftButton);
    EXPECT_TRUE(s.messaggi.testi().isEmpty()) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    // Exactly one entry is dated 20/04/2024, the date typed in the dialog.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTA WHERE DATAREGISTRAZIONE='2024-04-20'")).toInt(), 1);
    // After the posting and the reread, the cursor is still on installment 1.
    EXPECT_EQ(f.QueryEditaScad->Valore(f.GridEditaScad->rigaCorrente(), QStringLiteral("CODICEINTERNO")).toLongLong(), 1);
    EXPECT_EQ(f.QueryEditaScad->Valore(rigaDi(f, 1), QStringLiteral("CONTABILIZZATO_PAGINS")).toInt(), 1);
    // Marked on the installment with its entry: nothing left to write back.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT CONTABILIZZATO_PAGINS FROM SCADCLI WHERE CODICEINTERNO=1")).toInt(), 1);
    // The mark was written with the entry, so the session has no pending change.
    EXPECT_FALSE(f.PaginaSessione->Sessione().Modificato);
}

// Not on a snapshot, nor for suppliers: the two postings stay disabled.
TEST_F(FinestraPagInsoluto, HistoryAndSupplierWindowsLeaveTheCommandsDisabled) {
    Sessione s(archivio.cartella());
    // Two windows are checked: a customer window on a snapshot, and a live supplier window.
    for (const auto &[tipo, storico] : {std::pair{0, true}, std::pair{1, false}}) {
        TIntScadForm f(*s.dm, storico ? 1 : 0, tipo);
        // The commands are wired first, so the check is on their enabled state as set by the
        // wiring.
        CollegaComandiIntScad(f);
        for (ComandoSessione c : {ComandoSessione::ContabilizzaInsoluto, ComandoSessione::ContabPagInsoluto})
            EXPECT_FALSE(f.PaginaSessione->EditaScadEdit1Frame->Pulsante(c)->isEnabled());
    }
}

} // namespace
