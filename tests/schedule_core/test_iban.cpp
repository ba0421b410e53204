/*
 * Tests for the IBAN code declared in VerificaIban.h: the bare check-digit test CheckCodiceIBAN,
 * the country table with its lookup, the split into national codes, the verification that feeds
 * the installment window, and the builders of Italian CINs and IBANs. Parameterized suites take
 * case structs through GetParam, and each case's PrintTo names it in gtest output. VerificaIBAN
 * takes the ABI, CAB, CIN and IBAN fields plus a MessaggiRegistrati, which records every warning
 * or question and replies to questions with the answer preset by rispondi. A test expecting a
 * question must therefore set that answer before calling. The registry table kRegistro is checked
 * to match NazioniIBAN row for row.
 */
#include "VerificaIban.h"
#include "Messaggi.h"

#include <gtest/gtest.h>

#include <QSet>

#include <ostream>

// Readable QStrings in failure output.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Also the expected normalized form: uppercase with no spaces, which VerificaIBAN writes back into
// the IBAN field.
const QString kItaliano = QStringLiteral("IT60X0542811101000000123456");

// Example IBANs of the international registry: all genuine, all with correct
// check digits.
const char *const kEsempiRegistro[] = {
    "IT60X0542811101000000123456",  "SM86U0322509800000000270100", "AZ21NABZ00000000137010001944",
    "BH67BMAG00001299123456",       "BA391290079401028494",        "BG80BNBG96611020345678",
    "CR05015202001026284066",       "CY17002001280000001200527600", "LT121000011101001000",
    "ME25505000012345678951",       "BE68539007547034",            "DE89370400440532013000",
    "GB29NWBK60161331926819",       "FR1420041010050500013M02606", "NL91ABNA0417164300",
    "ES9121000418450200051332",     "CH9300762011623852957",       "AT611904300234573201",
    "MT84MALT011000012345MTLCAST001S", "NO9386011117947",
};

// ---------------------------------------------------------------- quick check

struct CasoQuick {
    // Shown by PrintTo as the instance name, so it should say what the case is about.
    const char *descrizione;
    QString iban;
    // Exact expected message; an empty QString means the code is accepted.
    QString atteso;
};

// Prints only the description, so a failing instance is reported by its case name rather than by
// its bytes.
void PrintTo(const CasoQuick &c, std::ostream *os) { *os << c.descrizione; }

class ControlloCodiceIBAN : public ::testing::TestWithParam<CasoQuick> {};

TEST_P(ControlloCodiceIBAN, GivesTheMessageOfEachCase) {
    const CasoQuick &c = GetParam();
    // The comparison is on the full text, so any change to a message must be mirrored here.
    EXPECT_EQ(CheckCodiceIBAN(c.iban), c.atteso) << c.descrizione;
}

// %1 receives the first offending character as it was written: the cases expect a non-Latin digit,
// an accented letter or ß unchanged, and a character outside the basic plane as its whole
// surrogate pair, not half of it.
const QString kCarattere = QStringLiteral("Codice IBAN errato: il carattere \"%1\" non èvalido");

// The cases pin the order of the checks: minimum length 5 first (empty and four characters), then
// any invalid character anywhere (the space in "12 34567" wins over the digit at the start), then
// two letters, then digits at positions 3 and 4, then the remainder. Lowercase is accepted, and
// changing one BBAN letter or swapping two digits leaves the check digits unchanged while altering
// the remainder, so the code is refused.
INSTANTIATE_TEST_SUITE_P(
    Casi, ControlloCodiceIBAN,
    ::testing::Values(
        CasoQuick{"italiano valido", kItaliano, {}},
        CasoQuick{"minuscole: controllate in maiuscolo", QStringLiteral("it60x0542811101000000123456"), {}},
        CasoQuick{"tedesco valido", QStringLiteral("DE89370400440532013000"), {}},
        CasoQuick{"cifre di controllo errate", QStringLiteral("IT61X0542811101000000123456"),
                  QStringLiteral("Codice IBAN errato")},
        CasoQuick{"CIN cambiato senza rifare le cifre di controllo", QStringLiteral("IT60Y0542811101000000123456"),
                  QStringLiteral("Codice IBAN errato")},
        CasoQuick{"due cifre scambiate", QStringLiteral("IT60X0542811101000000124356"),
                  QStringLiteral("Codice IBAN errato")},
        CasoQuick{"vuoto", QString(), QStringLiteral("Codice IBAN errato: la lunghezza minima è di 5 caratteri")},
        CasoQuick{"quattro caratteri", QStringLiteral("IT60"),
                  QStringLiteral("Codice IBAN errato: la lunghezza minima è di 5 caratteri")},
        CasoQuick{"spazi a gruppi di quattro", QStringLiteral("IT60 X054 2811 1010 0000 0123 456"), kCarattere.arg(QChar(u' '))},
        CasoQuick{"trattino", QStringLiteral("IT60X05428-1101000000123456"), kCarattere.arg(QChar(u'-'))},
        CasoQuick{"lettera accentata, mostrata come scritta", QStringLiteral("IT60X0542è11101000000123456"),
                  kCarattere.arg(QStringLiteral("è"))},
        CasoQuick{"ß non diventa SS", QStringLiteral("IT60X0542ß11101000000123456"),
                  kCarattere.arg(QStringLiteral("ß"))},
        CasoQuick{"cifra non latina", QStringLiteral("IT60X0542\u0661\u06621101000000123456"),
                  kCarattere.arg(QStringLiteral("\u0661"))},
        CasoQuick{"carattere fuori dal piano base, intero", QStringLiteral("IT60X0542\U0001F600"),
                  kCarattere.arg(QStringLiteral("\U0001F600"))},
        CasoQuick{"carattere non valido prima del controllo delle lettere", QStringLiteral("12 34567"),
                  kCarattere.arg(QChar(u' '))},
        CasoQuick{"inizia con una cifra", QStringLiteral("1T60X0542811101000000123456"),
                  QStringLiteral("Codice IBAN errato: i primi 2 caratteri devono essere lettere")},
        CasoQuick{"secondo carattere cifra", QStringLiteral("I160X0542811101000000123456"),
                  QStringLiteral("Codice IBAN errato: i primi 2 caratteri devono essere lettere")},
        CasoQuick{"terzo carattere lettera", QStringLiteral("ITA0X0542811101000000123456"),
                  QStringLiteral("Codice IBAN errato: i caratteri 3 e 4 devono essere numeri")},
        CasoQuick{"quarto carattere lettera", QStringLiteral("IT6AX0542811101000000123456"),
                  QStringLiteral("Codice IBAN errato: i caratteri 3 e 4 devono essere numeri")}));

