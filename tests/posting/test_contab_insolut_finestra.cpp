// "Contabilizza Insoluto" on the offscreen platform: the dialog with its
// captions, summary and date refusals, and the session page's command of
// the interrogation window, which posts the current row and reads the
// session again on it.

#include "ChiudiModali.h"
#include "ComandiIntScad.h"
#include "ContabInsolut.h"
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
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::Sessione;

// The dialog needs no database here: every text comes from the summary built below.
TEST(ContabInsolutForm, ShowsTheSummaryAndRefusesAMissingOrInvalidDate) {
    TRiepilogoInsoluto r;
    r.CausaleCodice = QStringLiteral("50");
    r.CausaleDescrizione = QStringLiteral("Insoluto");
    r.ClienteCodice = QStringLiteral("C1");
    r.ClienteRagSoc = QStringLiteral("Cliente C1");
    r.Righe = QStringList{QStringLiteral("Documento n° F1 del 10/01/2024"), QStringLiteral("Rata n° 1 in scadenza al 31/03/2024")};
    r.DataProposta = QDate(2024, 4, 15);
    MessaggiRegistrati messaggi;
    // The message sink collects the date warnings raised by the checks below.
    TContabInsolutForm d(r, QString(), nullptr, &messaggi);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Contabilizzazione insoluto"));
    EXPECT_EQ(d.StaticCausaleCodice->text(), QStringLiteral("50"));
    EXPECT_EQ(d.StaticCausaleDescrizione->text(), QStringLiteral("Insoluto"));
    EXPECT_EQ(d.StaticClienteRagSoc->text(), QStringLiteral("Cliente C1"));
    EXPECT_EQ(d.MemoRiepilogo->toPlainText(), r.Righe.join(QLatin1Char('\n')));
    // The memo is in the system's fixed-width font, whichever that is.
    EXPECT_EQ(QFontInfo(d.MemoRiepilogo->font()).family(),
              QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
    EXPECT_EQ(d.EditDataRegistraz->text(), QStringLiteral("15/04/2024"));
    EXPECT_EQ(d.ButtonSi->text(), QStringLiteral("Si"));
    EXPECT_TRUE(d.ButtonSi->isDefault());
    EXPECT_EQ(d.ButtonNo->text(), QStringLiteral("No"));
    EXPECT_EQ(d.LabelDomanda->text(), QStringLiteral("Avviare la contabilizzazione?"));

    d.show();
    // The credit-note label starts hidden and appears only after MostraAvvisoNotaCredito.
    EXPECT_FALSE(d.LabelNotaCredito->isVisible());
    d.MostraAvvisoNotaCredito();
    EXPECT_TRUE(d.LabelNotaCredito->isVisible());
    EXPECT_EQ(d.LabelNotaCredito->text(), QStringLiteral("Rilevata nota di credito nel riepilogo"));

    const struct {
        const char *testo, *avviso;
    } rifiuti[] = {{"", "E' necessario indicare una data"}, {"30/02/2024", "E' necessario indicare una data valida"}};
    for (const auto &c : rifiuti) {
        SCOPED_TRACE(c.testo);
        messaggi.svuota();
        d.EditDataRegistraz->setText(QString::fromUtf8(c.testo));
        d.ButtonSiClick();
        EXPECT_EQ(messaggi.testi(), QStringList{QString::fromUtf8(c.avviso)});
        EXPECT_TRUE(d.isVisible());
    }
    messaggi.svuota();
    d.EditDataRegistraz->setText(QStringLiteral("16/04/2024"));
    // A valid date raises no warning, accepts the dialog, and is returned parsed by
    // DataRegistrazione.
    d.ButtonSi->click();
    EXPECT_TRUE(messaggi.testi().isEmpty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.DataRegistrazione(), QDate(2024, 4, 16));
}

using PaginaInsoluto = test::FinestraInsoluto<test::RateInsoluto>;

// A member of a group: the command asks to move to the head, shows the
// dialog with the head's three members, posts them and leaves the cursor
// on the head, now marked.
TEST_F(PaginaInsoluto, PostsTheCurrentRowFromTheSessionPage) {
    Sessione s(archivio.cartella());
    TIntScadForm f(*s.dm, 0, 0);
    QPushButton *comando = nullptr;
    // Opens the customer session page with the insoluto command and hands back its button.
    ASSERT_NO_FATAL_FAILURE(apriPagina(s, f, ComandoSessione::ContabilizzaInsoluto, comando));
    EXPECT_EQ(comando->text(), QStringLiteral("Contabilizza Insoluto"));
    // Row 5 is a group member, so the command must first offer to move to the head.
    f.GridEditaScad->setRigaCorrente(rigaDi(f, 5));
    QString memo, cliente;
    // The dialog's memo and customer code are saved for the checks after it closes; then
    // 15/04/2024 is typed and confirmed.
    quandoAperto<TContabInsolutForm>([&](TContabInsolutForm *d) {
        memo = d->MemoRiepilogo->toPlainText();
        cliente = d->StaticClienteCodice->text();
        d->EditDataRegistraz->setText(QStringLiteral("15/04/2024"));
        d->ButtonSi->click();
    });
    // The queued answer yes accepts the move to the head. It is set before the click because the
    // question comes first.
    s.messaggi.rispondi(true);
    QTest::mouseClick(comando, Qt::LeftButton);
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Scadenza raggruppata: impossibile contabilizzare "
                                                             "l'insoluto della singola scadenza. Mi posiziono sulla "
                                                             "scadenza capogruppo?")});
    EXPECT_EQ(cliente, QStringLiteral("C1"));
    // The memo lists the head's three members, each with the same added description.
    EXPECT_EQ(memo.count(QStringLiteral("Descrizione aggiuntiva: *INS")), 3);
    // One entry is written for each of the three members, all on the date typed.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTA WHERE DATAREGISTRAZIONE='2024-04-15'")).toInt(), 3);
    // The cursor is left on the head, code 3, and not on row 5 where it started.
    EXPECT_EQ(f.QueryEditaScad->Valore(f.GridEditaScad->rigaCorrente(), QStringLiteral("CODICEINTERNO")).toLongLong(), 3);
    EXPECT_EQ(f.QueryEditaScad->Valore(rigaDi(f, 3), QStringLiteral("CONTABILIZZATO_INS")).toInt(), 1);
    EXPECT_EQ(f.QueryEditaScad->Valore(rigaDi(f, 4), QStringLiteral("CONTABILIZZATO_INS")).toInt(), 1);
    // Marked on the installments with the entries: nothing left to write back.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE CONTABILIZZATO_INS=1")).toInt(), 4);
    // So the session is not modified: nothing is left to write back.
    EXPECT_FALSE(f.PaginaSessione->Sessione().Modificato);
}

} // namespace
