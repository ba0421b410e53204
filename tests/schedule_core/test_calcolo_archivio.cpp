// The database side of the due-date calculator: the data module reads the
// payment terms from a company database built by the installation builder
// and hands them to the calculator; the calcola-scadenze command does the
// same for one user of an installation. The cases of the rules themselves
// run without a database (test_calcolo.cpp).

#include "CreaArchivio.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "Messaggi.h"
#include "Sql.h"
#include "StampaQt.h"
#include "TabX.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// ================================================================ calculator fixture

// The rule columns of one PAGAMENT row.
struct Termini {
    int decorrenza = 0, giorno = 0, rate = 1;
    double minimo = 0;
    int diff = 0, intervallo = 1;
    int mese1 = 0, tipo1 = 0, gg1 = 0;
    int mese2 = 0, tipo2 = 0, gg2 = 0;
    int mese3 = 0, tipo3 = 0, gg3 = 0;
    int ivaPrima = 0, soloIva = 0;
};

QDate data(const char *testo) {
    const auto d = formati::leggiData(QString::fromLatin1(testo));
    if (!d) throw std::invalid_argument(testo);
    return *d;
}

// "N;dd/mm/yyyy;amount", the form the command prints.
QStringList righe(const ArrayOfScadenze &scadenze) {
    QStringList r;
    for (const TScadenza &s : scadenze)
        r << QStringLiteral("%1;%2;%3")
                 .arg(s.NRata)
                 .arg(formati::data(s.DataScadenza), formati::importo(s.Importo, false));
    return r;
}

// Something in the array, to show that the calculator starts from empty.
ArrayOfScadenze sporco() {
    ArrayOfScadenze s(2);
    s[0].NRata = 9;
    s[1].Importo = Centesimi(500);
    return s;
}

// One installation, session and data module for the whole suite; every
// test inserts its own payment terms under a fresh code.
class Calcolo : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        ambiente = new Ambiente;
        ASSERT_TRUE(ambiente->dir.isValid());
        OpzioniCreaArchivio o;
        o.cartella = ambiente->dir.path();
        MessaggiRegistrati m;
        ASSERT_FALSE(CreaArchivio(o, m).isEmpty()) << m.testi().join(QLatin1Char('\n')).toStdString();
        ambiente->sessione = std::make_unique<TTabXForm>(ambiente->dir.path(), ambiente->messaggi);
        ambiente->sessione->SetUserPerNum(1);
        ASSERT_TRUE(ambiente->sessione->ApriArchivio()) << ambiente->messaggi.testi().join(QLatin1Char('\n')).toStdString();
        ambiente->dm = std::make_unique<TDataModuleQuiralF>(*ambiente->sessione, ambiente->messaggi);
    }
    static void TearDownTestSuite() {
        delete ambiente;
        ambiente = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ambiente && ambiente->dm); }

    static TDataModuleQuiralF &dm() { return *ambiente->dm; }

    // Stores the terms under a new code and returns it. A NULL start kind
    // is asked for with decorrenzaNulla.
    static int inserisci(const Termini &t, bool decorrenzaNulla = false) {
        const int codice = ++ambiente->ultimoCodice;
        test::esegui(
            ambiente->sessione->IBDatabase1,
            QStringLiteral(
                "INSERT INTO PAGAMENT (CODICE, DESCRIZIONE, DECORRENZA, GIORNODECORRENZA, NUMERORATE, VALOREMINIMORATA, "
                "DIFFGGRATA1DADECORR, INTERVALLOMESITRARATE, MESEESCLUSO1, TIPOESCLUSIONE1, GIORNOPOSTICIPO1, "
                "MESEESCLUSO2, TIPOESCLUSIONE2, GIORNOPOSTICIPO2, MESEESCLUSO3, TIPOESCLUSIONE3, GIORNOPOSTICIPO3, "
                "IVASUPRIMARATA, PRIMARATASOLOIVA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {codice, QStringLiteral("Prova %1").arg(codice), decorrenzaNulla ? QVariant() : QVariant(t.decorrenza),
             t.giorno, t.rate, t.minimo, t.diff, t.intervallo, t.mese1, t.tipo1, t.gg1, t.mese2, t.tipo2, t.gg2, t.mese3,
             t.tipo3, t.gg3, t.ivaPrima, t.soloIva});
        return codice;
    }