TEST(ControlloCodiceIBAN, AcceptsTheRegistryExamples) {
    // Every example is pure ASCII, hence fromLatin1.
    for (const char *e : kEsempiRegistro) EXPECT_EQ(CheckCodiceIBAN(QString::fromLatin1(e)), QString()) << e;
}

// Builds each IBAN from check digits computed by CalcolaCifreControlloIBAN, so only the country
// table could refuse it, and CheckCodiceIBAN does not consult it.
TEST(ControlloCodiceIBAN, KnowsNeitherCountriesNorLengths) {
    // Correct check digits are all it asks for.
    const QString sconosciuta = QStringLiteral("XX") + CalcolaCifreControlloIBAN(QStringLiteral("XX"), QStringLiteral("12345")) +
                                QStringLiteral("12345");
    // "XX" is no country in the table, yet the code is accepted.
    EXPECT_EQ(CheckCodiceIBAN(sconosciuta), QString());
    const QString corto = QStringLiteral("IT") +
                          CalcolaCifreControlloIBAN(QStringLiteral("IT"), QStringLiteral("X054281110100000012345")) +
                          QStringLiteral("X054281110100000012345");
    // Guards the premise: 26 characters, while the window requires 27 for IT, so acceptance shows
    // the length is not checked.
    ASSERT_EQ(corto.size(), 26);
    EXPECT_EQ(CheckCodiceIBAN(corto), QString());
    // A very long text cannot overflow the remainder.
    const QString lungo = QStringLiteral("ZZ") + CalcolaCifreControlloIBAN(QStringLiteral("ZZ"), QString(500, u'Z')) +
                          QString(500, u'Z');
    // Each Z expands to two digits, so the number is over a thousand digits long; it can only pass
    // if the remainder is reduced piece by piece instead of being held in one integer.
    EXPECT_EQ(CheckCodiceIBAN(lungo), QString());
}

// ------------------------------------------------------------- country table

TEST(NazioniIBAN, TableIsConsistent) {
    // Checks the invariants the lookup and the split rely on, row by row; SCOPED_TRACE tags every
    // failure with the country code.
    const auto nazioni = NazioniIBAN();
    QSet<QString> sigle;
    for (const TNazioneIBAN &n : nazioni) {
        const QString sigla = QString::fromLatin1(n.Sigla);
        SCOPED_TRACE(sigla.toStdString());
        // A code must be exactly two uppercase letters, the form CercaNazioneIBAN is asked with.
        EXPECT_EQ(sigla.size(), 2);
        EXPECT_TRUE(sigla[0].isUpper() && sigla[1].isUpper());
        // A duplicate code would make one of the two rows unreachable by lookup.
        EXPECT_FALSE(sigle.contains(sigla)) << "doppia";
        sigle.insert(sigla);
        // The lookup must return the very row stored in the table, not a copy or another row with
        // the same code.
        EXPECT_EQ(CercaNazioneIBAN(sigla), &n);
        // 15 to 34 are the bounds the table's lengths are held to.
        EXPECT_GE(n.Lunghezza, 15);
        EXPECT_LE(n.Lunghezza, 34);
        // The bank code cannot start among the first four characters (country and check digits);
        // ASSERT ends the test here, since the later bounds are meaningless otherwise.
        ASSERT_GE(n.BancaDa, 5);
        EXPECT_LE(n.BancaDa, n.BancaA);
        EXPECT_LE(n.BancaA, n.Lunghezza);
        // SportelloDa of 0 marks a country with no branch code, and then SportelloA must be 0 as
        // well.
        if (n.SportelloDa != 0) {
            EXPECT_LE(n.SportelloDa, n.SportelloA);
            EXPECT_LE(n.SportelloA, n.Lunghezza);
        } else {
            EXPECT_EQ(n.SportelloA, 0);
        }
        // Controllo is kept within the IBAN length like the other positions.
        EXPECT_LE(n.Controllo, n.Lunghezza);
    }
    // The lookup is exact: lowercase, one letter, three letters and a country outside the table
    // all give nullptr.
    EXPECT_EQ(CercaNazioneIBAN(u"it"), nullptr);
    EXPECT_EQ(CercaNazioneIBAN(u"I"), nullptr);
    EXPECT_EQ(CercaNazioneIBAN(u"ITA"), nullptr);
    EXPECT_EQ(CercaNazioneIBAN(u"US"), nullptr);
}

