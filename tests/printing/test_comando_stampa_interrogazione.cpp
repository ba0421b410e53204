// quiral stampa-interrogazione, run as an office script runs it: the print
// engine writes the printout as a PDF (read back with poppler's pdftotext)
// with the rows and the totals, and what cannot be printed ends with 1 and
// the reason on the error stream.

#include "Layout.h"
#include "Quiral.h"
#include "RateSessione.h"
#include "TabX.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

using test::ArchivioDitta;

// Shorthand for a QString from a UTF-8 literal.
QString u(const char *testo) { return QString::fromUtf8(testo); }

// The text of a PDF as poppler reads it, empty when it cannot.
QString testoPdf(const QString &file) {
    // `-layout` keeps the columns side by side and "-" sends the text to standard output; after 60
    // seconds, or on a nonzero exit, the result is empty, so every later `contains` check fails.
    QProcess p;
    p.start(QString::fromUtf8(QUIRAL_PDFTOTEXT), {u("-layout"), file, u("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each test builds a fresh archive, so deleting a layout or clearing EDITASCA in one test does not
// reach another.
class ComandoStampaInterrogazione : public ::testing::Test {
protected:
    ArchivioDitta archivio;

    void SetUp() override {
        QString errore;
        // Installs the layouts under the archive's Report folder, where the last test deletes
        // Scadenze.LST.
        ASSERT_TRUE(brivo::InstallaReport(archivio.percorso(u("Report")), errore)) << errore.toStdString();
        archivio.esegui(u("UPDATE CLIENTI SET RAGSOC=?, CITTA=? WHERE CODICE='C1'"),
                        {u("Caseificio Trevigiano Soc. Coop."), u("Treviso")});
        archivio.esegui(u("UPDATE CLIENTI SET RAGSOC=? WHERE CODICE='C2'"), {u("Vetreria Muranese & Figli")});
        // Two installments fall due on 5 March (1234.50 + 10.05 = 1244.55) and one on 30 April
        // (2000.00), for a grand total of 3244.55.
        test::rataCompleta(archivio, true, 1, QDate(2024, 3, 5), u("C1"), {{u("IMPORTORATA"), u("1234.50")}});
        test::rataCompleta(archivio, true, 2, QDate(2024, 3, 5), u("C2"), {{u("IMPORTORATA"), u("10.05")}});
        test::rataCompleta(archivio, true, 3, QDate(2024, 4, 30), u("C1"), {{u("IMPORTORATA"), u("2000.00")}});
        // Definition 1 lists the rows (kind 1), definition 2 sums them by due date (kind 3), and
        // definition 3 ends its due dates in 2000, so it matches nothing.
        test::definizione(archivio, true, 1, u("Marzo e aprile"), {{u("TIPOREPORT"), 1}});
        test::definizione(archivio, true, 2, u("Totali"), {{u("TIPOREPORT"), 3}});
        test::definizione(archivio, true, 3, u("Nessuna"), {{u("DATASCADENZAFINALE"), QDate(2000, 1, 1)}, {u("TIPOREPORT"), 1}});
        test::Sessione s(archivio.cartella());
        // With this setting on, the first test expects "Totale generale" in the PDF.
        s.sessione->SettaValoreTabX(u("IntScadSt_RiportaTotale"), u("1"));
    }

    // The test's own attachment is closed first: an embedded database opens
    // in one process only.
    test::EsitoComando esegui(QStringList argomenti) {
        // This runs before every command, including each case of the refusal loop.
        archivio.chiudi();
        argomenti << u("--installazione") << archivio.cartella();
        return test::eseguiQuiral(QStringList{u("stampa-interrogazione")} + argomenti);
    }
    QString pdf() const { return archivio.percorso(u("stampa.pdf")); }
};

TEST_F(ComandoStampaInterrogazione, WritesThePdfWithTheRowsAndTheGrandTotal) {
    // Selected by title; on success nothing is written to standard output.
    const test::EsitoComando e = esegui({u("--tipo"), u("0"), u("--titolo"), u("Marzo e aprile"), u("--pdf"), pdf()});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    EXPECT_TRUE(e.uscita.isEmpty());
    const QString testo = testoPdf(pdf());
    // Amounts appear in Italian form, with a dot for thousands and a comma for decimals: 1234.50
    // prints as "1.234,50".
    for (const char *atteso : {"Marzo e aprile", "Caseificio Trevigiano Soc. Coop.", "Vetreria Muranese & Figli", "Treviso",
                               "05/03/2024", "30/04/2024", "1.234,50", "10,05", "2.000,00", "Totale generale", "3.244,55"})
        EXPECT_TRUE(testo.contains(u(atteso))) << atteso << "\n" << testo.toStdString();
    // The session's rows are gone and the job file too.
    EXPECT_EQ(archivio.valore(u("SELECT COUNT(*) FROM EDITASCA")).toInt(), 0);
    // The XML job handed to the engine does not stay in the temporary folder.
    EXPECT_TRUE(QDir(archivio.cartellaTemporanea()).entryList({u("*.xml")}, QDir::Files).isEmpty());
}

TEST_F(ComandoStampaInterrogazione, WritesTheTotalsByDueDateForReportKindThree) {
    // Selected by ID; definition 2 is kind 3, so the two 5 March rows become one line of 1.244,55.
    const test::EsitoComando e = esegui({u("--tipo"), u("0"), u("--id"), u("2"), u("--pdf"), pdf()});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    const QString testo = testoPdf(pdf());
    for (const char *atteso : {"05/03/2024", "1.244,55", "30/04/2024", "2.000,00"})
        EXPECT_TRUE(testo.contains(u(atteso))) << atteso << "\n" << testo.toStdString();
    // The totals layout carries no customer names.
    EXPECT_FALSE(testo.contains(u("Caseificio")));
}

TEST_F(ComandoStampaInterrogazione, RefusalsAndFailuresExitWithTheirReason) {
    // Exit code 2 marks arguments refused before any work (no --pdf, a bad kind, neither title nor
    // ID, a tab in the file name); 1 marks a failure once they are accepted (an unknown title, no
    // matching rows, a missing folder).
    const struct {
        QStringList argomenti;
        int codice;
        const char *messaggio;
    } casi[] = {
        {{u("--tipo"), u("0"), u("--id"), u("1")}, 2, "Manca l'opzione --pdf"},
        {{u("--tipo"), u("2"), u("--id"), u("1"), u("--pdf"), u("x.pdf")}, 2, "Tipo non valido: \"2\""},
        {{u("--tipo"), u("0"), u("--pdf"), u("x.pdf")}, 2, "Indicare l'interrogazione con --titolo oppure con --id"},
        {{u("--tipo"), u("0"), u("--id"), u("1"), u("--pdf"), u("a\tb.pdf")}, 2, "Nome del file PDF non ammesso"},
        {{u("--tipo"), u("0"), u("--titolo"), u("Manca"), u("--pdf"), u("x.pdf")}, 1,
         "L'interrogazione con titolo \"Manca\" non esiste tra quelle delle scadenze clienti"},
        {{u("--tipo"), u("0"), u("--id"), u("3"), u("--pdf"), u("x.pdf")}, 1,
         "Non sono state trovate scadenze con i criteri impostati nell'interrogazione corrente"},
        {{u("--tipo"), u("0"), u("--id"), u("1"), u("--pdf"), u("/cartella/che/non/esiste/x.pdf")}, 1,
         "Cartella inesistente"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.messaggio);
        const test::EsitoComando e = esegui(c.argomenti);
        // The error stream is printed on failure so the reason is visible in the test log.
        EXPECT_EQ(e.codice, c.codice) << e.errori.toStdString();
        EXPECT_TRUE(e.errori.contains(u(c.messaggio))) << e.errori.toStdString();
    }

    // A layout missing: the engine says which, the printout fails and
    // nothing is left in the session table.
    ASSERT_TRUE(QFile::remove(archivio.percorso(u("Report/Scadenze.LST"))));
    // Same arguments as the first test, now with the kind 1 layout gone.
    const test::EsitoComando e = esegui({u("--tipo"), u("0"), u("--id"), u("1"), u("--pdf"), pdf()});
    EXPECT_EQ(e.codice, 1);
    // The message carries the full path of the missing layout.
    EXPECT_TRUE(e.errori.contains(u("Report \"%1\" non trovato").arg(archivio.percorso(u("Report/Scadenze.LST")))))
        << e.errori.toStdString();
    // No PDF is left behind, and the session rows are cleared even though the print failed.
    EXPECT_FALSE(QFile::exists(pdf()));
    EXPECT_EQ(archivio.valore(u("SELECT COUNT(*) FROM EDITASCA")).toInt(), 0);
}

} // namespace
