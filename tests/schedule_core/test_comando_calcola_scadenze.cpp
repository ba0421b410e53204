// quiral calcola-scadenze, run as a user runs it, on an installation built
// by the installation builder with a few payment terms of its own.

#include "Installazione.h"
#include "Quiral.h"
#include "Sql.h"
#include "StampaQt.h"

#include <QVariantList>
#include <gtest/gtest.h>

#include <memory>

namespace {

using test::EsitoComando;

class ComandoCalcolaScadenze : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test shares the same installation and its four extra
    // payment terms, coded 7 to 10.
    static void SetUpTestSuite() {
        installazione_ = std::make_unique<test::Installazione>();
        const QString sql = QStringLiteral(
            "INSERT INTO PAGAMENT (CODICE, DESCRIZIONE, DECORRENZA, GIORNODECORRENZA, NUMERORATE, "
            "DIFFGGRATA1DADECORR, INTERVALLOMESITRARATE, MESEESCLUSO1, TIPOESCLUSIONE1, GIORNOPOSTICIPO1, "
            "IVASUPRIMARATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Each row gives values in the order of the INSERT columns. In the tests, code 8 with day
        // 31 makes quiral report 31/04/2024 as an invalid date, and code 9 makes it report that it
        // cannot establish the start date.
        const QVariantList pagamenti[] = {
            {7, QStringLiteral("RiBa 30/60/90 FM"), 1, 0, 3, 30, 1, 0, 0, 0, 0},
            {8, QStringLiteral("Giorno 31"), 2, 31, 1, 0, 1, 0, 0, 0, 0},
            {9, QStringLiteral("Decorrenza sconosciuta"), 5, 0, 1, 0, 1, 0, 0, 0, 0},
            {10, QStringLiteral("Agosto al 10/09, IVA sulla prima"), 0, 0, 2, 30, 1, 8, 1, 10, 1},
        };
        for (const QVariantList &r : pagamenti) test::esegui(installazione_->ditta(), sql, r);
        // Embedded Firebird lets one process at a time open the file: the
        // attachment is closed before quiral runs.
        installazione_->chiudi();
    }
    static void TearDownTestSuite() { installazione_.reset(); }
    // If the suite setup threw before the installation was created, each test stops here rather
    // than dereferencing a null pointer.
    void SetUp() override { ASSERT_TRUE(installazione_); }

    // Pass false for conInstallazione when the arguments already carry their own --installazione.
    // The failure test does this to point at a folder that does not exist.
    static EsitoComando esegui(QStringList argomenti, bool conInstallazione = true) {
        if (conInstallazione) argomenti << QStringLiteral("--installazione") << installazione_->cartella();
        // The subcommand name always comes first, and the installation folder, when added, comes
        // after the caller's arguments.
        return test::eseguiQuiral(QStringList{QStringLiteral("calcola-scadenze")} + argomenti);
    }
    static QString cartella() { return installazione_->cartella(); }

private:
    // The one installation shared by all tests in the suite, released in TearDownTestSuite.
    static inline std::unique_ptr<test::Installazione> installazione_;
};

// The installments split the total evenly, and any leftover cent goes to the first one. For
// example, 1000 / 3 gives 333,34 + 333,33 + 333,33. For term 10, the VAT of 2200 goes on the first
// installment: (12200 − 2200) / 2 = 5000 each, so the first is 5000 + 2200 = 7200. Negative totals
// split the same way with their signs kept.
TEST_F(ComandoCalcolaScadenze, PrintsTheInstallmentsFromTheDocumentDateOrTheStartDate) {
    const struct {
        QStringList argomenti;
        QStringList attese;
    } casi[] = {
        {{"--pagamento", "7", "--totale", "1000", "--iva", "180", "--data", "15/01/2024"},
         {"1;29/02/2024;333,34", "2;31/03/2024;333,33", "3;30/04/2024;333,33"}},
        // Amounts with decimal comma and thousands separator, our bank given.
        {{"--pagamento", "7", "--totale", "1.234,56", "--iva", "222,56", "--decorrenza", "31/10/2024", "--ns-banca",
          "3"},
         {"1;30/11/2024;411,52", "2;31/12/2024;411,52", "3;31/01/2025;411,52"}},
        // A start date that is not a month end is taken as it is.
        {{"--pagamento", "7", "--totale", "100", "--iva", "0", "--decorrenza", "15/01/2024"},
         {"1;15/02/2024;33,34", "2;15/03/2024;33,33", "3;15/04/2024;33,33"}},
        {{"--pagamento", "10", "--totale", "12200", "--iva", "2200", "--data", "15/06/2024", "--utente", "2"},
         {"1;15/07/2024;7200,00", "2;10/09/2024;5000,00"}},
        {{"--pagamento", "7", "--totale", "-100", "--iva", "0", "--data", "01/01/2024"},
         {"1;29/02/2024;-33,34", "2;31/03/2024;-33,33", "3;30/04/2024;-33,33"}},
        // The largest amounts the installment tables hold split exactly.
        {{"--pagamento", "7", "--totale", "9999999999999,99", "--iva", "0", "--data", "15/01/2024"},
         {"1;29/02/2024;3333333333333,33", "2;31/03/2024;3333333333333,33", "3;30/04/2024;3333333333333,33"}},
        {{"--pagamento", "7", "--totale", "-9.999.999.999.999,98", "--iva", "0", "--data", "15/01/2024"},
         {"1;29/02/2024;-3333333333333,32", "2;31/03/2024;-3333333333333,33", "3;30/04/2024;-3333333333333,33"}},
    };
    for (const auto &c : casi) {
        // Tags any failure inside the loop with the command line of that case.
        SCOPED_TRACE(c.argomenti.join(QLatin1Char(' ')).toStdString());
        const EsitoComando e = esegui(c.argomenti);
        // On a nonzero exit, the error output is printed next to the failure.
        EXPECT_EQ(e.codice, 0) << e.errori.toStdString();
        EXPECT_EQ(e.righe(), c.attese);
        // A successful run writes nothing to the error stream.
        EXPECT_TRUE(e.righeErrori().isEmpty()) << e.errori.toStdString();
    }
}

// Exit status 1 means the arguments parsed but the calculation or its inputs were refused. In that
// case the error stream holds exactly one line and standard output stays empty.
TEST_F(ComandoCalcolaScadenze, FailuresPrintTheirTextAndExitWithOne) {
    const struct {
        QStringList argomenti;
        QString errore;
    } casi[] = {
        // Unknown terms are named, whichever way the start date is given.
        {{"--pagamento", "99", "--totale", "100", "--iva", "0", "--data", "15/01/2024"},
         QStringLiteral("Pagamento 99 non riconosciuto")},
        {{"--pagamento", "99", "--totale", "100", "--iva", "0", "--decorrenza", "15/01/2024"},
         QStringLiteral("Pagamento 99 non riconosciuto")},
        {{"--pagamento", "8", "--totale", "100", "--iva", "0", "--data", "15/04/2024"},
         QStringLiteral("Data non valida: 31/04/2024")},
        {{"--pagamento", "9", "--totale", "100", "--iva", "0", "--data", "15/04/2024"},
         QStringLiteral("Impossibile stabilire la data decorrenza")},
        // Amounts the installment tables cannot hold are refused, not split.
        {{"--pagamento", "7", "--totale", "99999999999999,99", "--iva", "0", "--data", "15/01/2024"},
         QStringLiteral("Totale fuori dai limiti gestiti (da -9.999.999.999.999,99 a 9.999.999.999.999,99): "
                        "\"99999999999999,99\"")},
        {{"--pagamento", "7", "--totale", "-10.000.000.000.000", "--iva", "0", "--decorrenza", "15/01/2024"},
         QStringLiteral("Totale fuori dai limiti gestiti (da -9.999.999.999.999,99 a 9.999.999.999.999,99): "
                        "\"-10.000.000.000.000\"")},
        {{"--pagamento", "7", "--totale", "100", "--iva", "9999999999999999,99", "--data", "15/01/2024"},
         QStringLiteral("IVA fuori dai limiti gestiti (da -9.999.999.999.999,99 a 9.999.999.999.999,99): "
                        "\"9999999999999999,99\"")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.argomenti.join(QLatin1Char(' ')).toStdString());
        const EsitoComando e = esegui(c.argomenti);
        EXPECT_EQ(e.codice, 1);
        // Whatever reached standard output is shown if this check fails.
        EXPECT_TRUE(e.righe().isEmpty()) << e.uscita.toStdString();
        // Each message must match in full, including the quoted amount exactly as it was typed.
        EXPECT_EQ(e.righeErrori(), QStringList{c.errore});
    }

    // The installation folder is a subfolder that does not exist, and the fixture does not add its
    // own. Only the exit status and the presence of some error text are checked, not the wording.
    const EsitoComando senza = esegui({"--pagamento", "7", "--totale", "100", "--iva", "0", "--data", "15/01/2024",
                                "--installazione", cartella() + QStringLiteral("/manca")},
                               false);
    EXPECT_EQ(senza.codice, 1);
    EXPECT_TRUE(senza.righe().isEmpty());
    EXPECT_FALSE(senza.righeErrori().isEmpty());
}

// Exit status 2 is reserved for argument errors, and it is kept apart from the status 1 of refused
// calculations.
TEST_F(ComandoCalcolaScadenze, WrongUsageExitsWithTwoAndTheUsageLine) {
    // Each case breaks the usage in one way. They cover no arguments, and a missing start date.
    // Another gives both --data and --decorrenza. Others leave out a required option or give a
    // non-numeric code. Some amounts use a dot decimal or three decimals, while 1.234,56 is
    // accepted elsewhere. The dates include an impossible one and an ISO-formatted one. The rest
    // are a non-numeric bank, an unknown option, a stray word, and an option with no value.
    const QStringList casi[] = {
        {},
        {"--pagamento", "7", "--totale", "100", "--iva", "0"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--data", "15/01/2024", "--decorrenza", "15/01/2024"},
        {"--totale", "100", "--iva", "0", "--data", "15/01/2024"},
        {"--pagamento", "7", "--iva", "0", "--data", "15/01/2024"},
        {"--pagamento", "7", "--totale", "100", "--data", "15/01/2024"},
        {"--pagamento", "sette", "--totale", "100", "--iva", "0", "--data", "15/01/2024"},
        {"--pagamento", "7", "--totale", "100.50", "--iva", "0", "--data", "15/01/2024"},
        {"--pagamento", "7", "--totale", "100,005", "--iva", "0", "--data", "15/01/2024"},
        {"--pagamento", "7", "--totale", "100", "--iva", "x", "--data", "15/01/2024"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--data", "31/02/2024"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--decorrenza", "2024-01-15"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--data", "15/01/2024", "--ns-banca", "B"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--data", "15/01/2024", "--sconosciuta", "1"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--data", "15/01/2024", "avanzo"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--data"},
    };
    for (const QStringList &argomenti : casi) {
        SCOPED_TRACE(argomenti.join(QLatin1Char(' ')).toStdString());
        const EsitoComando e = esegui(argomenti);
        EXPECT_EQ(e.codice, 2);
        EXPECT_TRUE(e.righe().isEmpty());
        // ASSERT stops this case if the error stream is empty, because the next line calls last()
        // on the list.
        ASSERT_FALSE(e.righeErrori().isEmpty());
        // Only the final error line is checked, so earlier lines may say what went wrong without
        // affecting the test.
        EXPECT_TRUE(e.righeErrori().last().startsWith(QStringLiteral("Uso: quiral calcola-scadenze --pagamento CODICE")))
            << e.errori.toStdString();
    }
}

} // namespace