// One valid IBAN of every country of the IBAN registry (82 countries,
// python-stdnum 1.18), each checked by that library, with the bank and
// branch codes the window takes from it. The registry is the whole table:
// every row of it is here and nothing else is.
struct CasoRegistro {
    // banca and sportello are the ABI and CAB the window must fill in; an empty sportello means
    // the country has no branch code and CAB is expected empty.
    const char *iban, *banca, *sportello;
};

// Must have exactly as many rows as NazioniIBAN, one per country code.
const CasoRegistro kRegistro[] = {
        {"AD1100662766NPY0L1HXU7NC", "0066", "2766"},
        {"AE096327721482726695115", "632", ""},
        {"AL0867228290KASLK36GPHOK6HKW", "672", "2829"},
        {"AT966944732855277864", "69447", ""},
        {"AZ42AJNK7SNTXZ0B2KX8M8DL35U4", "AJNK", ""},
        {"BA401196958066316624", "119", "695"},
        {"BE07265796535466", "265", ""},
        {"BG18MNDQ052042DWFB7X8B", "MNDQ", "0520"},
        {"BH26HBSE068UGISLVDS1WF", "HBSE", ""},
        {"BI5501052949781296011856093", "01052", "94978"},
        {"BR5505739863234169018494244N2", "05739863", "23416"},
        {"BY71ORGV5854OSH5JX3D8M1CIWBS", "ORGV", ""},
        {"CH8806475BHH8IAVF28QW", "06475", ""},
        {"CR19917724933814228762", "9177", ""},
        {"CY2095614130T2N03FBCS1CTTZID", "956", "14130"},
        {"CZ0580060246358512858711", "8006", "024635"},
        {"DE08603995517280937836", "60399551", ""},
        {"DJ1847133952566280158006139", "47133", "95256"},
        {"DK2971443531403256", "7144", ""},
        {"DO46F0MS70314217318066822392", "F0MS", ""},
        {"EE918891268818048549", "88", "91"},
        {"EG929894768723909279809433320", "9894", "7687"},
        {"ES1086529771468943139980", "8652", "9771"},
        {"FI0356042464379252", "560424", ""},
        {"FO8020422926379459", "2042", ""},
        {"FR869036242928DLBXBUYSN9S93", "90362", "42928"},
        {"GB60GGIQ64517488772385", "GGIQ", "645174"},
        {"GE20UY0632684598357418", "UY", ""},
        {"GI67AOXT6FDXFMS6GD8NGU2", "AOXT", ""},
        {"GL8940304090672213", "4030", ""},
        {"GR129915099WAS41VG5J1WXUNDI", "991", "5099"},
        {"GT34SU7WOGLE6FM87SZG2XJY4Y2Q", "SU7W", ""},
        {"HR5286750203920273965", "8675020", ""},
        {"HU97881732526340807550786478", "881", "7325"},
        {"IE10CEKG80765097892661", "CEKG", "807650"},
        {"IL639509795305912403112", "950", "979"},
        {"IQ08XOEH235382356136878", "XOEH", "235"},
        {"IS264697592424892956380641", "4697", "59"},
        {"IT13O7782258750VY7251U3SWOL", "77822", "58750"},
        {"JO21MHMQ3866ME7EA322SCAQH6RHU9", "MHMQ", ""},
        {"KW05MIHF7MND4LJIBP5IE69L0QR57A", "MIHF", ""},
        {"KZ216113QEHO2BG1P9NN", "611", ""},
        {"LB892428EVRWGN2QUQ3LUP4WTT0O", "2428", ""},
        {"LC81DIQHBX8256MJPATF77PGKBIS1A7Q", "DIQH", ""},
        {"LI4547908I2YUIP7E013R", "47908", ""},
        {"LT475766481358072152", "57664", ""},
        {"LU53411GVKTWKDU5F4K4", "411", ""},
        {"LV71FYSB17NO5LLQV6Z68", "FYSB", ""},
        {"LY57228891710668608553550", "228", "891"},
        {"MC179517359322C8BBWDHTONW26", "95173", "59322"},
        {"MD639E6QX8BM1B8CAPN52MG7", "9E", ""},
        {"ME25806016705824893309", "806", ""},
        {"MK76956DDIRRMNR9I10", "956", ""},
        {"MR5273827537630016457452399", "73827", "53763"},
        {"MT80DUEE31550DUR470S369D71N7WRP", "DUEE", "31550"},
        {"MU85ZMDF1317667500627343822ZMQ", "ZMDF", "13"},
        {"NL54ZVVL0218047480", "ZVVL", ""},
        {"NO0443947411862", "4394", ""},
        {"PK29OWYFDTG3CRNLHVDHCOGL", "OWYF", ""},
        {"PL53743706503051700784313626", "743", "7065"},
        {"PS44YDBTGZS7LVSPEDAHVY6TRCEMW", "YDBT", ""},
        {"PT41401404307912069861089", "40140430", ""},
        {"QA88SERG7S9P6S8NDGBM0OUGIMIJW", "SERG", ""},
        {"RO94GZYY8WEAWJY5W4JVV6B1", "GZYY", ""},
        {"RS11795552824585204132", "795", ""},
        {"RU1462986339459530WPL0OHP6PFF845L", "629863394", "59530"},
        {"SA8422W9EGYU2WQUTLED1NN9", "22", ""},
        {"SC21XMAR58395827290464697851DXF", "XMAR58", "39"},
        {"SD0719880813318678", "19", ""},
        {"SE1058428261510750459192", "584", ""},
        {"SI59327217452877949", "32", "721"},
        {"SK4989595900417099636210", "8959", ""},
        {"SM35J52814732245J287SWZZ3KU", "52814", "73224"},
        {"ST17824068259098108107827", "8240", "6825"},
        {"SV52RXMN58767622751473229486", "RXMN", ""},
        {"TL422412801735219649883", "241", ""},
        {"TN0396080255112433358606", "96", "080"},
        {"TR593603421JKEGDODPRNE6PJE", "36034", ""},
        {"UA468774233Q2Q7E59O9HM8Y1N3F0", "877423", ""},
        {"VA98544838693635973169", "544", ""},
        {"VG29ZAMN9780146802921601", "ZAMN", ""},
        {"XK911444493143730809", "1444", ""},
};

