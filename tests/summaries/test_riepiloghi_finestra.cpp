// The summary windows on the offscreen platform: defaults, the document
// types of the line, the buttons' print modes (the engine's call taken by
// the test) and their refusals, and the settings dialog's checks and save.

#include "Archivio.h"
#include "Layout.h"
#include "LavoroBrivo.h"
#include "RiepCorr.h"
#include "RiepFT.h"
#include "RiepParam.h"
#include "Sessione.h"
#include "TabX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;

// Tests the invoice and receipts summary windows and the summary settings dialog. The fixture
// installs the reports into the archive and adds a receipts line CORR1. It sets FTS's default
// document type to NC and stores the first invoice slot (FTS, SERVIZI) and the second receipts
// slot (CORR1, BAR) through SettaValoreTabX. Each window gets a Motore lambda that records the XML
// it is handed and returns true, so a test can read the action of the last click without running
// an engine. The refusals are read back from s->messaggi, which is emptied with svuota between
// checks.
QString u(const char *t) { return QString::fromUtf8(t); }

// The steps run in this order: install the reports, edit the archive rows, build the session on
// the archive folder, then store the slot values through that session.
class FinestreRiepiloghi : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    std::unique_ptr<test::Sessione> s;
    // Holds every XML request passed to a Motore, in click order; ultimaAzione reads only the last
    // one, so it needs at least one.
    QList<QByteArray> richieste;

    void SetUp() override {
        QString errore;
        ASSERT_TRUE(brivo::InstallaReport(archivio.percorso(u("Report")), errore)) << errore.toStdString();
        archivio.esegui(u("INSERT INTO LINEE (NOME, TIPO) VALUES ('CORR1', 'CORR')"));
        // This NC default is why, on line FTS, the test expects NC ticked and FT unticked.
        archivio.esegui(u("UPDATE LINEE SET TIPODOCDEFELAB='NC' WHERE NOME='FTS'"));
        s = std::make_unique<test::Sessione>(archivio.cartella());
        // The numeric suffix is the slot number, and the dialog shows slot N at index N-1:
        // RiepFTLinea1 appears as Fatture[0] = FTS, RiepCorrLinea2 as Corrispettivi[1] = CORR1.
        for (const auto &[nome, valore] : {std::pair{"RiepFTLinea1", "FTS"}, std::pair{"RiepFTIntestazione1", "SERVIZI"},
                                           std::pair{"RiepCorrLinea2", "CORR1"}, std::pair{"RiepCorrIntestazione2", "BAR"}})
            ASSERT_TRUE(s->sessione->SettaValoreTabX(u(nome), u(valore)));
    }
    riepiloghi::ChiamataMotore motore() {
        // The int argument is ignored; returning true lets the form go on as if the engine
        // succeeded.
        return [this](int, const QByteArray &xml) {
            richieste << xml;
            return true;
        };
    }
    brivo::Azione ultimaAzione() {
        QString e;
        // The result of LeggiRichiestaRavoForm is dereferenced as it is, so the last request must
        // parse.
        return brivo::LeggiRichiestaRavoForm(richieste.last(), e)->lavoro.azione;
    }
};

