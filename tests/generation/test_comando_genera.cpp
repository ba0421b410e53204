// quiral genera-scadenze, run as the office runs it at month end.

#include "Archivio.h"
#include "Quiral.h"
#include "StampaQt.h"

#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::EsitoComando;
using test::Fattura;

// Each test gets a fresh ArchivioDitta and runs the command as a separate process, so the only
// things a test can see are the exit code, the two output streams and what the command leaves in
// the archive.
class ComandoGenera : public ::testing::Test {
protected:
    // Holds the company data each test sets up; the checks after a run read it through this same
    // object.
    ArchivioDitta archivio;

    // Runs the command on the installation; the test's own attachment is
    // closed first, since an embedded database opens in one process only.
    EsitoComando esegui(QStringList argomenti, bool conInstallazione = true) {
        archivio.chiudi();
        // The installation folder is appended after the caller's own arguments; passing false lets
        // a test supply its own --installazione instead.
        if (conInstallazione) argomenti << QStringLiteral("--installazione") << archivio.cartella();
        // The subcommand always comes first; the returned EsitoComando carries the exit code,
        // standard output (uscita) and standard error (errori).
        return test::eseguiQuiral(QStringList{QStringLiteral("genera-scadenze")} + argomenti);
    }

    // Counts every customer installment row in the archive; in these tests each generated invoice
    // gives three, so two invoices make 6.
    int rate() { return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt(); }

    // Two invoices, numbered 1 and 2, that differ from the Fattura defaults only in number and
    // start date; both are generable, so they feed the filter, --si and repeated-run tests.
    void dueFatture() {
        for (const char *n : {"1", "2"}) {
            Fattura f;
            f.numero = QLatin1String(n);
            f.decorrenza = QDate(2024, 1, 31);
            archivio.fattura(f);
        }
    }
};

