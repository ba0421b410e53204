// The database side of the due-date calculator: the data module reads the
// payment terms from a company database built by the installation builder
// and hands them to the calculator. The cases of the rules themselves run
// without a database (test_calcolo.cpp), the calcola-scadenze command in
// test_comando_calcola_scadenze.cpp.

#include "DMQuiralF.h"
#include "Errore.h"
#include "Installazione.h"
#include "Sessione.h"
#include "StampaQt.h"
#include "Termini.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// ================================================================ calculator fixture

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
        installazione_ = std::make_unique<test::Installazione>();
        finestra_ = std::make_unique<test::Sessione>(installazione_->cartella());
    }
    static void TearDownTestSuite() {
        finestra_.reset();
        installazione_.reset();
    }
    void SetUp() override { ASSERT_TRUE(finestra_); }

    static TDataModuleQuiralF &dm() { return *finestra_->dm; }

    // Stores the terms under a new code and returns it. A NULL start kind
    // is asked for with decorrenzaNulla.
    static int inserisci(const Termini &t, bool decorrenzaNulla = false) {
        const int codice = ++ultimoCodice_;
        finestra_->esegui(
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
    static inline std::unique_ptr<test::Installazione> installazione_;
    static inline std::unique_ptr<test::Sessione> finestra_;
    static inline int ultimoCodice_ = 1000;
};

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

} // namespace