TEST_F(FinestreRiepiloghi, InvoiceWindowProposesThePeriodAndTheLineTypes) {
    TRiepFTForm f(*s->sessione, s->messaggi);
    EXPECT_TRUE(f.windowTitle().startsWith(u("Riepilogo fatture - Utente: ")));
    // The expectations come from MesePredefinito of today, so they hold on any run date; the
    // start-day and end-day fields both show the month's day count.
    const QDate mese = riepiloghi::MesePredefinito(QDate::currentDate());
    EXPECT_EQ(f.ComboMese->currentText(), riepiloghi::NomeMese(mese.month()));
    EXPECT_EQ(f.SpinAnno->value(), mese.year());
    EXPECT_EQ(f.EditGiornoInizio->text(), QString::number(mese.daysInMonth()));
    EXPECT_EQ(f.EditGiornoFine->text(), QString::number(mese.daysInMonth()));
    // Only the two invoice lines FT and FTS are offered; CORR1 and the other lines are left out.
    ASSERT_EQ(f.ComboLinea->count(), 2); // FT and FTS, not the receipts' nor the purchases' lines
    f.ComboLinea->setCurrentText(u("FTS"));
    ASSERT_EQ(f.CheckListTipiDoc->count(), 2);
    EXPECT_EQ(f.CheckListTipiDoc->item(0)->text(), u("FT"));
    EXPECT_EQ(f.CheckListTipiDoc->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(f.CheckListTipiDoc->item(1)->text(), u("NC"));
    EXPECT_EQ(f.CheckListTipiDoc->item(1)->checkState(), Qt::Checked);
    // February 2024 is a leap month, so changing year and month updates the end day to 29.
    f.SpinAnno->setValue(2024);
    f.ComboMese->setCurrentIndex(1);
    EXPECT_EQ(f.EditGiornoFine->text(), u("29"));
    // Filtro takes only the ticked types: NC alone here.
    EXPECT_EQ(f.Filtro().TipiDocumento, QStringList{u("NC")});
}

TEST_F(FinestreRiepiloghi, ButtonsRunTheirModesAndShowRefusals) {
    TRiepFTForm f(*s->sessione, s->messaggi);
    f.Motore = motore();
    f.ComboLinea->setCurrentText(u("FTS"));
    f.ButtonAnteprima->click();
    // If the click sent nothing, the recorded message texts are printed to show why.
    ASSERT_EQ(richieste.size(), 1) << s->messaggi.testi().join(u("|")).toStdString();
    EXPECT_EQ(ultimaAzione(), brivo::Azione::Anteprima);
    f.ButtonStampa->click();
    EXPECT_EQ(ultimaAzione(), brivo::Azione::Stampa);
    // With CheckEditReport ticked, the print button sends EditaReport instead of Stampa.
    f.CheckEditReport->setChecked(true);
    f.ButtonStampa->click();
    EXPECT_EQ(ultimaAzione(), brivo::Azione::EditaReport);
    EXPECT_TRUE(s->messaggi.voci().empty());

    f.ButtonMail->click();
    // The count stays at 3: with no mail recipient set, the mail button is refused before any
    // request reaches Motore.
    EXPECT_EQ(richieste.size(), 3);
    ASSERT_EQ(s->messaggi.voci().size(), 1u);
    EXPECT_EQ(s->messaggi.voci()[0].tipo, MessaggiRegistrati::Tipo::Avviso);
    EXPECT_EQ(s->messaggi.voci()[0].testo, u("Operazione non consentita\r\rManca l'impostazione del destionatario mail"));
    // Emptying the messages leaves only the next refusals in the comparison below.
    s->messaggi.svuota();
    // Line FT has no default type: nothing is ticked.
    f.ComboLinea->setCurrentText(u("FT"));
    // The first click is refused because nothing is ticked. After FT is ticked, the second click
    // is refused because FT is in no stored slot.
    f.ButtonAnteprima->click();
    f.CheckListTipiDoc->item(0)->setCheckState(Qt::Checked);
    f.ButtonAnteprima->click();
    EXPECT_EQ(s->messaggi.testi(), (QStringList{u("Operazione non consentita\r\rNessun tipo documento selezionato"),
                                                u("Operazione non consentita\r\rLinea non prevista dalle configurazioni")}));
    EXPECT_TRUE(f.isEnabled());

    TRiepCorrForm c(*s->sessione, s->messaggi);
    c.Motore = motore();
    EXPECT_TRUE(c.windowTitle().startsWith(u("Riepilogo corrispettivi - Utente: ")));
    // Only CORR1 is a receipts line, so the receipts window offers just one.
    EXPECT_EQ(c.ComboLinea->count(), 1);
    s->messaggi.svuota();
    c.ButtonAnteprima->click();
    EXPECT_TRUE(s->messaggi.voci().empty()) << s->messaggi.testi().join(u("|")).toStdString();
    QString e;
    // The receipts request names its own rows table.
    EXPECT_EQ(brivo::LeggiRichiestaRavoForm(richieste.last(), e)->tabellaRighe, u("ST_RIEPCORR_R"));
}

TEST_F(FinestreRiepiloghi, SettingsDialogChecksFoldersAndSavesEverySlot) {
    TRiepParamForm d(*s->sessione, s->messaggi);
    EXPECT_TRUE(d.windowTitle().startsWith(u("Impostazioni riepiloghi - Utente: ")));
    EXPECT_EQ(d.PageLinee->tabText(0), u("Corrispettivi"));
    EXPECT_EQ(d.PageLinee->tabText(1), u("Fatture"));
    EXPECT_EQ(d.Fatture[0].ComboLinea->currentText(), u("FTS"));
    EXPECT_EQ(d.Corrispettivi[1].ComboLinea->currentText(), u("CORR1"));
    EXPECT_EQ(d.Corrispettivi[1].EditIntestazione->text(), u("BAR"));
    // Every header field accepts at most 25 characters; slot 3 is checked as an example.
    EXPECT_EQ(d.Fatture[2].EditIntestazione->maxLength(), 25);

    // The folder does not exist yet, so the first OK must be refused.
    const QString manca = archivio.percorso(u("manca"));
    d.EditMailDest->setText(u("titolare@ditta.it,studio@ditta.it"));
    d.Fatture[2].ComboLinea->setCurrentText(u("FT"));
    d.Fatture[2].EditIntestazione->setText(u("NEGOZIO"));
    d.Fatture[2].EditPercorsoPDF->setText(manca);
    d.ButtonOk->click();
    EXPECT_EQ(s->messaggi.testi(), QStringList{u("Percorso \"") + manca + u("\" non trovato")});
    // A refused OK saves nothing, so the mail recipient read back is still empty.
    EXPECT_TRUE(riepiloghi::CaricaImpostazioniRiepiloghi(*s->sessione).MailDestinazione.isEmpty());

    QDir().mkpath(manca);
    // Once the folder exists, the same OK accepts the dialog and saves all the fields.
    d.ButtonOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const auto salvate = riepiloghi::CaricaImpostazioniRiepiloghi(*s->sessione);
    EXPECT_EQ(salvate.MailDestinazione, u("titolare@ditta.it,studio@ditta.it"));
    // Index 2 holds slot number 3, with the line, header and PDF path typed above.
    EXPECT_EQ(salvate.Fatture[2], (riepiloghi::TSlotRiepilogo{3, u("FT"), u("NEGOZIO"), manca}));
    // A slot left untouched keeps its stored line.
    EXPECT_EQ(salvate.Fatture[0].Linea, u("FTS"));
}

} // namespace