// Runs the full window verification on empty ABI, CAB and CIN, so the fields are filled from the
// IBAN without any question.
TEST(NazioniIBAN, AValidIbanForEveryCountryOfTheRegistry) {
    QSet<QString> sigle;
    for (const CasoRegistro &c : kRegistro) {
        const QString iban = QString::fromLatin1(c.iban);
        SCOPED_TRACE(c.iban);
        // Collects the country codes seen, for the one-to-one check after the loop.
        sigle.insert(iban.left(2));
        MessaggiRegistrati m;
        // Brace order is ABI, CAB, CIN, IBAN, as in TCampiIBAN.
        const TEsitoVerificaIBAN e = VerificaIBAN({{}, {}, {}, iban}, m);
        // On failure, shows every recorded message joined by '|'.
        EXPECT_TRUE(e.Valido) << m.testi().join(u'|').toStdString();
        EXPECT_TRUE(m.voci().empty());
        EXPECT_EQ(e.Campi.ABI, QLatin1String(c.banca));
        EXPECT_EQ(e.Campi.CAB, QLatin1String(c.sportello));
        EXPECT_EQ(e.Campi.IBAN, iban);
        EXPECT_EQ(CheckCodiceIBAN(iban), QString());
    }
    // As many distinct codes as rows means no country appears twice.
    EXPECT_EQ(sigle.size(), static_cast<qsizetype>(std::size(kRegistro)));
    // Equal counts plus the containment check below make rows and table rows correspond one to
    // one.
    EXPECT_EQ(NazioniIBAN().size(), std::size(kRegistro));
    for (const TNazioneIBAN &n : NazioniIBAN()) EXPECT_TRUE(sigle.contains(QLatin1String(n.Sigla))) << n.Sigla;
}

// --------------------------------------------------------------------- split

struct CasoScomponi {
    QString iban;
    // An empty expected part means the country has no such code or the IBAN ends before it.
    QString banca, controllo, sportello, conto;
};

// Named by the IBAN, the only field that tells cases apart.
void PrintTo(const CasoScomponi &c, std::ostream *os) { PrintTo(c.iban, os); }

class ScomposizioneIBAN : public ::testing::TestWithParam<CasoScomponi> {};

TEST_P(ScomposizioneIBAN, GivesTheParts) {
    const CasoScomponi &c = GetParam();
    // std::nullopt only when the country is not in the table; otherwise the parts are given even
    // for a short code.
    const auto parti = ScomponiIBAN(c.iban);
    ASSERT_TRUE(parti.has_value()) << c.iban.toStdString();
    EXPECT_EQ(parti->Banca, c.banca);
    EXPECT_EQ(parti->Controllo, c.controllo);
    EXPECT_EQ(parti->Sportello, c.sportello);
    EXPECT_EQ(parti->Conto, c.conto);
}

// Spaces and lowercase are accepted; some non-Italian countries also fill Controllo (Albania gives
// "9"); and the short "IT60X054" gives only the three bank characters present, with no branch or
// account.
INSTANTIATE_TEST_SUITE_P(
    Casi, ScomposizioneIBAN,
    ::testing::Values(
        CasoScomponi{kItaliano, "05428", "X", "11101", "000000123456"},
        CasoScomponi{"SM86U0322509800000000270100", "03225", "U", "09800", "000000270100"},
        CasoScomponi{"it60 x054 2811 1010 0000 0123 456", "05428", "X", "11101", "000000123456"},
        CasoScomponi{"AL47212110090000000235698741", "212", "9", "1100", {}},
        CasoScomponi{"BE68539007547034", "539", {}, {}, {}},
        CasoScomponi{"DE89370400440532013000", "37040044", {}, {}, {}},
        CasoScomponi{"GB29NWBK60161331926819", "NWBK", {}, "601613", {}},
        CasoScomponi{"CY17002001280000001200527600", "002", {}, "00128", {}},
        CasoScomponi{"BA391290079401028494", "129", {}, "007", {}},
        // A short IBAN gives what there is, without reading past the end.
        CasoScomponi{"IT60X054", "054", "X", {}, {}}));