private:
    struct Ambiente {
        QTemporaryDir dir;
        MessaggiRegistrati messaggi;
        std::unique_ptr<TTabXForm> sessione;
        std::unique_ptr<TDataModuleQuiralF> dm;
        int ultimoCodice = 1000;
        ~Ambiente() {
            dm.reset();
            sessione.reset();
        }
    };
    static Ambiente *ambiente;
};
Calcolo::Ambiente *Calcolo::ambiente = nullptr;

// ================================================================ reading the terms

// A few cases that together set every rule column: the installments come
// out of the data module as the rules give them, in both its forms.
TEST_F(Calcolo, InstallmentsFromTheStoredTerms) {
    const struct {
        const char *nome;
        Termini termini;
        const char *documento;
        double totale, iva;
        QStringList attese;
    } casi[] = {
        {"FineMeseTreRate", {.decorrenza = 1, .rate = 3, .diff = 30}, "15/01/2024", 1000, 180,
         {"1;29/02/2024;333,34", "2;31/03/2024;333,33", "3;30/04/2024;333,33"}},
        {"MinimoRiduceLeRate", {.rate = 5, .minimo = 300}, "01/03/2024", 1000, 0,
         {"1;01/03/2024;333,34", "2;01/04/2024;333,33", "3;01/05/2024;333,33"}},
        {"IvaSuPrimaRata", {.rate = 3, .diff = 30, .ivaPrima = 1}, "31/01/2024", 1220, 220,
         {"1;29/02/2024;553,34", "2;29/03/2024;333,33", "3;29/04/2024;333,33"}},
        {"SoloIvaConResto", {.rate = 4, .intervallo = 2, .soloIva = 1}, "05/01/2024", 1100, 100,
         {"1;05/01/2024;100,01", "2;05/03/2024;333,33", "3;05/05/2024;333,33", "4;05/07/2024;333,33"}},
        {"GiornoFisso", {.decorrenza = 2, .giorno = 15, .diff = 30}, "20/03/2024", 10, 0, {"1;15/04/2024;10,00"}},
        {"TreEsclusioniInCatena",
         {.diff = 30, .mese1 = 7, .tipo1 = 2, .gg1 = 31, .mese2 = 7, .tipo2 = 1, .gg2 = 15, .mese3 = 8, .tipo3 = 0},
         "10/06/2024", 100, 0, {"1;15/09/2024;100,00"}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        const int codice = inserisci(c.termini);
        const Centesimi totale(std::llround(c.totale * 100)), iva(std::llround(c.iva * 100));
        const QDate decorrenza = dm().CalcolaDecorrenzaPagamento(codice, data(c.documento));
        ArrayOfScadenze s = sporco();
        dm().CalcolaScadenze(codice, 4, totale, iva, decorrenza, s);
        EXPECT_EQ(righe(s), c.attese);
        for (const TScadenza &x : s) EXPECT_EQ(x.CodiceNsBanca, 4);

        // From the document date, the light form gives the same installments
        // with no bank.
        ArrayOfScadenze l = sporco();
        dm().CalcolaScadenzeLight(codice, l, data(c.documento), totale, iva);
        EXPECT_EQ(righe(l), c.attese);
        for (const TScadenza &x : l) EXPECT_EQ(x.CodiceNsBanca, 0);
    }
}

TEST_F(Calcolo, NullStartKindIsTheDocumentDate) {
    const int codice = inserisci({.decorrenza = 1}, true);
    EXPECT_EQ(dm().CalcolaDecorrenzaPagamento(codice, data("17/05/2024")), data("17/05/2024"));
}

TEST_F(Calcolo, UnknownTermsAreNamedInTheErrorAndGiveNoStartDate) {
    for (int codice : {987654, 0, -7}) {
        ArrayOfScadenze s = sporco();
        try {
            dm().CalcolaScadenze(codice, 0, Centesimi(10000), Centesimi(2200), data("15/01/2024"), s);
            ADD_FAILURE() << codice;
        } catch (const Errore &e) {
            EXPECT_EQ(e.testo(), QStringLiteral("Pagamento %1 non riconosciuto").arg(codice));
        }
        EXPECT_TRUE(s.empty());
        EXPECT_FALSE(dm().CalcolaDecorrenzaPagamento(codice, data("15/01/2024")).isValid());

        // The light form raises nothing for unknown terms: it just finds none.
        ArrayOfScadenze l = sporco();
        EXPECT_NO_THROW(dm().CalcolaScadenzeLight(codice, l, data("15/01/2024"), Centesimi(10000), Centesimi(2200)));
        EXPECT_TRUE(l.empty());
    }
}

// A failure of the rules reaches the caller of either form with its text
// and leaves the array empty; an unknown start kind is no failure of the
// light form.
TEST_F(Calcolo, FailuresLeaveNoInstallments) {
    const int giorno31 = inserisci({.decorrenza = 2, .giorno = 31});
    const int soloIva = inserisci({.rate = 1, .soloIva = 1});
    const int tipoIgnoto = inserisci({.decorrenza = 3});

    ArrayOfScadenze s = sporco();
    EXPECT_THROW(dm().CalcolaDecorrenzaPagamento(giorno31, data("15/04/2024")), Errore);
    try {
        dm().CalcolaScadenzeLight(giorno31, s, data("15/04/2024"), Centesimi(10000), Centesimi());
        ADD_FAILURE();
    } catch (const Errore &e) {
        EXPECT_EQ(e.testo(), QStringLiteral("Data non valida: 31/04/2024"));
    }
    EXPECT_TRUE(s.empty());

    s = sporco();
    EXPECT_THROW(dm().CalcolaScadenze(soloIva, 0, Centesimi(10000), Centesimi(), data("15/04/2024"), s), Errore);
    EXPECT_TRUE(s.empty());
    s = sporco();
    EXPECT_THROW(dm().CalcolaScadenzeLight(soloIva, s, data("15/04/2024"), Centesimi(10000), Centesimi()), Errore);
    EXPECT_TRUE(s.empty());

    s = sporco();
    EXPECT_FALSE(dm().CalcolaDecorrenzaPagamento(tipoIgnoto, data("15/04/2024")).isValid());
    EXPECT_NO_THROW(dm().CalcolaScadenzeLight(tipoIgnoto, s, data("15/04/2024"), Centesimi(10000), Centesimi()));
    EXPECT_TRUE(s.empty());
}

// ================================================================ the command

// The quiral program built with this test: QUIRAL_BIN, or bin/quiral of the
// build tree the test runs from.
QString programmaQuiral() {
    if (qEnvironmentVariableIsSet("QUIRAL_BIN")) return qEnvironmentVariable("QUIRAL_BIN");
    const QFileInfo test(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    return test.absolutePath() + QStringLiteral("/../../bin/quiral");
}

struct Esito {
    int codice;
    QStringList uscita, errori;
};

class ComandoCalcolaScadenze : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char nome[] = "test_calcolo";
            static char *argv[] = {nome, nullptr};
            app = new QCoreApplication(argc, argv);
        }
        dir = new QTemporaryDir;
        OpzioniCreaArchivio o;
        o.cartella = dir->path();
        MessaggiRegistrati m;
        const QString archivio = CreaArchivio(o, m);
        ASSERT_FALSE(archivio.isEmpty()) << m.testi().join(QLatin1Char('\n')).toStdString();
        // Embedded Firebird lets one process at a time open the file: the
        // rows are written and the attachment closed before quiral runs.
        db::Connection c;
        c.attach(archivio, QStringLiteral("SYSDBA"), passwordAmministratore(dir->path()));
        const QString sql = QStringLiteral(
            "INSERT INTO PAGAMENT (CODICE, DESCRIZIONE, DECORRENZA, GIORNODECORRENZA, NUMERORATE, "
            "DIFFGGRATA1DADECORR, INTERVALLOMESITRARATE, MESEESCLUSO1, TIPOESCLUSIONE1, GIORNOPOSTICIPO1, "
            "IVASUPRIMARATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const QVariantList pagamenti[] = {
            {7, QStringLiteral("RiBa 30/60/90 FM"), 1, 0, 3, 30, 1, 0, 0, 0, 0},
            {8, QStringLiteral("Giorno 31"), 2, 31, 1, 0, 1, 0, 0, 0, 0},
            {9, QStringLiteral("Decorrenza sconosciuta"), 5, 0, 1, 0, 1, 0, 0, 0, 0},
            {10, QStringLiteral("Agosto al 10/09, IVA sulla prima"), 0, 0, 2, 30, 1, 8, 1, 10, 1},
        };
        for (const QVariantList &r : pagamenti) test::esegui(c, sql, r);
        c.detach();
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    static Esito esegui(QStringList argomenti, bool conInstallazione = true) {
        if (conInstallazione) argomenti << QStringLiteral("--installazione") << dir->path();
        QProcess p;
        p.start(programmaQuiral(), QStringList{QStringLiteral("calcola-scadenze")} + argomenti);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return {-1, {}, {QStringLiteral("quiral non ha terminato: ") + p.errorString()}};
        }
        const auto righeTesto = [](const QByteArray &b) {
            return QString::fromUtf8(b).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, righeTesto(p.readAllStandardOutput()),
                righeTesto(p.readAllStandardError())};
    }

    void SetUp() override {
        ASSERT_TRUE(QFileInfo(programmaQuiral()).isExecutable())
            << "quiral non trovato in " << programmaQuiral().toStdString() << " (QUIRAL_BIN)";
    }

    static QCoreApplication *app;
    static QTemporaryDir *dir;
};
QCoreApplication *ComandoCalcolaScadenze::app = nullptr;
QTemporaryDir *ComandoCalcolaScadenze::dir = nullptr;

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
        SCOPED_TRACE(c.argomenti.join(QLatin1Char(' ')).toStdString());
        const Esito e = esegui(c.argomenti);
        EXPECT_EQ(e.codice, 0) << e.errori.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(e.uscita, c.attese);
        EXPECT_TRUE(e.errori.isEmpty()) << e.errori.join(QLatin1Char('\n')).toStdString();
    }
}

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
        const Esito e = esegui(c.argomenti);
        EXPECT_EQ(e.codice, 1);
        EXPECT_TRUE(e.uscita.isEmpty()) << e.uscita.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(e.errori, QStringList{c.errore});
    }

    const Esito senza = esegui({"--pagamento", "7", "--totale", "100", "--iva", "0", "--data", "15/01/2024",
                                "--installazione", dir->path() + QStringLiteral("/manca")},
                               false);
    EXPECT_EQ(senza.codice, 1);
    EXPECT_TRUE(senza.uscita.isEmpty());
    EXPECT_FALSE(senza.errori.isEmpty());
}

TEST_F(ComandoCalcolaScadenze, WrongUsageExitsWithTwoAndTheUsageLine) {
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
        const Esito e = esegui(argomenti);
        EXPECT_EQ(e.codice, 2);
        EXPECT_TRUE(e.uscita.isEmpty());
        ASSERT_FALSE(e.errori.isEmpty());
        EXPECT_TRUE(e.errori.last().startsWith(QStringLiteral("Uso: quiral calcola-scadenze --pagamento CODICE")))
            << e.errori.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
