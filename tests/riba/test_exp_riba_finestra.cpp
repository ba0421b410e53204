// The export window and the findings window on the offscreen platform.

#include "ArchivioRiba.h"
#include "Sessione.h"
#include "ChiudiModali.h"
#include "ComandiIntScad.h"
#include "IntScad.h"
#include "IntScadEdit1.h"
#include "DMQuiralF.h"
#include "DatiRiba.h"
#include "EsportaRibaFinestra.h"
#include "ExpRiba.h"
#include "SegnalazioniScad.h"
#include "StampaQt.h"
#include "TabX.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kSessione = 77;

class FinestraExpRiba : public ::testing::Test {
protected:
    test::ArchivioDitta archivio;
    QTemporaryDir cartella;
    std::unique_ptr<test::Sessione> s;

    // The rows are written into the archive before the Sessione is opened over archive.cartella(),
    // so the session sees them. Only the second row gets the extra "3069" argument, so the two
    // receipts differ in that value.
    void SetUp() override {
        test::preparaDittaRiba(archivio);
        test::rigaSessione(archivio, kSessione, 10, 1, QStringLiteral("C1"), QStringLiteral("1234.56"));
        test::rigaSessione(archivio, kSessione, 11, 2, QStringLiteral("C2"), QStringLiteral("100.00"), QStringLiteral("3069"));
        s = std::make_unique<test::Sessione>(archivio.cartella());
    }

    // Reads the receipts of session kSessione from the session's own database. Each test calls
    // this afresh rather than keeping a copy.
    std::vector<riba::RicevutaRiba> ricevute() { return riba::LeggiRicevuteRiba(s->sessione->IBDatabase1, kSessione, false); }
    // The optional returned for bank 7 is dereferenced unchecked, so preparaDittaRiba must have
    // created bank 7. The third test's INTSCAC row also points at bank 7.
    riba::BancaRiba banca() { return *riba::LeggiBancaRiba(*s->dm, 7); }

    // Joins the EMESSARICHIESTAPAGAMENTO flags of the session's rows in CODICEINTERNO order, e.g.
    // "1 1" when both receipts are marked and "0 0" when neither is. The literal 77 must stay
    // equal to kSessione.
    QString emesse() {
        return archivio.testo(QStringLiteral("SELECT LIST(EMESSARICHIESTAPAGAMENTO, ' ') FROM "
                                             "(SELECT * FROM EDITASCA WHERE CODICESESSIONE=77 ORDER BY CODICEINTERNO)"));
    }
};

} // namespace