// No split without a known country: an unknown code, a single letter and an empty string all give
// nothing.
TEST(ScomposizioneIBAN, UnknownCountryGivesNothing) {
    EXPECT_FALSE(ScomponiIBAN(QStringLiteral("US12345678901234567890")).has_value());
    EXPECT_FALSE(ScomponiIBAN(QStringLiteral("I")).has_value());
    EXPECT_FALSE(ScomponiIBAN(QString()).has_value());
}

// -------------------------------------------------------- window verification

struct CasoVerifica {
    const char *descrizione;
    QString iban;
    // Expected warning text, also copied into the message recorder as its only entry.
    QString avviso;      // empty: accepted
    // The IBAN field written back: normalized when accepted; the all-spaces case shows spaces are
    // dropped even when refused.
    QString ibanRiscritto;
};

// Named by the description, like CasoQuick.
void PrintTo(const CasoVerifica &c, std::ostream *os) { *os << c.descrizione; }

class ControlloNazione : public ::testing::TestWithParam<CasoVerifica> {};

// The whole verification on empty ABI, CAB and CIN: no question is ever asked,
// the only possible message is the country, length or check-digit warning.
TEST_P(ControlloNazione, OnlyTheCountryLengthOrCheckDigitWarningIsGiven) {
    const CasoVerifica &c = GetParam();
    MessaggiRegistrati m;
    const TEsitoVerificaIBAN e = VerificaIBAN({{}, {}, {}, c.iban}, m);
    // Valido is true exactly when no warning is expected.
    EXPECT_EQ(e.Valido, c.avviso.isEmpty()) << c.descrizione;
    EXPECT_EQ(e.Avviso, c.avviso) << c.descrizione;
    EXPECT_EQ(e.Campi.IBAN, c.ibanRiscritto) << c.descrizione;
    if (c.avviso.isEmpty()) {
        EXPECT_TRUE(m.voci().empty()) << c.descrizione;
    } else {
        // A refusal produces one message only, of type Avviso, with the same text returned in
        // e.Avviso.
        ASSERT_EQ(m.voci().size(), 1u) << c.descrizione;
        EXPECT_EQ(m.voci().front().tipo, MessaggiRegistrati::Tipo::Avviso);
        EXPECT_EQ(m.voci().front().testo, c.avviso);
    }
}

// The three warnings of the window check; lunghezza(n) carries the length the table requires for
// that country.
const QString kNazione = QStringLiteral("Non riconosciuta la sigla nazione");
const QString kNonValido = QStringLiteral("Codice non valido");
QString lunghezza(int n) { return QStringLiteral("Non rispettata la lunghezza corretta (%1)").arg(n); }

// With the right length of 27, a '-' gives kNonValido rather than a length warning; a leading
// digit or a single character gives the country warning; the length warning always quotes the
// table's length (16 for BE, 22 for CR), whether the code is too short or too long.
INSTANTIATE_TEST_SUITE_P(
    Casi, ControlloNazione,
    ::testing::Values(
        CasoVerifica{"italiano valido", kItaliano, {}, kItaliano},
        CasoVerifica{"spazi tolti e campo riscritto", QStringLiteral("IT60 X054 2811 1010 0000 0123 456"), {}, kItaliano},
        CasoVerifica{"minuscole di un IBAN memorizzato", QStringLiteral("it60x0542811101000000123456"), {}, kItaliano},
        CasoVerifica{"italiano di 26 caratteri", QStringLiteral("IT60X054281110100000012345"), lunghezza(27),
                     QStringLiteral("IT60X054281110100000012345")},
        CasoVerifica{"italiano di 28 caratteri", kItaliano + u'7', lunghezza(27), kItaliano + u'7'},
        CasoVerifica{"cifre di controllo errate", QStringLiteral("IT61X0542811101000000123456"), kNonValido,
                     QStringLiteral("IT61X0542811101000000123456")},
        CasoVerifica{"carattere non alfanumerico", QStringLiteral("IT60X05428111010000001234-6"), kNonValido,
                     QStringLiteral("IT60X05428111010000001234-6")},
        CasoVerifica{"nazione fuori tabella", QStringLiteral("US12345678901234567890"), kNazione,
                     QStringLiteral("US12345678901234567890")},
        CasoVerifica{"inizia con cifre", QStringLiteral("12X0542811101000000123456"), kNazione,
                     QStringLiteral("12X0542811101000000123456")},
        CasoVerifica{"un solo carattere", QStringLiteral("I"), kNazione, QStringLiteral("I")},
        CasoVerifica{"solo spazi", QStringLiteral("   "), kNazione, QString()},
        CasoVerifica{"belga", QStringLiteral("BE68539007547034"), {}, QStringLiteral("BE68539007547034")},
        CasoVerifica{"belga di 15", QStringLiteral("BE6853900754703"), lunghezza(16), QStringLiteral("BE6853900754703")},
        // Lengths of the current registry: a real IBAN of these countries is
        // accepted and one of the obsolete length is refused.
        CasoVerifica{"bosniaco di 21", QStringLiteral("BA3912900794010284940"), lunghezza(20),
                     QStringLiteral("BA3912900794010284940")},
        CasoVerifica{"costaricano di 21", QStringLiteral("CR0515202001026284066"), lunghezza(22),
                     QStringLiteral("CR0515202001026284066")},
        CasoVerifica{"lituano di 22", QStringLiteral("LT12100001110100100000"), lunghezza(20),
                     QStringLiteral("LT12100001110100100000")},
        // Countries added from the registry keep to their lengths too.
        CasoVerifica{"vaticano di 21", QStringLiteral("VA9854483869363597316"), lunghezza(22),
                     QStringLiteral("VA9854483869363597316")},
        CasoVerifica{"ucraino di 30", QStringLiteral("UA468774233Q2Q7E59O9HM8Y1N3F00"), lunghezza(29),
                     QStringLiteral("UA468774233Q2Q7E59O9HM8Y1N3F00")},
        CasoVerifica{"egiziano di 28", QStringLiteral("EG92989476872390927980943332"), lunghezza(29),
                     QStringLiteral("EG92989476872390927980943332")}));