// Every case is a misuse: no arguments, --tipo 2, an unknown option, a stray positional word, and
// --tipo without a value; each must exit 2 with the usage on stderr and nothing on stdout.
TEST_F(ComandoGenera, WrongUsageExitsWithTwo) {
    const QStringList casi[] = {
        {},
        {QStringLiteral("--tipo"), QStringLiteral("2")},
        {QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--sconosciuta"), QStringLiteral("1")},
        {QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("avanzo")},
        {QStringLiteral("--tipo")},
    };
    for (const QStringList &argomenti : casi) {
        const EsitoComando e = esegui(argomenti);
        // Joining the arguments into the failure message shows which of the five cases broke.
        EXPECT_EQ(e.codice, 2) << argomenti.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(e.errori.contains(QStringLiteral("Uso: quiral genera-scadenze"))) << e.errori.toStdString();
        EXPECT_TRUE(e.uscita.isEmpty());
    }
}

// Without --si the command only analyses: it prints the log, exits 0 and writes no installment
// even though two invoices are generable.
TEST_F(ComandoGenera, AnalysisPrintsTheLogAndWritesNothing) {
    dueFatture();
    Fattura cattiva;
    cattiva.numero = QStringLiteral("3");
    // Payment terms 99 are reported as unrecognised, so invoice 3 appears in the log as an anomaly
    // and is left out of the total.
    cattiva.pagamento = 99;
    cattiva.decorrenza = QDate(2024, 1, 31);
    archivio.fattura(cattiva);
    const EsitoComando e = esegui({QStringLiteral("--tipo"), QStringLiteral("0")});
    EXPECT_EQ(e.codice, 0) << e.errori.toStdString();
    // SkipEmptyParts drops blank separator lines, so that first() and last() are the opening and
    // closing log lines.
    const QStringList righe = e.uscita.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(righe.isEmpty());
    EXPECT_EQ(righe.first(), QStringLiteral("Inizio analisi documenti"));
    // The document date comes from the Fattura default, not from the decorrenza the test sets.
    EXPECT_TRUE(righe.contains(QStringLiteral("Doc. n° 3 del 15/01/2024, linea FT")));
    EXPECT_TRUE(righe.contains(QStringLiteral("- Pagamento non riconosciuto")));
    // The count is 2, not 3, because the anomalous invoice 3 is not counted as generable.
    EXPECT_EQ(righe.last(), QStringLiteral("> Totale documenti con scadenze da generare: 2"));
    EXPECT_TRUE(e.errori.isEmpty()) << e.errori.toStdString();
    EXPECT_EQ(rate(), 0);
}

// Each case carries one filter the command refuses (bad start date, bad end date, start after end,
// a line that is not an invoice line); it must exit 1 with exactly that message and print nothing.
TEST_F(ComandoGenera, ARefusedFilterExitsWithOne) {
    dueFatture();
    const struct {
        QStringList argomenti;
        const char *messaggio;
    } casi[] = {
        {{QStringLiteral("--data-iniziale"), QStringLiteral("32/01/2024")}, "Specificare una data iniziale valida"},
        {{QStringLiteral("--data-finale"), QStringLiteral("domani")}, "Specificare una data finale valida"},
        {{QStringLiteral("--data-iniziale"), QStringLiteral("02/02/2024"), QStringLiteral("--data-finale"),
          QStringLiteral("01/02/2024")},
         "Il periodo indicato non è valido"},
        {{QStringLiteral("--linea"), QStringLiteral("FCAR")}, "La linea \"FCAR\" non è tra le linee delle fatture"},
    };
    for (const auto &c : casi) {
        // --si is included so the test shows the refusal happens before any question or
        // generation, not just because confirmation was missing.
        const EsitoComando e = esegui(QStringList{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--si")} + c.argomenti);
        EXPECT_EQ(e.codice, 1) << c.messaggio;
        // trimmed() strips the trailing newline, so the rest of stderr must equal the message
        // exactly.
        EXPECT_EQ(e.errori.trimmed(), QString::fromUtf8(c.messaggio));
        EXPECT_TRUE(e.uscita.isEmpty()) << e.uscita.toStdString();
    }
    // After all four refused runs the archive still holds no installment.
    EXPECT_EQ(rate(), 0);
}

TEST_F(ComandoGenera, WithSiItGeneratesAndThenFindsNothingMore) {
    dueFatture();
    // The line, start number and end number filters narrow the run to invoice 1 alone, so the
    // question speaks of 1 document and three rows are written.
    EsitoComando e = esegui({QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--linea"), QStringLiteral("FT"),
                      QStringLiteral("--numero-iniziale"), QStringLiteral("1"), QStringLiteral("--numero-finale"),
                      QStringLiteral("1"), QStringLiteral("--si")});
    EXPECT_EQ(e.codice, 0) << e.errori.toStdString();
    // With --si the answer "Sì" is printed after the question, and charges are assigned unless
    // --senza-spese-bancarie is given.
    EXPECT_TRUE(e.uscita.contains(QStringLiteral("Effettuare la generazione scadenze per i 1 documenti senza anomalie "
                                                 "visualizzati in anteprima?\n(Con assegnazione delle spese bancarie) Sì\n")))
        << e.uscita.toStdString();
    EXPECT_TRUE(e.uscita.trimmed().endsWith(QStringLiteral("Elaborazione completata")));
    EXPECT_EQ(rate(), 3);
    // Invoice 1 receives 7.50 of bank charges, three installments at 2.50 each.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT SPESEBANCARIE FROM FATTURE WHERE NDOCUMENTO='1'")), QStringLiteral("7.50"));
    // The run gave no --utente, yet the line is stored under user 1, so user 1 is what the command
    // uses by default.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT TESTO FROM TABX WHERE NOME='UltimaLineaGenScad' AND UTENTE=1")),
              QStringLiteral("FT"));

    // The second run, as user 2 and without charges, has no line filter and picks up only invoice
    // 2, the one left; the total goes from 3 to 6.
    e = esegui({QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--senza-spese-bancarie"), QStringLiteral("--si"),
                QStringLiteral("--utente"), QStringLiteral("2")});
    EXPECT_EQ(e.codice, 0) << e.errori.toStdString();
    EXPECT_EQ(rate(), 6);
    // With charges off, invoice 2's SPESEBANCARIE stays NULL.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT SPESEBANCARIE FROM FATTURE WHERE NDOCUMENTO='2'")), QStringLiteral("<NULL>"));

    // A third run finds an empty preview and exits 1; nothing is generated twice.
    e = esegui({QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--si")});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.errori.trimmed(), QStringLiteral("Nessun documento da elaborare visualizzato in anteprima"));
    EXPECT_EQ(rate(), 6);
}

// Two ways to exit 1: nothing generable at all, and a run that fails partway.
TEST_F(ComandoGenera, NothingGenerableOrAFailedRunExitsWithOne) {
    Fattura cattiva;
    cattiva.pagamento = 99;
    // The only invoice has unrecognised terms, so the analysis finds no generable document.
    archivio.fattura(cattiva);
    EsitoComando e = esegui({QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--si")});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.errori.trimmed(),
              QStringLiteral("Non è stato trovato nessun documento per il quale sia possibile effettuare la generazione scadenze"));

    // A purchase invoice on line FCAR, handled by --tipo 1, whose installments go to SCADFOR.
    Fattura carico;
    carico.carico = true;
    carico.linea = QStringLiteral("FCAR");
    carico.tipo = QStringLiteral("FTA");
    carico.persona = QStringLiteral("F1");
    carico.numero = QStringLiteral("A1");
    carico.pagamento = 5; // the calculator refuses it
    archivio.fattura(carico);
    // --tipo 1 works on purchase invoices only, so the anomalous customer invoice above does not
    // matter here; the refused calculation makes the run fail.
    e = esegui({QStringLiteral("--tipo"), QStringLiteral("1"), QStringLiteral("--si")});
    EXPECT_EQ(e.codice, 1);
    EXPECT_TRUE(e.errori.startsWith(QStringLiteral("Generazione scadenze fallita per il documento n° A1 del 15/01/2024 (Linea FCAR):\n")))
        << e.errori.toStdString();
    // A failed run never reports completion, and SCADFOR stays empty because the run writes all or
    // nothing.
    EXPECT_FALSE(e.uscita.contains(QStringLiteral("Elaborazione completata")));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADFOR")).toInt(), 0);
}

// Passing false stops esegui from appending the real folder, so the only --installazione is a
// subfolder that does not exist.
TEST_F(ComandoGenera, AMissingInstallationExitsWithOne) {
    const EsitoComando e = esegui({QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--installazione"),
                            archivio.cartella() + QStringLiteral("/manca")},
                           false);
    EXPECT_EQ(e.codice, 1);
    EXPECT_TRUE(e.errori.contains(QStringLiteral("Installazione non trovata"))) << e.errori.toStdString();
}

} // namespace
