// The demo installation's summaries: its receipts line and its invoice
// lines are configured, and quiral prints their month as a PDF.

#include "Installazione.h"
#include "Quiral.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

namespace {

QString u(const char *testo) { return QString::fromUtf8(testo); }

// Runs pdftotext in layout mode with "-" as its output, so the text comes back on standard output;
// a run longer than 60 seconds or a nonzero exit gives an empty string, which makes every later
// contains() check fail.
QString testoPdf(const QString &file) {
    QProcess p;
    p.start(QString::fromUtf8(QUIRAL_PDFTOTEXT), {u("-layout"), file, u("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(RiepiloghiDemo, ReceiptsAndInvoicesOfLastMonthPrintAsPdf) {
    test::Installazione demo(QDate(2024, 5, 15));
    // Closed before quiral, a separate process, runs against the installation's folder.
    demo.chiudi();
    EXPECT_TRUE(QDir(demo.cartella() + u("/Riepiloghi")).exists());
    const QString corrispettivi = demo.cartella() + u("/corr.pdf");
    // April 2024 is the month before the installation's date of 15 May 2024; the receipts line
    // CORR is named explicitly.
    const test::EsitoComando c =
        test::eseguiQuiral({u("riepilogo-corrispettivi"), u("--linea"), u("CORR"), u("--anno"), u("2024"), u("--mese"), u("4"),
                            u("--pdf"), corrispettivi, u("--installazione"), demo.cartella()});
    ASSERT_EQ(c.codice, 0) << c.errori.toStdString();
    const QString testo = testoPdf(corrispettivi);
    for (const char *atteso : {"NEGOZIO DI MONZA - Riepilogo corrispettivi Aprile 2024", "01/04/2024", "30/04/2024", "Totale mese"})
        EXPECT_TRUE(testo.contains(u(atteso))) << atteso << "\n" << testo.toStdString();

    const QString fatture = demo.cartella() + u("/ft.pdf");
    // Same month for the invoices line FT, with start day 1 passed and no end day given.
    const test::EsitoComando f =
        test::eseguiQuiral({u("riepilogo-fatture"), u("--linea"), u("FT"), u("--anno"), u("2024"), u("--mese"), u("4"),
                            u("--giorno-inizio"), u("1"), u("--pdf"), fatture, u("--installazione"), demo.cartella()});
    ASSERT_EQ(f.codice, 0) << f.errori.toStdString();
    EXPECT_TRUE(testoPdf(fatture).contains(u("VENDITA MERCI - Riepilogo fatture Aprile 2024")));
}

} // namespace