// The same examples as for CheckCodiceIBAN, now also held to the country lengths.
TEST(VerificaIBAN, AcceptsTheRegistryExamples) {
    for (const char *e : kEsempiRegistro) {
        MessaggiRegistrati m;
        const TEsitoVerificaIBAN r = VerificaIBAN({{}, {}, {}, QString::fromLatin1(e)}, m);
        EXPECT_TRUE(r.Valido) << e << ": " << m.testi().join(u'|').toStdString();
    }
}

TEST(VerificaIBAN, AStrayCharacterIsNotSkipped) {
    // 26 good characters plus a stray one make the right length; leaving the
    // stray character out would give a correct remainder.
    const QString bban = QStringLiteral("X054281110100000012345");
    // Check digits computed on this body, so buono is correct in its own right.
    const QString buono = QStringLiteral("IT") + CalcolaCifreControlloIBAN(QStringLiteral("IT"), bban) + bban;
    // 26 characters: one stray character brings it to the Italian length of 27, so the length
    // check cannot catch it.
    ASSERT_EQ(buono.size(), 26);
    // Covers punctuation and a tab, none of them a letter or digit.
    for (const QString &estraneo : {QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("."), QStringLiteral("\t")}) {
        // Inserted after the check digits, inside the BBAN.
        const QString iban = buono.left(10) + estraneo + buono.mid(10);
        EXPECT_EQ(ControllaIBANNazione(iban), kNonValido) << iban.toStdString();
    }
}

// ControllaIBANNazione gives the window's warning texts from the IBAN alone, with no fields and no
// message recorder.
TEST(VerificaIBAN, CountryCheckWorksWithoutTheWindow) {
    EXPECT_EQ(ControllaIBANNazione(kItaliano), QString());
    EXPECT_EQ(ControllaIBANNazione(QStringLiteral("IT60X054281110100000012345")), lunghezza(27));
    EXPECT_EQ(ControllaIBANNazione(QStringLiteral("IT61X0542811101000000123456")), kNonValido);
    // An empty string is reported as an unknown country.
    EXPECT_EQ(ControllaIBANNazione(QString()), kNazione);
}

// Unlike the all-spaces case, an empty IBAN gives no warning at all: the verdict is false and the
// fields stay as they were.
TEST(VerificaIBAN, EmptyIbanFailsWithoutMessages) {
    MessaggiRegistrati m;
    const TCampiIBAN campi{QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("X"), QString()};
    const TEsitoVerificaIBAN e = VerificaIBAN(campi, m);
    EXPECT_FALSE(e.Valido);
    EXPECT_TRUE(e.Avviso.isEmpty());
    EXPECT_EQ(e.Campi, campi);
    EXPECT_TRUE(m.voci().empty());
}

// The replacement question, with the fields the window had.
class Sostituzione : public ::testing::Test {
protected:
    // The exact question text chiesto() looks for.
    const QString domanda = QStringLiteral("Vuoi sostituire i dati di ABI, CAB e CIN ricavati dal codice IBAN inserito?");
    // Shared by every call in a test; a test calling more than once clears it with svuota.
    MessaggiRegistrati m;

    // The default IBAN is kItaliano written with spaces, so every default call also checks the
    // rewriting.
    TEsitoVerificaIBAN verifica(QString abi, QString cab, QString cin, QString iban = QStringLiteral("IT60 X054 2811 1010 0000 0123 456")) {
        return VerificaIBAN({std::move(abi), std::move(cab), std::move(cin), std::move(iban)}, m);
    }
    // True only when the question is the one and only recorded message.
    bool chiesto() const {
        return m.voci().size() == 1 && m.voci().front().tipo == MessaggiRegistrati::Tipo::Domanda &&
               m.voci().front().testo == domanda;
    }
};

// Fields that match the IBAN need no question; only the IBAN is rewritten.
TEST_F(Sostituzione, SameFieldsAskNothing) {
    const auto e = verifica("05428", "11101", "X");
    EXPECT_TRUE(e.Valido);
    EXPECT_TRUE(m.voci().empty());
    EXPECT_EQ(e.Campi, (TCampiIBAN{"05428", "11101", "X", kItaliano}));
}

// Empty fields count as no conflict and are filled from the IBAN.
TEST_F(Sostituzione, EmptyFieldsAreFilledWithoutAsking) {
    const auto e = verifica({}, {}, {});
    EXPECT_TRUE(e.Valido);
    EXPECT_TRUE(m.voci().empty());
    EXPECT_EQ(e.Campi, (TCampiIBAN{"05428", "11101", "X", kItaliano}));
}

