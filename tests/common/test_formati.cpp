// The module's one formatter of amounts and dates, both ways: what it
// prints, what it reads back and what it refuses. One table of cases each.

#include "Centesimi.h"
#include "Formati.h"
#include "StampaQt.h"

#include <QDate>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>

// Lets googletest show a failed comparison of Centesimi as its raw count of cents, so a mismatch
// reads as a number and not as the object's bytes.
void PrintTo(Centesimi c, std::ostream *os) { *os << c.valore() << " centesimi"; }

namespace {

// Each row is printed twice, with and without thousands dots. For example, 123450 cents gives
// "1.234,50" and "1234,50", and -99 keeps its sign before the zero, as "-0,99".
TEST(Formati, AmountsArePrintedWithDecimalCommaAndThousandsDots) {
    const struct {
        qint64 centesimi;
        // These are Latin-1 literals, compared through QString::fromLatin1 because the expected
        // text is plain ASCII.
        const char *conMigliaia, *senza;
    } casi[] = {
        {0, "0,00", "0,00"},
        {5, "0,05", "0,05"},
        {-1, "-0,01", "-0,01"},
        {-99, "-0,99", "-0,99"},
        {100, "1,00", "1,00"},
        {123450, "1.234,50", "1234,50"},
        {-100000, "-1.000,00", "-1000,00"},
        {99999, "999,99", "999,99"},
        {100000000, "1.000.000,00", "1000000,00"},
        {Centesimi::kMassimoArchivio, "9.999.999.999.999,99", "9999999999999,99"},
        {-Centesimi::kMassimoArchivio, "-9.999.999.999.999,99", "-9999999999999,99"},
        {std::numeric_limits<qint64>::min(), "-92.233.720.368.547.758,08", "-92233720368547758,08"},
    };
    // The row for the smallest qint64 checks that the formatter prints a value whose magnitude
    // does not fit in a positive qint64, well past the archive limit.
    for (const auto &c : casi) {
        EXPECT_EQ(formati::importo(Centesimi(c.centesimi)), QString::fromLatin1(c.conMigliaia));
        EXPECT_EQ(formati::importo(Centesimi(c.centesimi), false), QString::fromLatin1(c.senza));
    }
    // The range text is kMassimoArchivio printed with thousands dots, with and without its minus
    // sign.
    EXPECT_EQ(formati::limitiImporti(), QStringLiteral("da -9.999.999.999.999,99 a 9.999.999.999.999,99"));
}

TEST(Formati, WholeNumbersArePrintedWithThousandsDots) {
    // Whole numbers get the same thousands dots as amounts but no decimal comma. The smallest
    // qint64 again checks the value that cannot be negated.
    const std::pair<qint64, const char *> casi[] = {
        {0, "0"}, {7, "7"}, {999, "999"}, {1234, "1.234"}, {-1234, "-1.234"}, {100000, "100.000"},
        {1234567, "1.234.567"}, {std::numeric_limits<qint64>::min(), "-9.223.372.036.854.775.808"},
    };
    for (const auto &[valore, testo] : casi) EXPECT_EQ(formati::interoMigliaia(valore), QString::fromLatin1(testo)) << valore;
}

// Every amount read is printed back as the same amount. Reading stops at 16
// integer digits; whether a NUMERIC(15,2) column can store what was read is
// the caller's check (entroArchivio), shown in the last column.
TEST(Formati, AmountsAreReadBackExactlyOrRefused) {
    // entroArchivio defaults to true, so only the rows past kMassimoArchivio give a third value.
    const struct {
        QString testo;
        // An empty optional means leggiImporto must refuse the text.
        std::optional<qint64> atteso;
        bool entroArchivio = true;
    } casi[] = {
        {QStringLiteral("1234,5"), 123450},
        {QStringLiteral("1.234,50"), 123450},
        {QStringLiteral("1.234.567,89"), 123456789},
        {QStringLiteral(" -3 "), -300},
        {QStringLiteral("\t12,50\n"), 1250},
        {QStringLiteral("+0,07"), 7},
        {QStringLiteral("-0,00"), 0},
        {QStringLiteral("-1.000"), -100000},
        {QStringLiteral(",5"), 50},
        {QStringLiteral("-,05"), -5},
        {QStringLiteral("12,"), 1200},
        {QStringLiteral("1,230"), 123}, // trailing zeros beyond the cents are no fraction of a cent
        {QStringLiteral("9.999.999.999.999,99"), Centesimi::kMassimoArchivio},
        {QStringLiteral("-9999999999999,99"), -Centesimi::kMassimoArchivio},
        {QStringLiteral("10.000.000.000.000,00"), 1'000'000'000'000'000, false},
        {QStringLiteral("99999999999999,99"), 9'999'999'999'999'999, false},
        {QStringLiteral("9999999999999999,99"), 999'999'999'999'999'999, false},
        // refused
        {QStringLiteral("12345678901234567"), std::nullopt}, // beyond 16 integer digits
        {QStringLiteral("1234.5"), std::nullopt},            // "." is the thousands separator
        {QStringLiteral("1.23,4"), std::nullopt},
        {QStringLiteral("1.2345,00"), std::nullopt},
        {QStringLiteral("1..234"), std::nullopt},
        {QStringLiteral("12,345"), std::nullopt}, // not exact to the cent
        {QStringLiteral("1,2,3"), std::nullopt},
        {QStringLiteral("12,34,"), std::nullopt},
        {QStringLiteral("1 234,50"), std::nullopt},
        {QStringLiteral("--1"), std::nullopt},
        {QStringLiteral("+-1"), std::nullopt},
        {QStringLiteral("1-"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QStringLiteral(","), std::nullopt},
        {QStringLiteral("1e3"), std::nullopt},
        {QStringLiteral("0x10"), std::nullopt},
        {QStringLiteral("mille"), std::nullopt},
        {QStringLiteral("12a"), std::nullopt},
        {QStringLiteral("€ 12"), std::nullopt},
        {QStringLiteral("12,5%"), std::nullopt},
        // digits of other scripts are not amounts
        {QString::fromUtf8("\u0661\u0662\u0663"), std::nullopt},
        {QString::fromUtf8("1,\u0665"), std::nullopt},
        {QString::fromUtf8("\uFF11\uFF12,50"), std::nullopt},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        const auto letto = formati::leggiImporto(c.testo);
        if (!c.atteso) {
            // googletest builds the streamed message only when the expectation fails. Here that
            // means a value was read, so the arrow reaches a real amount to show.
            EXPECT_FALSE(letto.has_value()) << letto->valore();
            continue;
        }
        // ASSERT ends the test at this point, so an empty result is never dereferenced on the next
        // lines.
        ASSERT_TRUE(letto.has_value());
        EXPECT_EQ(*letto, Centesimi(*c.atteso));
        // Reading does not enforce the NUMERIC(15,2) limit. For example, "99999999999999,99" is
        // read exactly and only entroArchivio reports it as out of range.
        EXPECT_EQ(letto->entroArchivio(), c.entroArchivio);
        // The amount must survive a round trip in both printed forms. For example, "1234,5" reads
        // as 123450 and prints "1.234,50", which reads back as 123450.
        EXPECT_EQ(formati::leggiImporto(formati::importo(*letto)), letto);
        EXPECT_EQ(formati::leggiImporto(formati::importo(*letto, false)), letto);
    }
}

// An invalid QDate prints as the empty string, not as an error.
TEST(Formati, DatesArePrintedAsDayMonthYear) {
    const struct {
        QDate data;
        const char *atteso;
    } casi[] = {
        {QDate(2024, 3, 5), "05/03/2024"},
        {QDate(1999, 12, 31), "31/12/1999"},
        {QDate(2024, 2, 29), "29/02/2024"},
        {QDate(1900, 1, 1), "01/01/1900"},
        {QDate(9999, 12, 31), "31/12/9999"},
        {QDate(), ""},
    };
    for (const auto &c : casi) EXPECT_EQ(formati::data(c.data), QString::fromLatin1(c.atteso)) << c.atteso;
}

// Day, month and year in that order, with "/"; a two-digit year is 2000 to
// 2049 or 1950 to 1999. Every date read is printed back as the same date.
TEST(Formati, DatesAreReadOrRefused) {
    const struct {
        QString testo;
        // A default-constructed QDate is invalid, and the loop below takes that as "refused", so
        // no separate flag is needed.
        QDate atteso; // invalid: refused
    } casi[] = {
        {QStringLiteral("05/03/2024"), QDate(2024, 3, 5)},
        {QStringLiteral("5/3/2024"), QDate(2024, 3, 5)},
        {QStringLiteral(" 5/3/2024 "), QDate(2024, 3, 5)},
        {QStringLiteral("5/3/24"), QDate(2024, 3, 5)},
        {QStringLiteral("31/12/49"), QDate(2049, 12, 31)},
        {QStringLiteral("1/1/50"), QDate(1950, 1, 1)},
        {QStringLiteral("01/01/00"), QDate(2000, 1, 1)},
        {QStringLiteral("29/02/2024"), QDate(2024, 2, 29)},
        {QStringLiteral("29/02/2000"), QDate(2000, 2, 29)},
        {QStringLiteral("31/12/9999"), QDate(9999, 12, 31)},
        // refused
        {QStringLiteral("29/02/2023"), {}},
        {QStringLiteral("29/02/1900"), {}},
        {QStringLiteral("31/04/2024"), {}},
        {QStringLiteral("32/01/2024"), {}},
        {QStringLiteral("00/01/2024"), {}},
        {QStringLiteral("1/13/2024"), {}},
        {QStringLiteral("1/0/2024"), {}},
        {QStringLiteral("1/1/0000"), {}},
        {QStringLiteral("5/3/202"), {}},
        {QStringLiteral("5/3/20245"), {}},
        {QStringLiteral("5/3"), {}},
        {QStringLiteral("2024-03-05"), {}},
        {QStringLiteral("5.3.2024"), {}},
        {QStringLiteral("5-3-2024"), {}},
        {QStringLiteral("05/03/2024x"), {}},
        {QStringLiteral("5 / 3 / 2024"), {}},
        {QStringLiteral("aa/bb/cccc"), {}},
        {QString(), {}},
        // digits of other scripts are not dates
        {QString::fromUtf8("\u0660\u0665/\u0660\u0663/\u0662\u0660\u0662\u0664"), {}},
        {QString::fromUtf8("5/3/\u0662\u0664"), {}},
        {QString::fromUtf8("\uFF15/3/2024"), {}},
    };
    // Reading checks the calendar itself. "29/02/1900" is refused because 1900 is not a leap year,
    // while "29/02/2000" is accepted.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        const auto letto = formati::leggiData(c.testo);
        if (!c.atteso.isValid()) {
            // As for amounts, the message with the arrow is only built when a date was
            // unexpectedly read.
            EXPECT_FALSE(letto.has_value()) << letto->toString(Qt::ISODate).toStdString();
            continue;
        }
        ASSERT_TRUE(letto.has_value());
        EXPECT_EQ(*letto, c.atteso);
        // The round trip goes through the canonical form. For example, "5/3/24" reads as 5 March
        // 2024, prints as "05/03/2024", and that reads back to the same date.
        EXPECT_EQ(formati::leggiData(formati::data(*letto)), letto);
    }
}

} // namespace

namespace {

// The one rule of the ";"-separated output: quoted when a field holds the
// separator, a quote or a line break, quotes doubled; other control
// characters never written raw.
TEST(Formati, SemicolonSeparatedFieldsFollowTheCsvRule) {
    // A field is quoted only for ";", a quote, CR or LF, and inner quotes are doubled. Other
    // control characters such as ESC, TAB and DEL become U+FFFD and cause no quoting. Accented and
    // euro characters pass unchanged.
    const std::pair<QString, QString> casi[] = {
        {QStringLiteral("Rossi"), QStringLiteral("Rossi")},
        {QString(), QString()},
        {QStringLiteral("7;bis"), QStringLiteral("\"7;bis\"")},
        {QStringLiteral("Le \"vere\""), QStringLiteral("\"Le \"\"vere\"\"\"")},
        {QStringLiteral("x\n99;FALSO"), QStringLiteral("\"x\n99;FALSO\"")},
        {QStringLiteral("a\rb"), QStringLiteral("\"a\rb\"")},
        {QStringLiteral("rosso\x1b[31m"), QStringLiteral("rosso\uFFFD[31m")},
        {QStringLiteral("a\tb\x7f"), QStringLiteral("a\uFFFDb\uFFFD")},
        {QStringLiteral("Dell\u00B4Orto \u20AC"), QStringLiteral("Dell\u00B4Orto \u20AC")},
    };
    for (const auto &[testo, atteso] : casi) EXPECT_EQ(formati::campoCsv(testo), atteso) << testo.toStdString();
    // The fields are joined with ";" and each is escaped on its own. The empty last field leaves a
    // trailing separator: "1;\"a;b\";".
    EXPECT_EQ(formati::rigaCsv({QStringLiteral("1"), QStringLiteral("a;b"), QString()}), QStringLiteral("1;\"a;b\";"));
    // With true, tab and newline are kept while ESC and BEL still become U+FFFD. campoCsv, by
    // contrast, replaced the tab.
    EXPECT_EQ(formati::senzaCaratteriDiControllo(QStringLiteral("a\x1b]0;x\x07\tb\n"), true),
              QStringLiteral("a\uFFFD]0;x\uFFFD\tb\n"));
}

TEST(Formati, DatesOutsideTheSaneRangeAreNotAdmitted) {
    // Admission is separate from reading. leggiData accepts 31/12/9999, but only 1900-01-01 to
    // 2099-12-31 inclusive is admitted, and an invalid date never is.
    const std::pair<QDate, bool> casi[] = {
        {QDate(1, 1, 1), false},     {QDate(1899, 12, 31), false}, {QDate(1900, 1, 1), true},
        {QDate(2024, 2, 29), true},  {QDate(2099, 12, 31), true},  {QDate(2100, 1, 1), false},
        {QDate(9999, 12, 31), false}, {QDate(), false},
    };
    for (const auto &[data, atteso] : casi) EXPECT_EQ(formati::dataAmmessa(data), atteso) << data.toString().toStdString();
    // The message names both ends of the admitted range, printed by the same day/month/year
    // formatter.
    EXPECT_EQ(formati::intervalloDateAmmesse(), QStringLiteral("dal 01/01/1900 al 31/12/2099"));
}

} // namespace
