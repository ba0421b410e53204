// The monthly due-date summary window on the offscreen platform: the
// filter's controls, "&Verifica" with its memo, its message and the grid
// of the user's rows, "&Stampa" handing the request to the engine.

#include "DMQuiralF.h"
#include "RateRiepilogo.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "RiepScad.h"
#include "StampaQt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::Rata;
using test::Sessione;

// Reads each literal as UTF-8, so that texts such as "n°" in the expected memo compare exactly as
// written.
QString u(const char *testo) { return QString::fromUtf8(testo); }

TEST(FinestraRiepScad, VerificaShowsTheMemoTheOutcomeAndTheUsersRows) {
    ArchivioDitta archivio;
    // Every payment term in PAGAMENT gets the same method 'MP12' before any installment is stored.
    archivio.esegui(u("UPDATE PAGAMENT SET MODALITAPAGAMENTO='MP12'"));
    Rata r;
    r.fornitori = true;
    r.persona = u("F1");
    r.linea = u("FCAR");
    r.data = QDate(2024, 3, 10);
    r.scadenza = QDate(2024, 4, 30);
    test::rata(archivio, r);
    test::fatturaDi(archivio, r, u("100.00"));
    // The second installment of the same FCAR document of 10 March gets number "2" and falls due
    // on 31 May, while the first falls due on 30 April.
    r.numero = u("2");
    r.scadenza = QDate(2024, 5, 31);
    test::rata(archivio, r);
    test::fatturaDi(archivio, r, u("150.00"));

    Sessione s(archivio.cartella());
    TRiepScadForForm f(*s.dm);
    EXPECT_TRUE(f.windowTitle().startsWith(u("Riepilogo scadenze fornitori mensile - Utente: ")));
    EXPECT_EQ(f.ComboMese->count(), 12);
    EXPECT_EQ(f.ComboMese->itemText(0), u("GENNAIO"));
    // The filter starts on today's month and year, so these two checks follow the clock; index 0
    // is January.
    EXPECT_EQ(f.ComboMese->currentIndex(), QDate::currentDate().month() - 1);
    EXPECT_EQ(f.SpinAnno->value(), QDate::currentDate().year());
    EXPECT_EQ(f.SpinMesiVerifica->value(), 6);
    EXPECT_EQ(f.RadioModo0->text(), u("Estrai scadenze relative ai documenti ricevuti nel mese specificato"));
    EXPECT_TRUE(f.RadioModo0->isChecked());
    EXPECT_TRUE(f.PanelRiepilogo->isHidden());
    EXPECT_EQ(f.GridDati->Situazione(), 48);

    // Index 2 is March: with year 2024 and the default mode 0 (documents received in the month),
    // both installments of the 10 March document are picked.
    f.ComboMese->setCurrentIndex(2);
    f.SpinAnno->setValue(2024);
    // The recorded messages are cleared so that only those raised by this click are checked.
    s.messaggi.svuota();
    f.ButtonVerifica->click();
    EXPECT_FALSE(f.PanelRiepilogo->isHidden());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(s.messaggi.testi(), QStringList{u("Operazione completata")});
    // Exactly one message is recorded, and it is a warning, not an error.
    ASSERT_EQ(s.messaggi.voci().size(), 1u);
    EXPECT_EQ(s.messaggi.voci()[0].tipo, MessaggiRegistrati::Tipo::Avviso);
    EXPECT_EQ(f.MemoRiepilogo->toPlainText().split(u("\n")),
              (QStringList{u("Inizio verifica"),
                           u("Rilevate discrepanze tra l'importo delle scadenze e l'importo della fattura fornitore collegata:"),
                           u("- Doc. n° \"2\" del 10/03/2024, for. F1, importo scad.: 100,00, importo doc.: 150,00"),
                           u("Fine verifica")}));
    // QueryDati holds the user's rows: both installments of March's document are read.
    ASSERT_TRUE(f.QueryDati->Active());
    EXPECT_EQ(f.QueryDati->RigheLette(), 2);

    // By due date April holds one of them; a month without any refuses and
    // keeps the rows.
    f.RadioModo1->setChecked(true);
    // Mode 1 goes by due date: index 3 is April, where only the installment due 30 April falls.
    f.ComboMese->setCurrentIndex(3);
    s.messaggi.svuota();
    f.ButtonVerifica->click();
    EXPECT_EQ(f.QueryDati->RigheLette(), 1);
    // January 2024 has no due date, so the refusal leaves the query with April's single row.
    f.ComboMese->setCurrentIndex(0);
    s.messaggi.svuota();
    f.ButtonVerifica->click();
    EXPECT_EQ(s.messaggi.testi(),
              QStringList{u("Operazione non consentita\r\rNessuna scadenza individuata con il filtro impostato")});
    EXPECT_EQ(f.QueryDati->RigheLette(), 1);

    // "&Stampa" with "Edit report" asks the engine for the editor and says
    // nothing when done.
    QDir().mkpath(archivio.percorso(u("Report")));
    QFile layout(archivio.percorso(u("Report/STRIEPSCADFOR.LST")));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.close();
    QString richiesta;
    // The engine is replaced by a lambda that keeps the XML request and returns 0, so no real
    // engine runs and the checks below read the request text.
    f.Motore = [&](int, const QByteArray &xml) {
        richiesta = QString::fromUtf8(xml);
        return 0;
    };
    f.CheckEditReport->setChecked(true);
    // Index 4 is May, where the installment due 31 May falls; mode 1 is still checked.
    f.ComboMese->setCurrentIndex(4);
    s.messaggi.svuota();
    f.ButtonStampa->click();
    EXPECT_TRUE(s.messaggi.testi().isEmpty()) << s.messaggi.testi().join(u("|")).toStdString();
    EXPECT_TRUE(richiesta.contains(u("<EditaReportDiretto>1</EditaReportDiretto>"))) << richiesta.toStdString();
    EXPECT_TRUE(richiesta.contains(u("<TabellaRighe>ST_RIEPSCADFOR_R</TabellaRighe>")));
}

} // namespace
