// The due-date calculator and the rounding helper, as pure functions: every
// case runs on payment terms built in memory, with no database.

#include "Arrotonda.h"
#include "CalcoloScadenze.h"
#include "Errore.h"
#include "Formati.h"
#include "Termini.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Lets googletest print a Centesimi in failure messages as the text formati::importo gives,
// instead of its raw bytes.
void PrintTo(Centesimi c, std::ostream *os) { *os << formati::importo(c).toStdString(); }

namespace {

// ================================================================ rounding

struct CasoArrotonda {
    // The input, which may already carry binary error, as 0.1 + 0.2 does.
    double valore;
    // Digits kept after the point; a negative count rounds to the left of it, so -1 gives tens
    // (155 to 160) and -2 hundreds (1249 to 1200).
    int decimali;
    // Written as a decimal literal, so it is the double nearest to the correctly rounded text.
    double atteso;
};

// The case's name: the value, to enough digits to tell the cases apart, and
// the decimals.
void PrintTo(const CasoArrotonda &c, std::ostream *os) {
    *os << std::setprecision(12) << c.valore << " a " << c.decimali << " decimali";
}

// Empty fixture: each CasoArrotonda in the instantiation below becomes its own test, named through
// the PrintTo above.
class Arrotondamento : public ::testing::TestWithParam<CasoArrotonda> {};

// The result is compared exactly: it must be the double nearest to the
// rounded decimal text, which is what the literal on the right is.
TEST_P(Arrotondamento, HalvesAwayFromZeroWithTheBias) {
    const CasoArrotonda &c = GetParam();
    const double r = Arrotonda(c.valore, c.decimali);
    EXPECT_EQ(r, c.atteso) << c.valore << " con " << c.decimali << " decimali";
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so only this check enforces the "zero keeps no sign"
    // cases: rounding -0.001 to two decimals must give +0.0, not -0.0.
    EXPECT_EQ(std::signbit(r), std::signbit(c.atteso)) << "segno di " << r;
}

// Cases such as 1.005 are stored as a double slightly below the half, yet must still round up to
// 1.01; -0.005 to two decimals must give -0.01, not zero.
INSTANTIATE_TEST_SUITE_P(Casi, Arrotondamento,
                         ::testing::Values(CasoArrotonda{2.345, 2, 2.35},
                                           // a hair below the half, within the bias: up
                                           CasoArrotonda{2.3449999995, 2, 2.35},
                                           // clearly below the half: down
                                           CasoArrotonda{2.3449, 2, 2.34}, CasoArrotonda{2.344999, 2, 2.34},
                                           CasoArrotonda{-2.345, 2, -2.35}, CasoArrotonda{-2.3449999995, 2, -2.35},
                                           CasoArrotonda{-2.3449, 2, -2.34},
                                           // binary values just below their decimal half
                                           CasoArrotonda{1.005, 2, 1.01}, CasoArrotonda{0.285, 2, 0.29},
                                           CasoArrotonda{1.115, 2, 1.12}, CasoArrotonda{-1.005, 2, -1.01},
                                           CasoArrotonda{0.1 + 0.2, 1, 0.3}, CasoArrotonda{1000.0 / 3.0, 2, 333.33},
                                           CasoArrotonda{2000.0 / 3.0, 2, 666.67},
                                           CasoArrotonda{1234567.125, 2, 1234567.13},
                                           // no decimals
                                           CasoArrotonda{2.5, 0, 3.0}, CasoArrotonda{-2.5, 0, -3.0},
                                           CasoArrotonda{2.4999, 0, 2.0}, CasoArrotonda{0.49999, 0, 0.0},
                                           // more decimals than cents
                                           CasoArrotonda{1.23455, 4, 1.2346}, CasoArrotonda{0.000049, 4, 0.0},
                                           CasoArrotonda{0.00005, 4, 0.0001},
                                           // tens and hundreds
                                           CasoArrotonda{155.0, -1, 160.0}, CasoArrotonda{-155.0, -1, -160.0},
                                           CasoArrotonda{1249.0, -2, 1200.0},
                                           // zero keeps no sign
                                           CasoArrotonda{0.0, 2, 0.0}, CasoArrotonda{-0.0, 2, 0.0},
                                           CasoArrotonda{-0.001, 2, 0.0}, CasoArrotonda{-0.004999, 2, 0.0},
                                           CasoArrotonda{-0.005, 2, -0.01}));

// ================================================================ terms and helpers

constexpr int kCodice = 1001;

// Copies the in-memory terms into a TPagamento under the fixed code kCodice, so error texts with
// %1 can be checked against 1001.
TPagamento pagamento(const Termini &t) {
    TPagamento p;
    p.Codice = kCodice;
    p.Descrizione = QStringLiteral("Prova");
    // The start kind and day are narrowed to the qint16 fields of TPagamento.
    p.Decorrenza = static_cast<qint16>(t.decorrenza);
    p.GiornoDecorrenza = static_cast<qint16>(t.giorno);
    p.NumeroRate = t.rate;
    // The minimum is given in euros and stored in cents, rounded to the nearest: 0.20 becomes 20.
    p.ValoreMinimoRata = Centesimi(std::llround(t.minimo * 100));
    p.DiffGGRata1DaDecorr = t.diff;
    p.IntervalloMesiTraRate = t.intervallo;
    p.MeseEscluso1 = t.mese1;
    p.TipoEsclusione1 = t.tipo1;
    p.GiornoPosticipo1 = t.gg1;
    p.MeseEscluso2 = t.mese2;
    p.TipoEsclusione2 = t.tipo2;
    p.GiornoPosticipo2 = t.gg2;
    p.MeseEscluso3 = t.mese3;
    p.TipoEsclusione3 = t.tipo3;
    p.GiornoPosticipo3 = t.gg3;
    // Both flags are true only for exactly 1; any other value, 2 included, counts as false.
    p.IvaSuPrimaRata = t.ivaPrima == 1;
    p.PrimaRataSoloIva = t.soloIva == 1;
    return p;
}

// The tables write amounts as euros; every one of them is a whole number
// of cents.
Centesimi euro(double valore) { return Centesimi(std::llround(valore * 100)); }

// ================================================================ installments

struct CasoCalcolo {
    // Shown by SCOPED_TRACE, so a failure names its case.
    const char *nome;
    Termini termini;
    const char *documento;  // the start date comes from it and the terms
    const char *decorrenza; // or is given (documento null)
    // In euros, turned into cents by euro() before the call.
    double totale, iva;
    // One row per installment, as number, due date and amount joined by semicolons with a decimal
    // comma, compared with what righe makes of the result.
    QStringList attese;
};

// Amounts split so that every installment after the first gets the rounded share and the first
// takes the rest: 100 in three is 33,33 twice and 33,34 first, while 0,05 in three rounds the
// share up to 0,02 and leaves 0,01 for the first. A minimum cuts the count: 1000 with 300 gives
// three.
const CasoCalcolo kCasiCalcolo[] = {
    // ---- the worked examples
    {"FineMeseTreRate", {.decorrenza = 1, .rate = 3, .diff = 30}, "15/01/2024", nullptr, 1000, 180,
     {"1;29/02/2024;333,34", "2;31/03/2024;333,33", "3;30/04/2024;333,33"}},
    // The fourth follows from the kept 30/04, not from the moved 10/05.
    {"EsclusioneNonSiAccumula", {.decorrenza = 1, .rate = 4, .diff = 30, .mese1 = 4, .tipo1 = 1, .gg1 = 10},
     "15/01/2024", nullptr, 1000, 180,
     {"1;29/02/2024;250,00", "2;31/03/2024;250,00", "3;10/05/2024;250,00", "4;31/05/2024;250,00"}},
    {"PrimaRataSoloIva", {.rate = 3, .diff = 30, .soloIva = 1}, "10/06/2024", nullptr, 1220, 220,
     {"1;10/07/2024;220,00", "2;10/08/2024;500,00", "3;10/09/2024;500,00"}},
    {"MinimoRiduceLeRate", {.rate = 5, .minimo = 300}, "01/03/2024", nullptr, 1000, 0,
     {"1;01/03/2024;333,34", "2;01/04/2024;333,33", "3;01/05/2024;333,33"}},

    // ---- count, VAT and remainder
    {"ZeroRateUnaSola", {.rate = 0, .diff = 60}, "05/05/2024", nullptr, 1000, 180, {"1;05/07/2024;1000,00"}},
    {"TotaleSottoIlMinimo", {.rate = 3, .minimo = 500, .diff = 30}, "10/10/2024", nullptr, 400, 0,
     {"1;10/11/2024;400,00"}},
    {"TotaleUgualeAlMinimo", {.rate = 4, .minimo = 250}, "10/10/2024", nullptr, 1000, 0,
     {"1;10/10/2024;250,00", "2;10/11/2024;250,00", "3;10/12/2024;250,00", "4;10/01/2025;250,00"}},
    {"IvaSuPrimaRata", {.rate = 3, .diff = 30, .ivaPrima = 1}, "31/01/2024", nullptr, 1220, 220,
     {"1;29/02/2024;553,34", "2;29/03/2024;333,33", "3;29/04/2024;333,33"}},
    {"SoloIvaConResto", {.rate = 4, .intervallo = 2, .soloIva = 1}, "05/01/2024", nullptr, 1100, 100,
     {"1;05/01/2024;100,01", "2;05/03/2024;333,33", "3;05/05/2024;333,33", "4;05/07/2024;333,33"}},
    {"CentoInTre", {.rate = 3, .diff = 30, .intervallo = 0}, "15/01/2024", nullptr, 100, 0,
     {"1;15/02/2024;33,34", "2;15/02/2024;33,33", "3;15/02/2024;33,33"}},
    {"RestoNegativoInCentesimi", {.rate = 3}, "01/01/2024", nullptr, 0.05, 0,
     {"1;01/01/2024;0,01", "2;01/02/2024;0,02", "3;01/03/2024;0,02"}},
    {"TotaleNegativo", {.rate = 3}, "01/12/2024", nullptr, -100, 0,
     {"1;01/12/2024;-33,34", "2;01/01/2025;-33,33", "3;01/02/2025;-33,33"}},
    {"NegativoSottoIlMinimo", {.rate = 3, .minimo = 500}, "01/12/2024", nullptr, -100, 0, {"1;01/12/2024;-100,00"}},

    // ---- first date and end of month
    {"PrimaRataAllaDecorrenza", {.decorrenza = 1, .rate = 2}, "10/02/2024", nullptr, 100, 0,
     {"1;29/02/2024;50,00", "2;31/03/2024;50,00"}},
    {"QuarantacinqueGiorni", {.rate = 3, .diff = 45}, "31/01/2024", nullptr, 90, 0,
     {"1;16/03/2024;30,00", "2;16/04/2024;30,00", "3;16/05/2024;30,00"}},
    {"TrentaGiorniSenzaFineMese", {.rate = 2, .diff = 30}, "31/01/2024", nullptr, 100, 0,
     {"1;29/02/2024;50,00", "2;29/03/2024;50,00"}},
    {"FineMeseConGiorniAllineato", {.decorrenza = 1, .diff = 45}, "10/01/2024", nullptr, 100, 0,
     {"1;31/03/2024;100,00"}},
    {"GiornoZeroFineMeseSenzaAllineamento", {.decorrenza = 2, .rate = 3, .diff = 30}, "15/01/2024", nullptr, 90, 0,
     {"1;29/02/2024;30,00", "2;29/03/2024;30,00", "3;29/04/2024;30,00"}},
    {"GiornoNegativoFineMese", {.decorrenza = 2, .giorno = -5, .diff = 30}, "15/01/2024", nullptr, 90, 0,
     {"1;29/02/2024;90,00"}},
    {"GiornoFisso", {.decorrenza = 2, .giorno = 15, .diff = 30}, "20/03/2024", nullptr, 10, 0, {"1;15/04/2024;10,00"}},
    {"DecorrenzaDataNonFineMese", {.decorrenza = 1, .rate = 2, .diff = 30}, nullptr, "15/01/2024", 10, 0,
     {"1;15/02/2024;5,00", "2;15/03/2024;5,00"}},
    {"GiorniNegativiComeMesi", {.diff = -45}, "15/03/2024", nullptr, 10, 0, {"1;15/02/2024;10,00"}},
    {"FineAnno", {.decorrenza = 1, .rate = 3, .diff = 60}, "10/11/2024", nullptr, 300, 0,
     {"1;31/01/2025;100,00", "2;28/02/2025;100,00", "3;31/03/2025;100,00"}},
    {"DodiciRateFineMese", {.decorrenza = 1, .rate = 12, .diff = 30}, "05/02/2023", nullptr, 1200, 0,
     {"1;31/03/2023;100,00", "2;30/04/2023;100,00", "3;31/05/2023;100,00", "4;30/06/2023;100,00",
      "5;31/07/2023;100,00", "6;31/08/2023;100,00", "7;30/09/2023;100,00", "8;31/10/2023;100,00",
      "9;30/11/2023;100,00", "10;31/12/2023;100,00", "11;31/01/2024;100,00", "12;29/02/2024;100,00"}},
    {"AnnoBisestile", {.rate = 2, .diff = 360, .intervallo = 12}, "29/02/2024", nullptr, 200, 0,
     {"1;28/02/2025;100,00", "2;28/02/2026;100,00"}},

    // ---- excluded months
    {"EsclusioneTipo0FineMese", {.decorrenza = 1, .diff = 30, .mese1 = 2, .tipo1 = 0}, "15/01/2023", nullptr, 100, 0,
     {"1;31/03/2023;100,00"}},
    {"EsclusioneTipo0GiornoFisso", {.diff = 30, .mese1 = 2, .tipo1 = 0}, "28/01/2023", nullptr, 100, 0,
     {"1;28/03/2023;100,00"}},
    // The month-end move follows the start date, whatever its kind.
    {"EsclusioneTipo0DecorrenzaTipo2FineMese", {.decorrenza = 2, .diff = 30, .mese1 = 2, .tipo1 = 0}, "10/01/2023",
     nullptr, 100, 0, {"1;31/03/2023;100,00"}},
    {"LuglioVersoSettembre", {.diff = 30, .mese1 = 7, .tipo1 = 1, .gg1 = 10, .mese2 = 8, .tipo2 = 0}, "15/06/2024",
     nullptr, 100, 0, {"1;10/09/2024;100,00"}},
    {"DicembreVersoGennaio", {.diff = 30, .mese1 = 12, .tipo1 = 1, .gg1 = 5}, "15/11/2024", nullptr, 100, 0,
     {"1;05/01/2025;100,00"}},
    {"EsclusioneStessoMese", {.diff = 30, .mese1 = 8, .tipo1 = 2, .gg1 = 31}, "20/07/2024", nullptr, 100, 0,
     {"1;31/08/2024;100,00"}},
    {"SecondaEsclusioneNonTornaAllaPrima", {.diff = 30, .mese1 = 9, .tipo1 = 0, .mese2 = 8, .tipo2 = 0}, "15/07/2024",
     nullptr, 100, 0, {"1;15/09/2024;100,00"}},
    {"TreEsclusioniInCatena",
     {.diff = 30, .mese1 = 7, .tipo1 = 2, .gg1 = 31, .mese2 = 7, .tipo2 = 1, .gg2 = 15, .mese3 = 8, .tipo3 = 0},
     "10/06/2024", nullptr, 100, 0, {"1;15/09/2024;100,00"}},
    {"MeseFuoriIntervalloETipoIgnoto",
     {.diff = 30, .mese1 = 13, .tipo1 = 0, .mese2 = 8, .tipo2 = 5, .gg2 = 3, .mese3 = 0, .tipo3 = 2, .gg3 = 1},
     "15/07/2024", nullptr, 100, 0, {"1;15/08/2024;100,00"}},
    {"IntervalloZeroConEsclusione", {.rate = 2, .diff = 30, .intervallo = 0, .mese1 = 2, .tipo1 = 2, .gg1 = 20},
     "15/01/2024", nullptr, 100, 0, {"1;20/02/2024;50,00", "2;20/02/2024;50,00"}},
    // A total that is exactly the minimum times the number keeps the number.
    {"MinimoEsattoNonRiduce", {.rate = 3, .minimo = 0.20}, "01/03/2024", nullptr, 0.60, 0,
     {"1;01/03/2024;0,20", "2;01/04/2024;0,20", "3;01/05/2024;0,20"}},
    {"AgostoEsclusoRiBa306090",
     {.decorrenza = 1, .rate = 3, .diff = 30, .mese1 = 8, .tipo1 = 1, .gg1 = 10}, "20/06/2024", nullptr, 1500, 0,
     {"1;31/07/2024;500,00", "2;10/09/2024;500,00", "3;30/09/2024;500,00"}},
};

// All cases share this one test, so each row of kCasiCalcolo is checked in turn under its own
// trace.
TEST(Calcolo, EveryCaseGivesItsInstallments) {
    for (const CasoCalcolo &c : kCasiCalcolo) {
        SCOPED_TRACE(c.nome);
        const TPagamento p = pagamento(c.termini);
        // With a document date the start date goes through the terms, as calcolo::Decorrenza
        // computes it; otherwise the given date is used as it stands.
        const QDate decorrenza = c.documento ? calcolo::Decorrenza(p, data(c.documento)) : data(c.decorrenza);
        // An ASSERT returns from the whole test, so an invalid start date stops the remaining
        // cases as well.
        ASSERT_TRUE(decorrenza.isValid());
        // Bank code 4 is passed here so the loop below can check it reached every installment.
        const ArrayOfScadenze s = calcolo::Scadenze(p, 4, euro(c.totale), euro(c.iva), decorrenza);
        EXPECT_EQ(righe(s), c.attese);

        // The amounts add up to the total; everything but number, date,
        // amount and our bank stays empty.
        Centesimi somma;
        for (size_t i = 0; i < s.size(); ++i) {
            somma += s[i].Importo;
            // Installments are numbered from 1 in array order.
            EXPECT_EQ(s[i].NRata, static_cast<qint16>(i + 1));
            EXPECT_EQ(s[i].CodiceNsBanca, 4);
            EXPECT_EQ(s[i].CodiceInterno, 0);
            EXPECT_EQ(s[i].Pagato, 0);
            EXPECT_FALSE(s[i].EmessaRichPagamento || s[i].Contabilizzato || s[i].Contabilizzato_Ins ||
                         s[i].Contabilizzato_PagIns);
            // The four IDs are checked together by their sum.
            EXPECT_EQ(s[i].ID_Contabilizzato + s[i].ID_Contabilizzato_Ins + s[i].ID_Contabilizzato_PagIns +
                          s[i].ID_Giro_Effetto_A_Banca,
                      0);
            EXPECT_TRUE(s[i].Note.isEmpty());
        }
        // The installments must add up to the total to the cent, so the split neither loses nor
        // makes money.
        EXPECT_EQ(somma, euro(c.totale));
    }
}

// ================================================================ start date

struct CasoDecorrenza {
    const char *nome;
    int decorrenza, giorno;
    // Passed to Decorrenza as a default QDate, which is invalid.
    const char *documento; // null: no document date
    // Null means the result must be an invalid QDate.
    const char *attesa;    // null: no start date
};

// Kind 0 keeps the document date, 1 moves to the month end, 2 sets a day of the same month, where
// 0 or a negative day means the month end; any other kind, and a missing document date, give no
// start date. The day can fall before the document date: 25/02 with day 10 gives 10/02.
const CasoDecorrenza kCasiDecorrenza[] = {
    {"DataDocumento", 0, 0, "31/01/2024", "31/01/2024"},
    {"FineMeseBisestile", 1, 0, "15/02/2024", "29/02/2024"},
    {"FineMeseFebbraio", 1, 0, "01/02/2023", "28/02/2023"},
    {"FineMeseDicembre", 1, 0, "31/12/2024", "31/12/2024"},
    {"GiornoDelMese", 2, 10, "25/02/2024", "10/02/2024"},
    {"GiornoVentinoveBisestile", 2, 29, "01/02/2024", "29/02/2024"},
    {"GiornoZero", 2, 0, "15/04/2024", "30/04/2024"},
    {"GiornoNegativo", 2, -1, "15/02/2023", "28/02/2023"},
    {"TipoSconosciuto", 3, 0, "15/02/2023", nullptr},
    {"TipoNegativo", -1, 0, "15/02/2023", nullptr},
    {"SenzaDataDocumento", 1, 0, nullptr, nullptr},
};

// Only the start kind and day matter here, so the terms are built from those two fields alone.
TEST(Calcolo, StartDateFromTheDocumentDate) {
    for (const CasoDecorrenza &c : kCasiDecorrenza) {
        SCOPED_TRACE(c.nome);
        const QDate d =
            calcolo::Decorrenza(pagamento({.decorrenza = c.decorrenza, .giorno = c.giorno}),
                                c.documento ? data(c.documento) : QDate());
        if (c.attesa) {
            EXPECT_EQ(d, data(c.attesa));
        } else {
            // The text of the unexpected date is printed to show what came back.
            EXPECT_FALSE(d.isValid()) << formati::data(d).toStdString();
        }
    }
}

// ================================================================ errors

struct CasoErrore {
    const char *nome;
    Termini termini;
    const char *documento;  // start date from the terms, or
    // With both null the calculator receives an invalid QDate, which must raise "Data decorrenza
    // mancante".
    const char *decorrenza; // given (null with documento null: no start date)
    double totale;
    // Compared with the whole text of the caught Errore.
    QString errore; // %1 is the code of the terms
};

// Shared by the cases whose first or later installment would fall after 31/12/9999.
const QString kFuoriIntervallo = QStringLiteral("Data non valida: fuori dall'intervallo 01/01/0001 - 31/12/9999");

// A first installment of VAT alone divides the rest by rate - 1, so one or zero installments raise
// the division error. A negative total with a minimum gives a negative count: -1000 over 300
// yields -3. 40000 installments exceed the qint16 limit of 32767.
const CasoErrore kCasiErrore[] = {
    {"GiornoDecorrenzaOltreIlMese", {.decorrenza = 2, .giorno = 31}, "15/04/2024", nullptr, 100,
     QStringLiteral("Data non valida: 31/04/2024")},
    {"GiornoDecorrenzaTrentaFebbraio", {.decorrenza = 2, .giorno = 30}, "15/02/2024", nullptr, 100,
     QStringLiteral("Data non valida: 30/02/2024")},
    {"GiornoDecorrenzaVentinoveNonBisestile", {.decorrenza = 2, .giorno = 29}, "15/02/2023", nullptr, 100,
     QStringLiteral("Data non valida: 29/02/2023")},
    {"EsclusioneTipo1OltreIlMese", {.diff = 30, .mese1 = 3, .tipo1 = 1, .gg1 = 31}, "15/02/2024", nullptr, 100,
     QStringLiteral("Data non valida: 31/04/2024")},
    {"EsclusioneTipo1VersoFebbraio", {.diff = 30, .mese1 = 1, .tipo1 = 1, .gg1 = 30}, "10/12/2023", nullptr, 100,
     QStringLiteral("Data non valida: 30/02/2024")},
    {"EsclusioneTipo2OltreIlMese", {.diff = 30, .mese1 = 6, .tipo1 = 2, .gg1 = 31}, "10/05/2024", nullptr, 100,
     QStringLiteral("Data non valida: 31/06/2024")},
    {"EsclusioneTipo2GiornoZero", {.diff = 30, .mese1 = 8, .tipo1 = 2, .gg1 = 0}, "20/07/2024", nullptr, 100,
     QStringLiteral("Data non valida: 00/08/2024")},
    // An error on a later installment leaves no partial array either.
    {"EsclusioneSullaTerzaRata", {.rate = 3, .mese1 = 3, .tipo1 = 2, .gg1 = 32}, "15/01/2024", nullptr, 100,
     QStringLiteral("Data non valida: 32/03/2024")},
    {"SoloIvaUnaRata", {.rate = 1, .soloIva = 1}, "15/01/2024", nullptr, 100,
     QStringLiteral("Divisione per zero: il pagamento %1 ha la prima rata di sola IVA e una sola rata")},
    {"SoloIvaZeroRate", {.rate = 0, .soloIva = 1}, "15/01/2024", nullptr, 100,
     QStringLiteral("Divisione per zero: il pagamento %1 ha la prima rata di sola IVA e una sola rata")},
    {"TotaleNegativoOltreIlMinimo", {.rate = 5, .minimo = 300}, "15/01/2024", nullptr, -1000,
     QStringLiteral("Numero di rate negativo (-3) per il pagamento %1")},
    {"NumeroRateNegativo", {.rate = -2}, "15/01/2024", nullptr, 100,
     QStringLiteral("Numero di rate negativo (-2) per il pagamento %1")},
    {"TroppeRate", {.rate = 40000}, "15/01/2024", nullptr, 100,
     QStringLiteral("Numero di rate troppo elevato (40000) per il pagamento %1: al massimo 32767")},
    {"NessunaDecorrenza", {.rate = 1}, nullptr, nullptr, 100, QStringLiteral("Data decorrenza mancante")},
    {"OltreAnno9999", {.diff = 30}, nullptr, "15/12/9999", 100, kFuoriIntervallo},
    {"RataSuccessivaOltreAnno9999", {.rate = 5}, nullptr, "15/10/9999", 100, kFuoriIntervallo},
};

TEST(Calcolo, ErrorsRaiseTheirText) {
    for (const CasoErrore &c : kCasiErrore) {
        SCOPED_TRACE(c.nome);
        // Only texts with a placeholder get the code, since QString::arg on a text with no %1
        // would only print a Qt warning.
        const QString atteso = c.errore.contains(QLatin1String("%1")) ? c.errore.arg(kCodice) : c.errore;
        const TPagamento p = pagamento(c.termini);
        try {
            // Decorrenza is inside the try as well, because a day past the month end can already
            // fail there.
            const QDate decorrenza =
                c.documento ? calcolo::Decorrenza(p, data(c.documento)) : (c.decorrenza ? data(c.decorrenza) : QDate());
            const ArrayOfScadenze s = calcolo::Scadenze(p, 1, euro(c.totale), Centesimi(), decorrenza);
            // Reached only when nothing was raised; the installments are listed to show what came
            // out instead.
            ADD_FAILURE() << "nessun errore, rate: " << righe(s).join(QLatin1Char(' ')).toStdString();
        } catch (const Errore &e) {
            // Only Errore is caught; any other exception leaves the test and googletest reports it
            // as a failure.
            EXPECT_EQ(e.testo(), atteso);
        }
    }
}

// ================================================================ amounts

// Over many totals and terms, down to a cent and up to the largest amount
// the installment tables hold, the installments add up to the total exactly
// and the first one takes no more than the rounding of the others (and the
// VAT when it goes there).
TEST(Calcolo, AmountsAlwaysAddUpToTheTotal) {
    // Fixed edge totals come first: one and two cents, either sign, and the largest amount and the
    // one below it.
    std::vector<Centesimi> totali{Centesimi(1), Centesimi(-1), Centesimi(2), Centesimi(Centesimi::kMassimoArchivio),
                                  Centesimi(-Centesimi::kMassimoArchivio), Centesimi(Centesimi::kMassimoArchivio - 1)};
    // A fixed seed makes the pseudo-random totals the same on every run, so a failure can be
    // repeated.
    quint64 seme = 12345;
    for (int giro = 0; giro < 300; ++giro) {
        // A linear congruential step; unsigned overflow wraps modulo 2^64, which is well defined.
        seme = seme * 6364136223846793005ULL + 1442695040888963407ULL;
        // From cents to thousands of billions, either sign.
        qint64 scala = 1;
        // cifre is 0 to 15, so scala is a power of ten from 1 to 10^15.
        for (quint64 cifre = (seme >> 40) % 16; cifre > 0; --cifre) scala *= 10;
        // The value lies in [-5·scala, 5·scala): with cifre 2, scala is 100 and the total runs
        // from -500 to 499 cents. With cifre 15, 10^16 still fits in qint64.
        const qint64 valore = static_cast<qint64>((seme >> 4) % static_cast<quint64>(scala * 10)) - scala * 5;
        // Draws beyond the largest amount the archive holds are dropped; the refusal of those is
        // tested below.
        if (valore >= -Centesimi::kMassimoArchivio && valore <= Centesimi::kMassimoArchivio) totali.emplace_back(valore);
    }
    for (int rate : {1, 2, 3, 4, 6, 7, 12}) {
        // The two VAT flags are tried one at a time, never together.
        for (const auto &[ivaPrima, soloIva] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}}) {
            // VAT alone on the first installment needs at least two, or the split raises a
            // division error.
            if (soloIva && rate < 2) continue;
            const TPagamento p = pagamento({.rate = rate, .ivaPrima = ivaPrima, .soloIva = soloIva});
            for (const Centesimi totale : totali) {
                // The VAT of a total at 22%, with its sign.
                const Centesimi iva = totale.proporzione(22, 122);
                SCOPED_TRACE(formati::importo(totale).toStdString() + " in " + std::to_string(rate) + " rate, iva1 " +
                             std::to_string(ivaPrima) + " soloIva " + std::to_string(soloIva));
                // Bank and date play no part in the amounts, so both are fixed.
                const ArrayOfScadenze s = calcolo::Scadenze(p, 0, totale, iva, data("31/01/2024"));
                ASSERT_EQ(s.size(), static_cast<size_t>(rate));
                Centesimi somma;
                for (const TScadenza &x : s) somma += x.Importo;
                EXPECT_EQ(somma, totale);
                // The later installments are equal; the first differs from
                // them by less than a cent per installment, plus the VAT.
                const int divisore = soloIva ? rate - 1 : rate;
                // The installments from the second on must all be the same.
                for (size_t i = 2; i < s.size(); ++i) EXPECT_EQ(s[i].Importo, s[1].Importo);
                // What the first carries beyond its regular part. With VAT alone, 1100 with 100
                // VAT in four gives 100,01 first, so resto is 0,01; with VAT on the first, 1220
                // with 220 in three gives 553,34 - 220 - 333,33 = 0,01.
                const Centesimi resto = s[0].Importo - (soloIva ? iva : (ivaPrima ? iva + s.back().Importo
                                                                                    : s.back().Importo));
                // With a single installment there is no split to bound.
                if (rate > 1) {
                    EXPECT_LE(std::llabs(resto.valore()), divisore);
                }
            }
        }
    }
}