// Any single field differing from the IBAN triggers the question; with a Yes answer all three
// fields take the IBAN's values.
TEST_F(Sostituzione, EveryDifferentFieldAsks) {
    const TCampiIBAN diversi[] = {
        {"03069", {}, {}, {}},
        {{}, "09606", {}, {}},
        {{}, {}, "Y", {}},
        {"05428", "11101", "x", {}}, // the comparison is exact
    };
    for (const TCampiIBAN &d : diversi) {
        // Clears the previous iteration's messages, then presets the answer before the call that
        // asks.
        m.svuota();
        m.rispondi(true);
        const auto e = verifica(d.ABI, d.CAB, d.CIN);
        EXPECT_TRUE(chiesto()) << d.ABI.toStdString() << '/' << d.CAB.toStdString() << '/' << d.CIN.toStdString();
        EXPECT_TRUE(e.Valido);
        EXPECT_EQ(e.Campi, (TCampiIBAN{"05428", "11101", "X", kItaliano}));
    }
}

// A No keeps the typed fields, empties the IBAN and gives a failed verdict with no warning.
TEST_F(Sostituzione, NoEmptiesTheIbanAndKeepsTheFields) {
    m.rispondi(false);
    const auto e = verifica("03069", "09606", "B");
    EXPECT_TRUE(chiesto());
    EXPECT_FALSE(e.Valido);
    EXPECT_TRUE(e.Avviso.isEmpty());
    EXPECT_EQ(e.Campi, (TCampiIBAN{"03069", "09606", "B", QString()}));
}

