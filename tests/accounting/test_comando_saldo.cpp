// quiral saldo-conto, run as an office script runs it.

#include "SessioneContabile.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;

// codice stays -1 when the process did not end normally.
struct Esito {
    int codice = -1;
    QString uscita, errori;
};

// Builds, once per test, the chart plus a cash sottoconto whose description contains the output
// separator, four single-line entries and one closing. Each case then runs the command as a
// separate process.
class ComandoSaldo : public ::testing::Test {
protected:
    void SetUp() override {
        test::PianoDeiConti(archivio);
        // The semicolon in this description is there to test quoting in the output.
        archivio.esegui(QStringLiteral("INSERT INTO PCONTI (CODICE, DESCRIZIONE, TIPO) VALUES ('05001000002', 'Cassa; contanti', 3)"));
        // Entry 1 falls before the closing. Entries 2 and 3 move the bank after it, 1000,00 in
        // debit and 300,00 in credit, and entry 4 moves the cash account.
        const std::tuple<int, const char *, const char *, const char *, const char *> righe[] = {
            {1, "2023-06-30", "05001000001", "D", "500.00"}, {2, "2024-01-10", "05001000001", "D", "1000.00"},
            {3, "2024-02-10", "05001000001", "A", "300.00"}, {4, "2024-03-10", "05001000002", "D", "25.50"}};
        for (const auto &[codice, data, conto, segno, importo] : righe) {
            archivio.esegui(QStringLiteral("INSERT INTO PNOTA (CODICEINTERNO, DATAREGISTRAZIONE, NREGISTRAZIONE) VALUES (?, ?, 1)"),
                            {codice, QString::fromLatin1(data)});
            archivio.esegui(QStringLiteral("INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, CONTO, DAREAVERE, IMPORTOTOTALE) "
                                           "VALUES (?, 1, ?, ?, ?)"),
                            {codice, QString::fromLatin1(conto), QString::fromLatin1(segno), QString::fromLatin1(importo)});
        }
        // With this closing, balances start on 01/01/2024 unless --al reaches back before it.
        archivio.esegui(QStringLiteral("INSERT INTO LOGCHIUAPECONT (DATACHIUSURA) VALUES ('2023-12-31')"));
    }

    // The test's own attachment is closed first: an embedded database opens
    // in one process only.
    Esito esegui(QStringList argomenti) {
        // Every call closes the attachment again, so the fixture reads nothing from the database
        // after the first command has run.
        archivio.chiudi();
        argomenti << QStringLiteral("--installazione") << archivio.cartella();
        QProcess p;
        p.start(QStringLiteral(QUIRAL_ESEGUIBILE), QStringList{QStringLiteral("saldo-conto")} + argomenti);
        // Waits up to 120 seconds. On a timeout the output so far is still read.
        EXPECT_TRUE(p.waitForFinished(120000));
        Esito e;
        e.codice = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        e.uscita = QString::fromUtf8(p.readAllStandardOutput());
        e.errori = QString::fromUtf8(p.readAllStandardError());
        return e;
    }

    ArchivioDitta archivio;
};

const QString kIntestazione = QStringLiteral("CONTO;DESCRIZIONE;DAL;AL;DARE;AVERE;SALDO;SEGNO\n");

TEST_F(ComandoSaldo, TheBalanceOfAnAccountSinceTheLatestClosing) {
    // The dotted code 5.1.1 expands to 05001000001. After the closing: 1000,00 debit, 300,00
    // credit, a balance of 700,00, carried on side A by default.
    Esito e = esegui({QStringLiteral("5.1.1")});
    EXPECT_EQ(e.codice, 0) << e.errori.toStdString();
    EXPECT_EQ(e.uscita, kIntestazione + QStringLiteral("05001000001;Banca d'Italia c/c;01/01/2024;31/12/2100;1000,00;300,00;700,00;A\n"));

    // Up to a date before the closing; a description with the separator is quoted.
    e = esegui({QStringLiteral("--al"), QStringLiteral("31/12/2023"), QStringLiteral("05001000001")});
    // No closing lies strictly before 31/12/2023, so the period starts on 01/01/1900 and only
    // entry 1, 500,00, counts.
    EXPECT_EQ(e.uscita, kIntestazione + QStringLiteral("05001000001;Banca d'Italia c/c;01/01/1900;31/12/2023;500,00;0,00;500,00;A\n"));
    e = esegui({QStringLiteral("5.1.2")});
    EXPECT_EQ(e.uscita, kIntestazione + QStringLiteral("05001000002;\"Cassa; contanti\";01/01/2024;31/12/2100;25,50;0,00;25,50;A\n"));
    e = esegui({QStringLiteral("30001000001")});
    // An account with no entries gives zeros and an empty side field.
    EXPECT_EQ(e.uscita, kIntestazione + QStringLiteral("30001000001;Merci c/vendite;01/01/2024;31/12/2100;0,00;0,00;0,00;\n"));
}

// Code 1 means the account was refused and code 2 means wrong usage. In both cases standard output
// stays empty and the message goes to standard error.
TEST_F(ComandoSaldo, RefusalsAndWrongUsage) {
    struct Caso {
        QStringList argomenti;
        int codice;
        const char *errore;
    } casi[] = {
        {{QStringLiteral("7.1.1")}, 1, "Il conto \"7.1.1\" non esiste nel piano dei conti"},
        {{QStringLiteral("4.1")}, 1, "Il conto \"4.1\" (04001******) non è un sottoconto: indicare un sottoconto"},
        {{}, 2, "Manca il conto"},
        {{QStringLiteral("5.1.1"), QStringLiteral("5.1.2")}, 2, "Argomento non previsto: \"5.1.2\""},
        {{QStringLiteral("5.1.1"), QStringLiteral("--al"), QStringLiteral("31/02/2024")}, 2, "Data non valida: \"31/02/2024\""},
        {{QStringLiteral("5.1.1"), QStringLiteral("--dal"), QStringLiteral("01/01/2024")}, 2, ""},
    };
    for (const Caso &c : casi) {
        const Esito e = esegui(c.argomenti);
        EXPECT_EQ(e.codice, c.codice) << c.argomenti.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(e.uscita.isEmpty()) << e.uscita.toStdString();
        // The --dal case has an empty expected message, so only its exit code and its empty output
        // are checked.
        EXPECT_TRUE(e.errori.startsWith(QString::fromUtf8(c.errore))) << e.errori.toStdString();
    }
    const Esito aiuto = esegui({QStringLiteral("--help")});
    EXPECT_EQ(aiuto.codice, 0);
    // --help prints the usage on standard output and exits 0.
    EXPECT_TRUE(aiuto.uscita.startsWith(QStringLiteral("Uso: quiral saldo-conto CONTO"))) << aiuto.uscita.toStdString();
}

} // namespace