// The largest amount splits exactly; one cent more, on the total, on the VAT
// or on an installment, is refused with the reason.
TEST(Calcolo, AmountsBeyondTheArchiveAreRefused) {
    const TPagamento tre = pagamento({.rate = 3});
    // The largest total less a cent, 999999999999998 cents in three: the later two get the rounded
    // share 333333333333333, and the first the rest, 333333333333332.
    EXPECT_EQ(righe(calcolo::Scadenze(tre, 0, Centesimi(Centesimi::kMassimoArchivio - 1), Centesimi(), data("01/01/2024"))),
              (QStringList{"1;01/01/2024;3333333333333,32", "2;01/02/2024;3333333333333,33",
                           "3;01/03/2024;3333333333333,33"}));

    // The bounds in the text are the largest amount with either sign.
    const QString limiti = QStringLiteral(" fuori dai limiti gestiti (da -9.999.999.999.999,99 a 9.999.999.999.999,99)");
    // One cent beyond the largest amount; negated below for the lower bound.
    const Centesimi oltre(Centesimi::kMassimoArchivio + 1);
    const struct {
        Termini termini;
        Centesimi totale, iva;
        QString errore;
    } casi[] = {
        {{.rate = 3}, oltre, Centesimi(), QStringLiteral("Totale") + limiti},
        {{.rate = 3}, -oltre, Centesimi(), QStringLiteral("Totale") + limiti},
        {{.rate = 3}, Centesimi(100), oltre, QStringLiteral("IVA") + limiti},
        {{.rate = 3, .ivaPrima = 1}, Centesimi(100), -oltre, QStringLiteral("IVA") + limiti},
        // The VAT against the total: the other installment would share
        // almost twice the largest amount.
        {{.rate = 2, .soloIva = 1},
         Centesimi(Centesimi::kMassimoArchivio),
         Centesimi(-Centesimi::kMassimoArchivio),
         QStringLiteral("Importo della rata 2") + limiti},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.errore.toStdString());
        try {
            // Each case must raise before any installment is returned.
            const ArrayOfScadenze s = calcolo::Scadenze(pagamento(c.termini), 0, c.totale, c.iva, data("01/01/2024"));
            ADD_FAILURE() << righe(s).join(QLatin1Char(' ')).toStdString();
        } catch (const Errore &e) {
            // The text names what was out of range: the total, the VAT or a given installment.
            EXPECT_EQ(e.testo(), c.errore);
        }
    }
}

} // namespace