// A foreign IBAN is never lost to the question: its codes replace ABI, CAB
// and CIN whatever they held, as they are (longer than an ABI or a CAB when
// the country's codes are), also when the fields hold the codes cut to the
// installment's columns.
TEST_F(Sostituzione, ForeignIbanReplacesWithoutAsking) {
    struct Caso {
        TCampiIBAN prima;
        TCampiIBAN dopo;
    };
    // BE fills only the ABI and clears CAB and CIN; DE, PT and RU bank codes longer than five
    // characters replace the shorter ones in the fields; GB's branch code is six characters.
    const Caso casi[] = {
        {{"05428", "11101", "X", "BE68539007547034"}, {"539", {}, {}, "BE68539007547034"}},
        {{"37040", {}, {}, "DE89370400440532013000"}, {"37040044", {}, {}, "DE89370400440532013000"}},
        {{"03069", "09606", "B", "DE89370400440532013000"}, {"37040044", {}, {}, "DE89370400440532013000"}},
        {{"NWBK", "60161", {}, "GB29NWBK60161331926819"}, {"NWBK", "601613", {}, "GB29NWBK60161331926819"}},
        {{"00020", {}, {}, "PT50000201231234567890154"}, {"00020123", {}, {}, "PT50000201231234567890154"}},
        {{"62986", "59530", {}, "RU1462986339459530WPL0OHP6PFF845L"},
         {"629863394", "59530", {}, "RU1462986339459530WPL0OHP6PFF845L"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.prima.IBAN.toStdString());
        m.svuota();
        m.rispondi(false); // a No would empty the IBAN: it must never be asked
        const auto e = verifica(c.prima.ABI, c.prima.CAB, c.prima.CIN, c.prima.IBAN);
        // No message of any kind, question or warning.
        EXPECT_TRUE(m.voci().empty()) << m.testi().join(u'|').toStdString();
        EXPECT_TRUE(e.Valido);
        EXPECT_EQ(e.Campi, c.dopo);
    }
}

// San Marino's coordinates are Italian ones: a different ABI is asked about.
TEST_F(Sostituzione, SanMarinoAsksLikeItaly) {
    m.rispondi(false);
    // Only the ABI is set, and it differs from the IBAN's 03225.
    const auto e = verifica("03069", {}, {}, QStringLiteral("SM86U0322509800000000270100"));
    EXPECT_TRUE(chiesto());
    EXPECT_FALSE(e.Valido);
    // The No empties the IBAN exactly as for Italy.
    EXPECT_TRUE(e.Campi.IBAN.isEmpty());
}

// A refused IBAN gives only its warning; the fields, including the mistyped IBAN, are left
// untouched.
TEST_F(Sostituzione, NoQuestionWhenTheIbanIsRefused) {
    const auto e = verifica("03069", "09606", "B", QStringLiteral("IT61X0542811101000000123456"));
    EXPECT_FALSE(e.Valido);
    ASSERT_EQ(m.voci().size(), 1u);
    EXPECT_EQ(m.voci().front().tipo, MessaggiRegistrati::Tipo::Avviso);
    EXPECT_EQ(e.Campi, (TCampiIBAN{"03069", "09606", "B", "IT61X0542811101000000123456"}));
}

// ----------------------------------------------------- building Italian IBANs

struct CasoCostruzione {
    QString abi, cab, conto;
    // cin is the expected CalcolaCIN result; iban the expected CostruisciIBANItaliano result.
    QString cin, iban;
};

void PrintTo(const CasoCostruzione &c, std::ostream *os) { PrintTo(c.iban, os); }

class Costruzione : public ::testing::TestWithParam<CasoCostruzione> {};

// Cross-checks builder and verifier: the built IBAN, offered with its own ABI, CAB and CIN, must
// pass with no question.
TEST_P(Costruzione, BuildsTheCinAndTheIban) {
    const CasoCostruzione &c = GetParam();
    EXPECT_EQ(CalcolaCIN(c.abi, c.cab, c.conto), c.cin);
    const QString iban = CostruisciIBANItaliano(c.abi, c.cab, c.conto);
    EXPECT_EQ(iban, c.iban);
    EXPECT_EQ(CheckCodiceIBAN(iban), QString());
    MessaggiRegistrati m;
    const auto e = VerificaIBAN({c.abi, c.cab, c.cin, iban}, m);
    EXPECT_TRUE(e.Valido);
    EXPECT_TRUE(m.voci().empty());
}

// The account is left-padded with zeros to 12 characters (123456 becomes 000000123456) and
// uppercased (cc becomes CC); check digits keep their leading zero (07).
INSTANTIATE_TEST_SUITE_P(
    Casi, Costruzione,
    ::testing::Values(CasoCostruzione{"05428", "11101", "000000123456", "X", kItaliano},
                      CasoCostruzione{"05428", "11101", "123456", "X", kItaliano}, // padded with zeros
                      CasoCostruzione{"03069", "09606", "11", "U", "IT07U0306909606000000000011"}, // leading zero
                      CasoCostruzione{"01005", "03200", "1000", "F", "IT41F0100503200000000001000"},
                      CasoCostruzione{"12345", "12345", "123456789012", "Z", "IT98Z1234512345123456789012"},
                      CasoCostruzione{"03069", "09606", "cc0011223344", "B", "IT87B0306909606CC0011223344"}));

// Refused input: an ABI that is not five digits, an empty or spaced CAB, and an account that is
// empty, longer than 12 or not alphanumeric; an explicit CIN does not rescue such data.
TEST(Costruzione, MalformedDataAreRefused) {
    const struct {
        QString abi, cab, conto;
    } casi[] = {
        {"5428", "11101", "123456"},   {"054281", "11101", "123456"}, {"0542A", "11101", "123456"},
        {"05428", "", "123456"},       {"05428", "1110 1", "123456"}, {"05428", "11101", ""},
        {"05428", "11101", "1234567890123"}, {"05428", "11101", "12-456"}, {"05428", "11101", "12 456"},
        {"05428", "11101", "12è456"},
    };
    for (const auto &c : casi) {
        EXPECT_EQ(CalcolaCIN(c.abi, c.cab, c.conto), QString()) << c.abi.toStdString() << '/' << c.conto.toStdString();
        EXPECT_EQ(CostruisciIBANItaliano(c.abi, c.cab, c.conto), QString());
        EXPECT_EQ(CostruisciIBANItaliano(c.abi, c.cab, c.conto, QStringLiteral("X")), QString());
    }
    // An explicit CIN must be a single letter; two letters or a digit give an empty result.
    EXPECT_EQ(CostruisciIBANItaliano("05428", "11101", "123456", "XY"), QString());
    EXPECT_EQ(CostruisciIBANItaliano("05428", "11101", "123456", "1"), QString());
}

// A wrong CIN with right check digits passes both checks: neither computes
// the CIN. CalcolaCIN is what tells it apart.
TEST(Costruzione, WrongCinWithRightCheckDigitsPassesBothChecks) {
    // The explicit lowercase y is uppercased and used as the CIN in place of the computed one.
    const QString iban = CostruisciIBANItaliano("05428", "11101", "123456", "y");
    // The check digits are computed over the Y body, so they are right for the wrong CIN.
    EXPECT_EQ(iban, QStringLiteral("IT") + CalcolaCifreControlloIBAN("IT", "Y0542811101000000123456") +
                        QStringLiteral("Y0542811101000000123456"));
    EXPECT_EQ(CheckCodiceIBAN(iban), QString());
    MessaggiRegistrati m;
    const auto e = VerificaIBAN({{}, {}, {}, iban}, m);
    EXPECT_TRUE(e.Valido);
    EXPECT_EQ(e.Campi.CIN, QStringLiteral("Y"));
    // value() is safe here because the IT country is in the table.
    const auto parti = ScomponiIBAN(iban).value();
    EXPECT_NE(CalcolaCIN(parti.Banca, parti.Sportello, parti.Conto), parti.Controllo);
    // The computed CIN for these codes is X, as in kItaliano.
    EXPECT_EQ(CalcolaCIN(parti.Banca, parti.Sportello, parti.Conto), QStringLiteral("X"));
}

// Known results, including lowercase input ("gb") and a result with a leading zero; a country code
// that is not two letters, an empty body or a body with a space gives an empty result.
TEST(Costruzione, ComputesTheCheckDigits) {
    EXPECT_EQ(CalcolaCifreControlloIBAN("DE", "370400440532013000"), QStringLiteral("89"));
    EXPECT_EQ(CalcolaCifreControlloIBAN("gb", "nwbk60161331926819"), QStringLiteral("29"));
    EXPECT_EQ(CalcolaCifreControlloIBAN("IT", "U0306909606000000000011"), QStringLiteral("07"));
    EXPECT_EQ(CalcolaCifreControlloIBAN("I", "123"), QString());
    EXPECT_EQ(CalcolaCifreControlloIBAN("I1", "123"), QString());
    EXPECT_EQ(CalcolaCifreControlloIBAN("IT", ""), QString());
    EXPECT_EQ(CalcolaCifreControlloIBAN("IT", "12 3"), QString());
}

} // namespace
