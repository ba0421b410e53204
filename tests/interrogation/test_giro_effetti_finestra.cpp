// The remittance of bills to the bank on the offscreen platform: the date
// dialog with its question, caption and refusals, and the session page's
// command ("Giro effetti a banca", the posting command's caption from the
// opening, the grid read again on the same row).

#include "ChiudiModali.h"
#include "DMQuiralF.h"
#include "EditData.h"
#include "EditaScadEdit1.h"
#include "InsDataGiroEffettiBanca.h"
#include "PaginaSessione.h"
#include "RateGiro.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "TabX.h"

#include <Utilita.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using test::ArchivioDitta;
using test::Sessione;
using Tipo = MessaggiRegistrati::Tipo;

// Builds the dialog directly with 3 bills and Centesimi(123450), which the question shows as
// 1.234,50, and a proposed date of 31 March 2024, which the field shows as 31/03/2024.
TEST(InsDataGiroEffettiBanca, AsksWithTheTotalsAndRefusesAMissingOrInvalidDate) {
    MessaggiRegistrati messaggi;
    TInsDataGiroEffettiBancaForm d(3, Centesimi(123450), QDate(2024, 3, 31), nullptr, &messaggi);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Inserimento data"));
    EXPECT_EQ(d.LabelMessaggio->text(), QStringLiteral("Procedo a girare 3 effetti  per un valore di 1.234,50 a banca?"));
    EXPECT_EQ(d.LabelData->text(), QStringLiteral("Data giro effetti a banca"));
    EXPECT_EQ(d.EditData->text(), QStringLiteral("31/03/2024"));
    EXPECT_EQ(d.ButtonOk->text(), QStringLiteral("Ok"));
    EXPECT_EQ(d.ButtonCancel->text(), QStringLiteral("Cancel"));

    d.show();
    // Each refusal pairs an input with the warning it must raise. Empty or blank text asks for a
    // date. An impossible day (31 February) or a word that is not a date asks for a valid one.
    const struct {
        const char *testo;
        const char *avviso;
    } rifiuti[] = {{"", "Specificare una data"}, {"  ", "Specificare una data"}, {"31/02/2024", "Specificare una data valida"},
                   {"domani", "Specificare una data valida"}};
    for (const auto &r : rifiuti) {
        SCOPED_TRACE(r.testo);
        // Cleared for each case, so the check sees only that input's warning.
        messaggi.svuota();
        d.EditData->setText(QString::fromUtf8(r.testo));
        // The OK handler runs synchronously. A refused date must leave the dialog shown with its
        // result still Rejected, not close it.
        d.ButtonOkClick();
        EXPECT_EQ(messaggi.testi(), QStringList{QString::fromUtf8(r.avviso)});
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    // With a valid date the handler raises nothing, accepts, and keeps the parsed date in
    // DataGiro.
    messaggi.svuota();
    d.EditData->setText(QStringLiteral("15/04/2024"));
    d.ButtonOkClick();
    EXPECT_TRUE(messaggi.testi().isEmpty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.DataGiro, QDate(2024, 4, 15));
}

TEST(InsDataGiroEffettiBanca, CancelGivesNoDate) {
    MessaggiRegistrati messaggi;
    // The handler is registered before the call because ChiediDataGiroEffetti shows the dialog and
    // returns only once it closes. Cancel makes it return an empty result.
    quandoAperto<TInsDataGiroEffettiBancaForm>([](TInsDataGiroEffettiBancaForm *d) { d->ButtonCancel->click(); });
    EXPECT_FALSE(ChiediDataGiroEffetti(3, Centesimi(123450), QDate(2024, 3, 31), nullptr, &messaggi));
    // Confirming without editing returns the date that was proposed, 31 March 2024.
    quandoAperto<TInsDataGiroEffettiBancaForm>([](TInsDataGiroEffettiBancaForm *d) { d->ButtonOk->click(); });
    EXPECT_EQ(ChiediDataGiroEffetti(3, Centesimi(123450), QDate(2024, 3, 31), nullptr, &messaggi), QDate(2024, 3, 31));
}

// Each test rebuilds a session page over an EDITASCA grid through apri, on the company archive
// seeded by test::BolleGiro.
class PaginaGiroEffetti : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    std::unique_ptr<Sessione> s;
    std::unique_ptr<QWidget> finestra;
    TPaginaSessione *pagina = nullptr;
    TRavoGrid *griglia = nullptr;
    std::unique_ptr<TRavoQuery> query;
    QList<int> pagine;

    void SetUp() override { test::BolleGiro(archivio); }
    // The window goes first because the page and grid it owns hold the query and the session's
    // data module. Then the query goes, then the session whose database and transaction the query
    // uses.
    void TearDown() override {
        finestra.reset();
        query.reset();
        s.reset();
    }

    // The page above a session grid, as the interrogation window holds it,
    // opened on definition 1 of the side.
    void apri(int tipo) {
        s = std::make_unique<Sessione>(archivio.cartella());
        finestra = std::make_unique<QWidget>();
        // The layout, page and grid are parented to the window and are deleted with it.
        auto *l = new QVBoxLayout(finestra.get());
        pagina = new TPaginaSessione(*s->dm, tipo, false, finestra.get());
        griglia = new TRavoGrid(finestra.get());
        query = std::make_unique<TRavoQuery>(s->sessione->IBDatabase1, s->sessione->IBTransaction1);
        griglia->CodiceProgetto = 520;
        griglia->Utente = 1;
        griglia->setSituazione(tipo == 0 ? 33 : 34);
        griglia->NomeTabella = QStringLiteral("EDITASCA");
        griglia->setMessaggi(&s->messaggi);
        griglia->SetSorgenteDati(query.get());
        l->addWidget(pagina);
        l->addWidget(griglia, 1);
        pagina->CollegaGriglia(griglia, query.get());
        // Takes the part of the window's page switch. It records each requested page and restarts
        // the read transaction so the query sees what a command committed. On page 1 it hands
        // control back to the page's own AllaPaginaSessione.
        pagina->SettaPagina = [this](int p) {
            pagine << p;
            db::riavviaTransazione(s->sessione->IBTransaction1);
            if (p == 1) pagina->AllaPaginaSessione();
        };
        finestra->resize(1200, 900);
        finestra->show();
        // Mouse clicks need an exposed window on the offscreen platform.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(finestra.get()));
        // Answers yes to any question raised while the session opens. A failed opening prints the
        // collected messages.
        s->messaggi.rispondi(true);
        ASSERT_TRUE(pagina->EditaScadenze(1)) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
        // Cleared so that each test's message checks start empty.
        s->messaggi.svuota();
    }
    QPushButton *pulsante(ComandoSessione c) const { return pagina->EditaScadEdit1Frame->Pulsante(c); }
    // Reads CODICEINTERNO from the query row under the grid cursor, so it follows the row after
    // the grid is read again.
    qint64 codiceCorrente() const {
        return query->Valore(griglia->rigaCorrente(), QStringLiteral("CODICEINTERNO")).toLongLong();
    }
    // Returns the row index of the installment with the given CODICEINTERNO among the query's
    // rows.
    int rigaDi(qint64 codice) const { return query->Trova({QStringLiteral("CODICEINTERNO")}, {QString::number(codice)}); }
};