TEST_F(FinestraExpRiba, ExportWindowShowsTheFileAndWritesIt) {
    TExpRibaForm f(*s->dm);
    // Loading the session, the bank and the receipts fills every field checked below. The window
    // needs nothing else before its buttons work.
    f.CaricaScadenze(kSessione, banca(), ricevute());
    EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("Export Ri.Ba. - Utente: ")));
    EXPECT_TRUE(f.windowTitle().contains(QStringLiteral(" - Ditta: ")));
    EXPECT_EQ(f.EditBanca->text(), QStringLiteral("Banca Nostra"));
    EXPECT_EQ((QStringList{f.EditABI->text(), f.EditCAB->text(), f.EditCC->text()}),
              (QStringList{"05034", "20400", "000012345678"}));
    EXPECT_TRUE(f.EditBanca->isReadOnly() && f.EditABI->isReadOnly() && f.EditCAB->isReadOnly() && f.EditCC->isReadOnly());
    // The preview holds one file line per text line, so splitting on '\n' gives back the list that
    // Dati().Anteprima() produced.
    const QStringList righe = f.MemoAnteprima->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(righe, f.Dati().Anteprima());
    // Sixteen lines for two receipts: a header, a trailer and seven records per bill, 2 + 2 × 7 =
    // 16, as the writer tests count.
    EXPECT_EQ(righe.size(), 16);
    // The preview is in the system's fixed-width font, whichever that is.
    EXPECT_EQ(QFontInfo(f.MemoAnteprima->font()).family(),
              QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
    // The proposed name is "AC" plus today's date as yyMMdd plus ".TXT", e.g. AC240131.TXT on 31
    // January 2024.
    EXPECT_EQ(QFileInfo(f.EditFileDestinazione->text()).fileName(),
              QStringLiteral("AC") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral(".TXT"));
    EXPECT_FALSE(f.CheckSegnaEmessa->isHidden());
    EXPECT_FALSE(f.CheckSegnaEmessa->isChecked());

    // "File &Destinazione" starts from the current name.
    QString proposto;
    const QString scelto = cartella.filePath(QStringLiteral("RIBA.TXT"));
    // Replacing ScegliFile keeps a real file dialog from opening. The lambda records the path the
    // button proposes and returns a path inside the temporary folder.
    f.ScegliFile = [&](const QString &attuale) {
        proposto = attuale;
        return scelto;
    };
    const QString iniziale = f.EditFileDestinazione->text();
    f.ButtonFileDestinazione->click();
    EXPECT_EQ(proposto, iniziale);
    EXPECT_EQ(f.EditFileDestinazione->text(), scelto);

    // The box must be ticked before the click. The ticked box is what makes Segnate() true and
    // turns both flags to "1".
    f.CheckSegnaEmessa->setChecked(true);
    f.ButtonEsporta->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(f.Segnate());
    EXPECT_EQ(s->messaggi.testi(), QStringList{QStringLiteral("Esportazione file terminata")});
    QFile file(scelto);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The written bytes are the preview lines, each ended by CR LF, the last one too, encoded as
    // Latin-1.
    EXPECT_EQ(file.readAll(), (righe.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    EXPECT_EQ(emesse(), QStringLiteral("1 1"));
    // After the export, the folder of the chosen file is stored under PercorsoExportRIBA.
    EXPECT_EQ(s->sessione->ValoreTabX(QStringLiteral("PercorsoExportRIBA")), cartella.path());
}

TEST_F(FinestraExpRiba, ExportWindowOfASnapshotNeverMarks) {
    TExpRibaForm f(*s->dm);
    // The fourth argument true hides the box. Ticking it by code afterwards still marks nothing:
    // Segnate() stays false and the flags stay "0 0".
    f.CaricaScadenze(kSessione, banca(), ricevute(), true);
    EXPECT_TRUE(f.CheckSegnaEmessa->isHidden());
    f.CheckSegnaEmessa->setChecked(true);
    f.EditFileDestinazione->setText(cartella.filePath(QStringLiteral("R.TXT")));
    f.ButtonEsporta->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.Segnate());
    EXPECT_EQ(emesse(), QStringLiteral("0 0"));

    // "&Chiudi" closes without OK; a refused export keeps the window open.
    TExpRibaForm g(*s->dm);
    g.CaricaScadenze(kSessione, banca(), ricevute());
    // The temporary folder has no "manca" subfolder. The export is refused with a message and the
    // dialog is not closed.
    g.EditFileDestinazione->setText(cartella.filePath(QStringLiteral("manca/R.TXT")));
    // The window is shown so that isVisible() can tell an open dialog from a closed one.
    g.show();
    g.ButtonEsporta->click();
    EXPECT_TRUE(g.isVisible());
    EXPECT_TRUE(s->messaggi.contiene(QStringLiteral("Il percorso impostato non esiste")));
    g.ButtonChiudi->click();
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(g.result(), QDialog::Rejected);
}

TEST_F(FinestraExpRiba, FindingsWindowTellsWarningsFromBlockingErrors) {
    const ArrayOfSegnalazioniScad segnalazioni{
        {QDate(2024, 1, 15), QStringLiteral("12"), QStringLiteral("C2"), 2, QStringLiteral("Codice ABI \"3069\" incompleto"), false},
        {QDate(2024, 1, 16), QStringLiteral("13"), QStringLiteral("C1"), 1, QStringLiteral("Codice CAB mancante"), true},
    };
    // A new findings window has its message panel hidden until a message is set.
    TSegnalazioniScadForm f(*s->sessione);
    EXPECT_TRUE(f.PanelMessaggio->isHidden());
    EXPECT_EQ(f.LabelTitoloGriglia->text(), QStringLiteral("Elenco discrepanze dati banche anagrafica cliente/scadenze"));
    f.SettaTitoloFinestra(QStringLiteral("Errori ABI - CAB"));
    EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("Errori ABI - CAB - Utente: ")));
    f.CaricaSegnalazioni(segnalazioni);
    ASSERT_EQ(f.GridSegnalazioni->rowCount(), 2);
    QStringList intestazioni;
    for (int c = 0; c < f.GridSegnalazioni->columnCount(); ++c) intestazioni << f.GridSegnalazioni->horizontalHeaderItem(c)->text();
    EXPECT_EQ(intestazioni, (QStringList{"Data", "Numero", "Cod. Cli.", "Rata", "Avviso"}));
    QStringList prima;
    for (int c = 0; c < 5; ++c) prima << f.GridSegnalazioni->item(0, c)->text();
    // The grid renders dates as dd/MM/yyyy and the installment number as plain text.
    EXPECT_EQ(prima, (QStringList{"15/01/2024", "12", "C2", "2", "Codice ABI \"3069\" incompleto"}));
    EXPECT_EQ(f.GridSegnalazioni->item(1, 4)->text(), QStringLiteral("Codice CAB mancante"));

    // Warnings only: yellow, "Ok" and "Cancel"; "Ok" accepts.
    InterlocutoreRibaFinestra finestra(nullptr, *s->dm);
    QStringList visti;
    // The dialog opened by AccettaSegnalazioni is modal and blocks. The callback is registered
    // first, reads the message, the panel colour and which buttons show, then closes the dialog.
    quandoAperto<TSegnalazioniScadForm>([&](TSegnalazioniScadForm *w) {
        visti << w->LabelMessaggio->text() << w->PanelMessaggio->palette().color(QPalette::Window).name()
              << QString::number(w->ButtonOk->isVisible()) << QString::number(w->ButtonChiudi->isVisible());
        w->ButtonOk->click();
    });
    EXPECT_TRUE(finestra.AccettaSegnalazioni({segnalazioni.front()}, false));
    // Exactly four entries prove the callback ran once for this call.
    ASSERT_EQ(visti.size(), 4);
    EXPECT_TRUE(visti[0].startsWith(QStringLiteral("E' stato rilevato almeno un AVVISO di errore.")));
    EXPECT_TRUE(visti[0].contains(QStringLiteral("\nPremere OK per effettuare la correzione in maniera automatica\n")));
    // QString::number on a bool gives "1" or "0", so this reads: Ok visible, Chiudi hidden.
    EXPECT_EQ(visti.mid(1), (QStringList{QColor(Qt::yellow).name(), "1", "0"}));

    // A blocking finding: red, "Chiudi" alone, never accepted.
    visti.clear();
    quandoAperto<TSegnalazioniScadForm>([&](TSegnalazioniScadForm *w) {
        visti << w->LabelMessaggio->text() << w->PanelMessaggio->palette().color(QPalette::Window).name()
              << QString::number(w->ButtonOk->isVisible()) << QString::number(w->ButtonChiudi->isVisible());
        w->ButtonChiudi->click();
    });
    // With the blocking flag set, closing with Chiudi makes AccettaSegnalazioni return false.
    EXPECT_FALSE(finestra.AccettaSegnalazioni(segnalazioni, true));
    ASSERT_EQ(visti.size(), 4);
    EXPECT_TRUE(visti[0].startsWith(QStringLiteral("E' stato rilevato almeno un errore BLOCCANTE")));
    EXPECT_EQ(visti.mid(1), (QStringList{QColor(Qt::red).name(), "0", "1"}));
}

