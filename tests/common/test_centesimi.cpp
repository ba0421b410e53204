// The exact money type: tables of cases, and the proof that exact cents
// round as the system's decimal rounding (Arrotonda) did on the same
// amounts. Their Italian text is the formatter's (test_formati.cpp).

#include "Arrotonda.h"
#include "Centesimi.h"
#include "Errore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>

void PrintTo(Centesimi c, std::ostream *os) { *os << c.valore() << " centesimi"; }

namespace {

TEST(Centesimi, SharesRoundHalvesAwayFromZeroWithTheBias) {
    const struct {
        qint64 valore, numeratore, denominatore, atteso;
    } casi[] = {
        {10000, 1, 3, 3333},          // 100,00 / 3 = 33,33
        {20000, 1, 3, 6667},          // 200,00 / 3 = 66,67
        {5, 1, 3, 2},                 // 0,05 / 3 = 0,0166…
        {-5, 1, 3, -2},
        {1, 1, 2, 1},                 // a half: away from zero
        {-1, 1, 2, -1},
        {3, 1, 2, 2},
        {1, 4'999'999, 10'000'000, 1}, // 0,4999999 of a cent: within the bias, up
        {-1, 4'999'999, 10'000'000, -1},
        {1, 4'999'998, 10'000'000, 0}, // below the bias: down
        {1, 49'999'989, 100'000'000, 0},
        {10000, -1, 3, -3333},        // the sign of either operand
        {10000, 1, -3, -3333},
        {-10000, -1, 3, 3333},
        {0, 22, 100, 0},
        // 22% of 859,00 is 188,98; 10% of 427,50 is 42,75
        {85900, 220'000, 1'000'000, 18898},
        {42750, 100'000, 1'000'000, 4275},
        // the largest amount of the archive times a rate of ten decimals
        {Centesimi::kMassimoArchivio, 855'000'000'000, 1'000'000'000'000, 854'999'999'999'999},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::to_string(c.valore) + " * " + std::to_string(c.numeratore) + " / " +
                     std::to_string(c.denominatore));
        EXPECT_EQ(Centesimi(c.valore).proporzione(c.numeratore, c.denominatore), Centesimi(c.atteso));
        qint64 prodotto = 0;
        if (!__builtin_mul_overflow(c.valore, c.numeratore, &prodotto)) {
            EXPECT_EQ(quozienteArrotondato(prodotto, c.denominatore), c.atteso);
        }
    }
    EXPECT_EQ(Centesimi(10000).diviso(3), Centesimi(3333));
    EXPECT_EQ(Centesimi(-20000).diviso(3), Centesimi(-6667));
}

TEST(Centesimi, ImpossibleSharesThrow) {
    EXPECT_THROW(Centesimi(100).diviso(0), Errore);
    EXPECT_THROW(Centesimi(100).proporzione(1, 0), Errore);
    EXPECT_THROW(Centesimi(std::numeric_limits<qint64>::max()).proporzione(3, 2), Errore);
    EXPECT_THROW(quozienteArrotondato(1, 0), Errore);
    // The product itself never overflows: only a result beyond 64 bits does.
    EXPECT_EQ(Centesimi(std::numeric_limits<qint64>::max()).proporzione(std::numeric_limits<qint64>::max(),
                                                                         std::numeric_limits<qint64>::max()),
              Centesimi(std::numeric_limits<qint64>::max()));
}

TEST(Centesimi, FromTheScaledIntegerOfTheDatabase) {
    const struct {
        qint64 scalato;
        int decimali;
        qint64 atteso;
    } casi[] = {
        {123456, 2, 123456},   // NUMERIC(15,2): already cents
        {-1, 2, -1},
        {12345678, 4, 123457}, // 1234,5678
        {-1250, 4, -13},       // -0,1250: a half, away from zero
        {1249, 4, 12},
        {-125, 3, -13},
        {5, 0, 500},
        {-7, 1, -70},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Centesimi::daScalato(c.scalato, c.decimali), Centesimi(c.atteso)) << c.scalato << " / " << c.decimali;
    EXPECT_THROW(Centesimi::daScalato(std::numeric_limits<qint64>::max(), 0), Errore);
}

TEST(Centesimi, ArithmeticAndTheArchiveLimits) {
    Centesimi a(1050);
    a += Centesimi(-2);
    a -= Centesimi(48);
    EXPECT_EQ(a, Centesimi(1000));
    EXPECT_EQ(a * 3 - Centesimi(1) + -a, Centesimi(1999));
    EXPECT_LT(Centesimi(-1), Centesimi());
    EXPECT_TRUE(Centesimi().zero());

    EXPECT_TRUE(Centesimi(Centesimi::kMassimoArchivio).entroArchivio());
    EXPECT_TRUE(Centesimi(-Centesimi::kMassimoArchivio).entroArchivio());
    EXPECT_FALSE(Centesimi(Centesimi::kMassimoArchivio + 1).entroArchivio());
    EXPECT_FALSE(Centesimi(-Centesimi::kMassimoArchivio - 1).entroArchivio());
}

// Exact cents give, to the cent, what the decimal rounding gave on the
// double arithmetic of the invoice totals and of the calculator, over many
// realistic amounts (up to ten million euros), VAT rates and discounts.
TEST(Centesimi, SameResultsAsTheDecimalRounding) {
    const qint64 aliquote[] = {0, 40'000, 50'000, 100'000, 215'000, 220'000, 76'500, 1}; // ten-thousandths of a percent
    quint64 seme = 987654321;
    auto prossimo = [&seme](quint64 modulo) {
        seme = seme * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seme >> 11) % modulo;
    };
    int differenze = 0;
    for (int giro = 0; giro < 200'000 && differenze < 10; ++giro) {
        // Most amounts small, some large, either sign.
        const quint64 ampiezza = giro % 4 == 0 ? 2'000'000'000ULL : 2'000'000ULL;
        const qint64 valore = static_cast<qint64>(prossimo(ampiezza)) - static_cast<qint64>(ampiezza / 2);
        const double euro = static_cast<double>(valore) / 100.0;

        // VAT: rate × (taxable / 100)
        const qint64 a = aliquote[prossimo(std::size(aliquote))];
        const double aliquota = static_cast<double>(a) / 10000.0;
        const auto imposta = std::llround(Arrotonda(aliquota * (euro / 100.0), 2) * 100.0);
        if (Centesimi(valore).proporzione(a, 1'000'000) != Centesimi(imposta)) {
            ++differenze;
            ADD_FAILURE() << "IVA " << aliquota << "% di " << euro;
        }

        // Discount: two percentages of four decimals, the second on what the
        // first leaves.
        const auto p1 = static_cast<qint64>(prossimo(giro % 2 ? 1'000'000 : 101) * (giro % 2 ? 1 : 500));
        const auto p2 = static_cast<qint64>(prossimo(giro % 3 ? 200'000 : 2) * 5);
        const double sconto1 = static_cast<double>(p1) / 10000.0, sconto2 = static_cast<double>(p2) / 10000.0;
        const double sconto = sconto1 + sconto2 * (100.0 - sconto1) / 100.0;
        const auto scontato = std::llround(Arrotonda(euro - euro / 100.0 * sconto, 2) * 100.0);
        const qint64 netto = 1'000'000'000'000 - (p1 * 1'000'000 + p2 * (1'000'000 - p1));
        if (Centesimi(valore).proporzione(netto, 1'000'000'000'000) != Centesimi(scontato)) {
            ++differenze;
            ADD_FAILURE() << "sconto " << sconto << "% di " << euro;
        }

        // An even split into installments.
        const auto parti = static_cast<qint64>(1 + prossimo(36));
        const auto rata = std::llround(Arrotonda(euro / static_cast<double>(parti), 2) * 100.0);
        if (Centesimi(valore).diviso(parti) != Centesimi(rata)) {
            ++differenze;
            ADD_FAILURE() << euro << " in " << parti;
        }
    }
}

} // namespace