// From the opening the posting command reads "&Contab.tutto emesso"; the
// remittance asks the date, marks the rows and reads the grid again on the
// row it was on.
TEST_F(PaginaGiroEffetti, RemitsFromTheSessionPageAndKeepsTheRow) {
    apri(0);
    EXPECT_EQ(pulsante(ComandoSessione::ContabTutto)->text(), QStringLiteral("&Contab.tutto emesso"));
    QPushButton *giro = pulsante(ComandoSessione::GiroEffetti);
    EXPECT_TRUE(giro->isVisibleTo(finestra.get()));
    ASSERT_TRUE(giro->isEnabled());

    // The cursor is put on installment 2 so the test can show it is back there after the grid is
    // read again.
    griglia->setRigaCorrente(rigaDi(2));
    QString domanda;
    // Registered before the click: records the question, answers 15/04/2024 and confirms.
    quandoAperto<TInsDataGiroEffettiBancaForm>([&domanda](TInsDataGiroEffettiBancaForm *d) {
        domanda = d->LabelMessaggio->text();
        d->EditData->setText(QStringLiteral("15/04/2024"));
        d->ButtonOk->click();
    });
    QTest::mouseClick(giro, Qt::LeftButton);
    EXPECT_EQ(domanda, QStringLiteral("Procedo a girare 3 effetti  per un valore di 1.234,50 a banca?"));
    EXPECT_EQ(s->messaggi.testi(), QStringList{QStringLiteral("Giro effetti a banca effettuato")});
    // Page 1 was the last page requested, and SettaPagina reads the grid again for it.
    EXPECT_EQ(pagine.last(), 1);
    EXPECT_EQ(codiceCorrente(), 2);
    // Installment 1 is marked paid and installment 4 is not.
    EXPECT_EQ(query->Valore(rigaDi(1), QStringLiteral("PAGATO")).toInt(), 1);
    EXPECT_EQ(query->Valore(rigaDi(4), QStringLiteral("PAGATO")).toInt(), 0);
    // One journal entry is written on the chosen date.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTA WHERE DATAREGISTRAZIONE='2024-04-15'")).toInt(), 1);
    // The bills are marked on the installments with the entry: the session
    // has nothing of it left to write back.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE ID_GIRO_EFFETTO_A_BANCA>0 AND PAGATO=1"))
                  .toInt(),
              3);
    // The marking already sits in SCADCLI, so the session has no pending change.
    EXPECT_FALSE(pagina->Sessione().Modificato);
}

TEST_F(PaginaGiroEffetti, SessionWithoutTheConditionsKeepsThePaymentCaption) {
    // Moving installment 1 to bank 6 takes away the session's conditions for the remittance. The
    // posting caption then keeps the payment wording.
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET CODICENSBANCA=6 WHERE CODICEINTERNO=1"));
    apri(0);
    EXPECT_EQ(pulsante(ComandoSessione::ContabTutto)->text(), QStringLiteral("&Contab.tutto il pag."));
    // The click raises exactly one warning, made of the refusal followed by a CRLF line break. No
    // dialog handler is registered because none should open.
    QTest::mouseClick(pulsante(ComandoSessione::GiroEffetti), Qt::LeftButton);
    ASSERT_EQ(s->messaggi.voci().size(), 1u);
    EXPECT_EQ(s->messaggi.voci()[0].tipo, Tipo::Avviso);
    EXPECT_TRUE(s->messaggi.voci()[0].testo.startsWith(QStringLiteral("Operazione non consentita\r\n")));
}

TEST_F(PaginaGiroEffetti, SupplierSessionHidesTheCommand) {
    // Adds one posted supplier installment so the supplier session has a row to open on.
    test::rataCompleta(archivio, false, 1, test::kScadenza, QStringLiteral("F1"), {{QStringLiteral("CONTABILIZZATO"), 1}});
    apri(1);
    // On the supplier side the remittance button is hidden.
    EXPECT_FALSE(pulsante(ComandoSessione::GiroEffetti)->isVisibleTo(finestra.get()));
    EXPECT_EQ(pulsante(ComandoSessione::ContabTutto)->text(), QStringLiteral("&Contab.tutto il pag."));
}

} // namespace