namespace {

// "Espor&ta" of the interrogation window as the exports open it: the
// question, the findings windows closed with "Ok", the export window
// writing the file with the box ticked; the marks reach the installments
// and nothing is left held.
TEST(EsportaIntScad, ExportButtonWritesTheFileAndTheMarks) {
    test::ArchivioDitta archivio;
    QTemporaryDir cartella;
    test::preparaDittaRiba(archivio);
    test::scadenzaRiba(archivio, 10, QStringLiteral("C1"), QDate(2024, 2, 29), QStringLiteral("1234.56"));
    test::scadenzaRiba(archivio, 11, QStringLiteral("C2"), QDate(2024, 3, 31), QStringLiteral("100.00"), QStringLiteral("3069"));
    // The interrogation header links the two installments' title to bank 7, the bank the export
    // reads.
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, CODICENSBANCA) VALUES (1, 'Riba marzo', 7)"));
    test::Sessione s(archivio.cartella());
    // Every confirmation question gets yes, starting with the one about generating the flow.
    s.messaggi.rispondi(true); // "Confermare generazione flusso presentazione RIBA in formato SETIF?"

    TIntScadForm f(*s.dm, 0, 0);
    // The commands are connected to the form before it is shown and before its export button is
    // clicked.
    CollegaComandiIntScad(f);
    f.show();
    ASSERT_TRUE(f.IntScadEdit1Frame->ButtonEsporta->isEnabled());

    const QString file = cartella.filePath(QStringLiteral("RIBA.TXT"));
    QStringList finestre;
    // The click blocks inside a chain of modal dialogs. This timer polls the active modal widget
    // every 5 ms: it accepts each findings window and fills in and runs the export window.
    QTimer risponde;
    risponde.setInterval(5);
    QObject::connect(&risponde, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *segnalazioni = qobject_cast<TSegnalazioniScadForm *>(w)) {
            finestre << segnalazioni->windowTitle();
            segnalazioni->accept();
        } else if (auto *exp = qobject_cast<TExpRibaForm *>(w)) {
            finestre << QStringLiteral("Export");
            exp->EditFileDestinazione->setText(file);
            exp->CheckSegnaEmessa->setChecked(true);
            exp->ButtonEsporta->click();
        }
    });
    risponde.start();
    // This returns only after the last modal dialog of the chain has closed. The timer is stopped
    // right after, so it cannot touch later windows.
    f.IntScadEdit1Frame->ButtonEsporta->click();
    risponde.stop();

    // The 4-digit ABI is a warning, accepted with "Ok".
    ASSERT_FALSE(finestre.isEmpty());
    EXPECT_TRUE(finestre.first().startsWith(QStringLiteral("Errori ABI - CAB - Utente: "))) << finestre.first().toStdString();
    EXPECT_EQ(finestre.last(), QStringLiteral("Export"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(s.messaggi.contiene(QStringLiteral("Esportazione file terminata")));
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT LIST(EMESSARICHIESTAPAGAMENTO, ' ') FROM "
                                            "(SELECT * FROM SCADCLI ORDER BY CODICEINTERNO)")),
              QStringLiteral("1 1"));
    // The marks land on SCADCLI, and EDITASCA, the table the first fixture reads, ends with no
    // rows.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT COUNT(*) FROM EDITASCA")), QStringLiteral("0"));
    EXPECT_EQ(s.sessione->ValoreTabX(QStringLiteral("PercorsoExportRIBA")), cartella.path());
}

} // namespace
