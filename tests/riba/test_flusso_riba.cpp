// The RiBa writer alone: records in, lines and bytes out. Positions are
// those of the bank's layout, counted from 1.

#include "Errore.h"
#include "FlussoRiba.h"
#include "StampaQt.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace riba;

// A fixed "today", so the dates in the records come out as 310124 (ddMMyy).
const QDate kOggi(2024, 1, 31);

// Turns 1-based inclusive positions into mid(): campo(r, 34, 46) is mid(33, 13), thirteen
// characters.
QString campo(const QString &riga, int da, int a) { return riga.mid(da - 1, a - da + 1); }

// PosCinRecord14 = 3 is the mode the cases below show putting no CIN anywhere.
TParametriRiba parametri() {
    TParametriRiba p;
    p.CodFissoTestaRiba = QStringLiteral("IB");
    p.CodiceSIACliente = QStringLiteral("A1B2C");
    p.PosCinRecord14 = 3;
    p.NomeSupporto = QStringLiteral("SUPPORTO01");
    p.CodFissoCodaRiba = QStringLiteral("EF");
    return p;
}

// The name has 54 characters: more than record 20's 48 and record 51's 20, so both cut it.
DittaRiba ditta() {
    return {QStringLiteral("ACME SRL COSTRUZIONI MECCANICHE DI PRECISIONE E AFFINI"), QStringLiteral("Via Roma 1"),
            QStringLiteral("20900"), QStringLiteral("Monza"), QStringLiteral("MB"), QStringLiteral("01234567890"),
            QStringLiteral("RSSMRA80A01F704X")};
}

// A four-digit ABI "5034", which the header must show as 05034, and an empty CIN.
BancaRiba banca() {
    return {1, QStringLiteral("Banca Popolare"), QStringLiteral("5034"), QStringLiteral("20400"), QString(),
            QStringLiteral("000012345678")};
}

// One bill of 1234,56 whose VAT number and tax code are equal.
RicevutaRiba ricevuta() {
    RicevutaRiba r;
    r.CodiceInterno = 10;
    r.DataDocumento = QDate(2024, 1, 15);
    r.NumeroDocumento = QStringLiteral("123");
    r.NumeroRata = 1;
    r.DataScadenza = QDate(2024, 2, 29);
    r.Importo = Centesimi(123456);
    r.ABI = QStringLiteral("03069");
    r.CAB = QStringLiteral("01600");
    r.ContoCorrente = QStringLiteral("CC0099887766");
    r.DescrizioneBanca = QStringLiteral("Intesa Sanpaolo Ag. Lecco 3");
    r.CodiceDebitore = QStringLiteral("C1");
    r.DebitoreTrovato = true;
    r.RagSoc = QStringLiteral("Rossi Mario S.p.A.");
    r.PI = QStringLiteral("09876543210");
    r.CF = QStringLiteral("09876543210");
    r.Indirizzo = QStringLiteral("Corso Italia 12");
    r.Cap = QStringLiteral("23900");
    r.Citta = QStringLiteral("Lecco");
    r.Provincia = QStringLiteral("LC");
    return r;
}

FlussoRiba componi(const TParametriRiba &p, const BancaRiba &b, const std::vector<RicevutaRiba> &r) {
    return ComponiFlussoRiba(p, ditta(), b, r, kOggi);
}

// The record of a kind ("14", "50" ...) of the n-th bill (from 1).
QString record(const FlussoRiba &f, const char *tipo, int n = 1) {
    for (const QString &riga : f.righe)
        if (campo(riga, 2, 3) == QLatin1String(tipo) && campo(riga, 4, 10).toInt() == n) return riga;
    return {};
}

} // namespace

// The whole file of one bill, record by record, in the plain layout.
TEST(FlussoRiba, WritesEveryRecordOfOneBillAtItsPositions) {
    const FlussoRiba f = componi(parametri(), banca(), {ricevuta()});
    // Nine lines: the header, records 14, 20, 30, 40, 50, 51 and 70, and the trailer.
    ASSERT_EQ(f.righe.size(), 9);
    EXPECT_EQ(f.ricevute, 1);
    EXPECT_EQ(f.totale, Centesimi(123456));
    for (const QString &riga : f.righe) EXPECT_EQ(riga.size(), 120) << riga.toStdString();

    const QString testa = f.righe.first();
    // The header's layout: 1 is a blank and 2–3 hold IB. 4–8 hold the SIA code and 9–13 the ABI.
    // 14–19 and 40–45 hold today's date, with the support name padded to 20 at 20–39. After 68
    // blanks comes "E" at 114.
    EXPECT_EQ(testa, QStringLiteral(" IBA1B2C05034310124SUPPORTO01          310124") + QString(68, QLatin1Char(' ')) +
                         QStringLiteral("E      "));

    const QString r14 = f.righe[1];
    EXPECT_EQ(campo(r14, 1, 10), QStringLiteral(" 140000001"));
    EXPECT_EQ(campo(r14, 11, 16), QStringLiteral("310124"));
    EXPECT_EQ(campo(r14, 17, 22), QStringLiteral("      "));
    EXPECT_EQ(campo(r14, 23, 28), QStringLiteral("290224"));
    EXPECT_EQ(campo(r14, 29, 33), QStringLiteral("30000"));
    // In mode 0 the amount is zero-filled to 13 with a comma before the cents.
    EXPECT_EQ(campo(r14, 34, 46), QStringLiteral("0000001234,56"));
    EXPECT_EQ(campo(r14, 47, 47), QStringLiteral("-"));
    EXPECT_EQ(campo(r14, 48, 52), QStringLiteral("05034"));
    EXPECT_EQ(campo(r14, 53, 57), QStringLiteral("20400"));
    EXPECT_EQ(campo(r14, 58, 69), QStringLiteral("000012345678"));
    EXPECT_EQ(campo(r14, 70, 74), QStringLiteral("03069"));
    EXPECT_EQ(campo(r14, 75, 79), QStringLiteral("01600"));
    EXPECT_EQ(campo(r14, 80, 91), QStringLiteral("CC0099887766"));
    EXPECT_EQ(campo(r14, 92, 96), QStringLiteral("A1B2C"));
    EXPECT_EQ(campo(r14, 97, 97), QStringLiteral("4"));
    // Our account number is left-justified into 16 places at 98–113.
    EXPECT_EQ(campo(r14, 98, 113), QStringLiteral("000012345678    "));
    EXPECT_EQ(campo(r14, 114, 120), QStringLiteral("      E"));

    // Record 20 takes the company name in two 24-character halves, 11–58. Then come the address
    // (24), then CAP, town and province joined by spaces (24), then 14 blanks.
    EXPECT_EQ(f.righe[2], QStringLiteral(" 200000001ACME SRL COSTRUZIONI MEC") + QStringLiteral("CANICHE DI PRECISIONE E ") +
                              QStringLiteral("Via Roma 1              ") + QStringLiteral("20900 Monza MB          ") +
                              QString(14, QLatin1Char(' ')));
    // Record 30: the debtor's name in 60 places, then the VAT number in 16, then 34 blanks.
    EXPECT_EQ(f.righe[3], QStringLiteral(" 300000001") + QStringLiteral("Rossi Mario S.p.A.").leftJustified(60) +
                              QStringLiteral("09876543210     ") + QString(34, QLatin1Char(' ')));
    // Record 40: address in 30 places, CAP in 5, "town province" in 25, the debtor's bank in 50.
    // That adds up to 10 + 30 + 5 + 25 + 50 = 120.
    EXPECT_EQ(f.righe[4], QStringLiteral(" 400000001") + QStringLiteral("Corso Italia 12").leftJustified(30) +
                              QStringLiteral("23900") + QStringLiteral("Lecco LC").leftJustified(25) +
                              QStringLiteral("Intesa Sanpaolo Ag. Lecco 3").leftJustified(50));
    // Record 50: "FATTURA number DEL date" in 80 places, 10 blanks, the company's VAT number in
    // 16, then 4 blanks.
    EXPECT_EQ(f.righe[5], QStringLiteral(" 500000001") + QStringLiteral("FATTURA 123 DEL 15/01/2024").leftJustified(80) +
                              QString(10, QLatin1Char(' ')) + QStringLiteral("01234567890     ") + QStringLiteral("    "));
    // Record 51: after the prefix, 11–20 hold the ten-digit field and 21–40 the company name cut
    // to 20. Then come 15 blanks and, with no Intendenza data, sixteen zeros at 56–71.
    EXPECT_EQ(f.righe[6], QStringLiteral(" 5100000010000000001ACME SRL COSTRUZIONI") + QString(15, QLatin1Char(' ')) +
                              QStringLiteral("0000000000000000") + QString(49, QLatin1Char(' ')));
    // Record 70 is the prefix followed only by blanks.
    EXPECT_EQ(f.righe[7], QStringLiteral(" 700000001") + QString(110, QLatin1Char(' ')));

    const QString coda = f.righe.last();
    // The trailer repeats the header's first 45 characters with EF. Then come the bill count (7)
    // and the total with comma (15). After fifteen zeros comes the line count at 83–89, here 9,
    // which includes the header and the trailer.
    EXPECT_EQ(coda, QStringLiteral(" EFA1B2C05034310124SUPPORTO01          310124") + QStringLiteral("0000001") +
                        QStringLiteral("000000001234,56") + QString(15, QLatin1Char('0')) + QStringLiteral("0000009") +
                        QStringLiteral("00000000") + QString(16, QLatin1Char(' ')) + QStringLiteral("E      "));
}

// The cases a bank notices first, one fixture change each.
TEST(FlussoRiba, PlacesTheFieldsTheSettingsMove) {
    // Each case changes one setting of a fresh fixture and names the line and the inclusive
    // 1-based positions to read back.
    struct Caso {
        const char *nome;
        std::function<void(TParametriRiba &, BancaRiba &, RicevutaRiba &)> prepara;
        const char *tipo; // record of the bill, or "IB"/"EF"
        int da, a;
        QString atteso;
    };
    const Caso casi[] = {
        // 1234,56 in mode 3 with the separator left out: the amount in cents.
        {"cents in record 14", [](auto &p, auto &, auto &) { p.SeparatoreDecimali = 2; }, "14", 34, 46,
         QStringLiteral("0000000123456")},
        {"cents in the trailer", [](auto &p, auto &, auto &) { p.SeparatoreDecimali = 2; }, "EF", 53, 67,
         QStringLiteral("000000000123456")},
        {"bills in the trailer", [](auto &p, auto &, auto &) { p.SeparatoreDecimali = 2; }, "EF", 46, 52,
         QStringLiteral("0000001")},
        {"records in the trailer", [](auto &p, auto &, auto &) { p.SeparatoreDecimali = 2; }, "EF", 83, 89,
         QStringLiteral("0000009")},
        {"a chosen separator", [](auto &p, auto &, auto &) { p.SeparatoreDecimali = 3; p.SeparatoreSpecificato = "."; },
         "14", 34, 46, QStringLiteral("0000001234.56")},
        {"an always-comma", [](auto &p, auto &, auto &) { p.SeparatoreDecimali = 1; }, "14", 34, 46,
         QStringLiteral("0000001234,56")},
        // Mode 1: the CIN at 48 and everything after it one place right.
        {"mode 1 CIN", [](auto &p, auto &b, auto &) { p.PosCinRecord14 = 1; b.CIN = "X"; }, "14", 48, 48,
         QStringLiteral("X")},
        {"mode 1 our bank", [](auto &p, auto &b, auto &) { p.PosCinRecord14 = 1; b.CIN = "X"; }, "14", 49, 70,
         QStringLiteral("0503420400000012345678")},
        {"mode 1 debtor", [](auto &p, auto &b, auto &) { p.PosCinRecord14 = 1; b.CIN = "X"; }, "14", 71, 92,
         QStringLiteral("0306901600CC0099887766")},
        {"mode 1 sender code", [](auto &p, auto &b, auto &) { p.PosCinRecord14 = 1; b.CIN = "X"; }, "14", 93, 98,
         QStringLiteral("A1B2C4")},
        {"mode 1 account and end", [](auto &p, auto &b, auto &) { p.PosCinRecord14 = 1; b.CIN = "X"; }, "14", 99, 120,
         QStringLiteral("000012345678         E")},
        // Mode 2: the debtor's account gives up a character, the rest stays.
        {"mode 2 CIN", [](auto &p, auto &b, auto &) { p.PosCinRecord14 = 2; b.CIN = "X"; }, "14", 48, 58,
         QStringLiteral("X0503420400")},
        {"mode 2 debtor", [](auto &p, auto &b, auto &) { p.PosCinRecord14 = 2; b.CIN = "X"; }, "14", 71, 91,
         QStringLiteral("0306901600CC009988776")},
        {"mode 2 tail", [](auto &p, auto &b, auto &) { p.PosCinRecord14 = 2; b.CIN = "X"; }, "14", 92, 120,
         QStringLiteral("A1B2C4000012345678          E")},
        // Mode 3, or no CIN at our bank: no CIN anywhere.
        {"mode 3 with a CIN", [](auto &p, auto &b, auto &) { p.PosCinRecord14 = 3; b.CIN = "X"; }, "14", 47, 52,
         QStringLiteral("-05034")},
        {"mode 1 without a CIN", [](auto &p, auto &b, auto &) { p.PosCinRecord14 = 1; b.CIN = " "; }, "14", 47, 52,
         QStringLiteral("-05034")},
        {"unknown mode reads as 1", [](auto &p, auto &b, auto &) { p.PosCinRecord14 = 7; b.CIN = "X"; }, "14", 93, 97,
         QStringLiteral("A1B2C")},
        // Zero-filling: the leading zero of a 4-digit ABI, blanks inside.
        {"debtor ABI of 4", [](auto &, auto &, auto &r) { r.ABI = "3069"; }, "14", 70, 74, QStringLiteral("03069")},
        {"debtor CAB with a blank", [](auto &, auto &, auto &r) { r.CAB = "16 00"; }, "14", 75, 79,
         QStringLiteral("16000")},
        {"our ABI in the header", [](auto &, auto &, auto &) {}, "IB", 9, 13, QStringLiteral("05034")},
        // Record 30: the foreign VAT number when there is no Italian one.
        {"foreign VAT number", [](auto &, auto &, auto &r) { r.PI.clear(); r.PIEstera = "DE123456789"; r.CF.clear(); },
         "30", 71, 86, QStringLiteral("DE123456789     ")},
        {"tax code last", [](auto &, auto &, auto &r) { r.PI.clear(); r.CF = "RSSMRA80A01F704X"; }, "30", 71, 86,
         QStringLiteral("RSSMRA80A01F704X")},
        // Record 40 with the province on its own.
        {"separate province town", [](auto &p, auto &, auto &) { p.ProvinciaSeparata = true; }, "40", 46, 68,
         QStringLiteral("Lecco").leftJustified(23)},
        {"separate province", [](auto &p, auto &, auto &) { p.ProvinciaSeparata = true; }, "40", 69, 70,
         QStringLiteral("LC")},
        // Record 50: a grouping head's note after the reference.
        {"head's note", [](auto &, auto &, auto &r) { r.Note = "Altri doc: +FT 120 -NC 45"; }, "50", 11, 90,
         QStringLiteral("FATTURA 123 DEL 15/01/2024 Altri doc: +FT 120 -NC 45").leftJustified(80)},
        {"company tax code", [](auto &, auto &, auto &) {}, "50", 101, 116, QStringLiteral("01234567890     ")},
        // Record 51 with and without the Intendenza data.
        {"no Intendenza date", [](auto &p, auto &, auto &) { p.DataConcessIntendenza = "  /  /    "; }, "51", 56, 71,
         QStringLiteral("0000000000000000")},
        {"Intendenza data", [](auto &p, auto &, auto &) {
             p.ProvinciaIntendenza = "Milano";
             // The blank inside "12 34" becomes a zero. The number is then zero-filled on the
             // right to ten, "1203400000", followed by the date as 150321.
             p.NumAutorizzIntendenza = "12 34";
             p.DataConcessIntendenza = "15/03/2021";
         },
         "51", 41, 71, QStringLiteral("Milano         1203400000150321")},
        // The header's position 40 left blank; the trailer keeps today.
        {"header without date at 40", [](auto &p, auto &, auto &) { p.DataEsportazionePos40 = true; }, "IB", 40, 45,
         QStringLiteral("      ")},
        {"trailer keeps date at 40", [](auto &p, auto &, auto &) { p.DataEsportazionePos40 = true; }, "EF", 40, 45,
         QStringLiteral("310124")},
        // Empty record type codes.
        {"default header code", [](auto &p, auto &, auto &) { p.CodFissoTestaRiba.clear(); }, "IB", 2, 3,
         QStringLiteral("IB")},
        {"default trailer code", [](auto &p, auto &, auto &) { p.CodFissoCodaRiba.clear(); }, "EF", 2, 3,
         QStringLiteral("EF")},
        {"header code as set", [](auto &p, auto &, auto &) { p.CodFissoTestaRiba = "RB"; }, "IB", 1, 4,
         QStringLiteral(" RBA")},
    };
    // Each case starts from fresh parameters, bank and bill, so no change leaks into the next one.
    // Every line must still be 120 long before the field is read.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        TParametriRiba p = parametri();
        BancaRiba b = banca();
        RicevutaRiba r = ricevuta();
        c.prepara(p, b, r);
        const FlussoRiba f = componi(p, b, {r});
        for (const QString &riga : f.righe) ASSERT_EQ(riga.size(), 120) << riga.toStdString();
        const QString tipo = QLatin1String(c.tipo);
        // IB reads the first line and EF the last. Any other kind reads that record of bill 1.
        const QString riga = tipo == QLatin1String("IB")   ? f.righe.first()
                             : tipo == QLatin1String("EF") ? f.righe.last()
                                                           : record(f, c.tipo);
        EXPECT_EQ(campo(riga, c.da, c.a), c.atteso) << riga.toStdString();
    }
}

// Without a note record 50 is the reference alone; a note of blanks or line
// breaks never breaks the line.
TEST(FlussoRiba, KeepsEveryLineOneHundredTwentyCharactersWhateverTheTexts) {
    RicevutaRiba semplice = ricevuta();
    RicevutaRiba lunga = ricevuta();
    lunga.NumeroRata = 2;
    // The expected text "Consegna  parziale merce x" shows that CR and LF each become one space
    // and the tab one space. The 200 x's are cut at the field's end.
    lunga.Note = QStringLiteral("Consegna\r\nparziale\tmerce ") + QString(200, QLatin1Char('x'));
    // CR LF becomes two spaces, the acute accent is kept, and the name is cut at 60.
    lunga.RagSoc = QStringLiteral("Dell´Orto\r\nS.r.l.") + QString(100, QLatin1Char('y'));
    lunga.Indirizzo = QString(90, QLatin1Char('z'));
    lunga.ContoCorrente = QStringLiteral("1234567890123456");
    // A default bill with only a due date still gets all seven records, its amount written as
    // 0000000000,00.
    RicevutaRiba vuota;
    vuota.DataScadenza = QDate(2024, 3, 31);
    DittaRiba d = ditta();
    // A lone '\n' in the company name becomes a single space: "Più Bella".
    d.RagSoc = QStringLiteral("Più\nBella");
    const FlussoRiba f = ComponiFlussoRiba(parametri(), d, banca(), {semplice, lunga, vuota}, kOggi);
    // Three bills give 2 + 3 × 7 = 23 lines, and the trailer counts 0000023.
    ASSERT_EQ(f.righe.size(), 2 + 3 * 7);
    EXPECT_EQ(campo(record(f, "50", 1), 11, 90), QStringLiteral("FATTURA 123 DEL 15/01/2024").leftJustified(80));
    EXPECT_TRUE(campo(record(f, "50", 2), 11, 90).startsWith(QStringLiteral("FATTURA 123 DEL 15/01/2024 Consegna  parziale merce x")));
    EXPECT_EQ(campo(record(f, "30", 2), 11, 30), QStringLiteral("Dell´Orto  S.r.l.yyy"));
    EXPECT_EQ(campo(record(f, "20", 1), 11, 20), QStringLiteral("Più Bella "));
    EXPECT_EQ(campo(record(f, "14", 3), 34, 46), QStringLiteral("0000000000,00"));
    EXPECT_EQ(campo(f.righe.last(), 83, 89), QStringLiteral("0000023"));

    const QByteArray byte = ContenutoFileRiba(f.righe);
    // Each line becomes 120 bytes plus CR LF, so 23 × 122 = 2806 bytes, and no CR or LF appears
    // inside a line.
    ASSERT_EQ(byte.size(), 23 * 122);
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(byte.mid(i * 122 + 120, 2), QByteArray("\r\n")) << i;
        EXPECT_EQ(byte.mid(i * 122, 120).indexOf('\n'), -1) << i;
        EXPECT_EQ(byte.mid(i * 122, 120).indexOf('\r'), -1) << i;
    }
    // Stored texts as stored: the acute accent and the accented letters are
    // one Windows-1252 byte each.
    EXPECT_NE(byte.indexOf("Dell\xB4Orto"), -1);
    EXPECT_NE(byte.indexOf("Pi\xF9 Bella"), -1);
}

TEST(FlussoRiba, FormatsAmountsInTheFourWays) {
    struct Caso {
        qint64 centesimi;
        int larghezza;
        int scelta;
        const char *separatore;
        std::optional<QString> atteso;
    };
    // For 12345 cents at width 13: modes 0 and 1 give 123,45 zero-filled. Mode 2 drops the comma,
    // 0000000012345. Mode 3 uses the chosen separator, or behaves like 2 when none is set.
    // 999999999999 cents just fits 13 with a comma; one cent more needs 14 and gives nullopt.
    // Negative amounts also give nullopt.
    const Caso casi[] = {
        {12345, 13, 0, "", QStringLiteral("0000000123,45")},
        {12345, 13, 1, "", QStringLiteral("0000000123,45")},
        {12345, 13, 2, "", QStringLiteral("0000000012345")},
        {12345, 13, 3, "#", QStringLiteral("0000000123#45")},
        {12345, 13, 3, "", QStringLiteral("0000000012345")}, // no separator chosen: the width stays
        {5, 15, 0, "", QStringLiteral("000000000000,05")},
        {0, 13, 2, "", QStringLiteral("0000000000000")},
        {999999999999, 13, 0, "", QStringLiteral("9999999999,99")},
        {999999999999, 13, 2, "", QStringLiteral("0999999999999")},
        {1000000000000, 13, 0, "", std::nullopt}, // wider than the field
        {1000000000000, 15, 0, "", QStringLiteral("010000000000,00")},
        {-1, 13, 0, "", std::nullopt},
    };
    for (const Caso &c : casi) {
        // Only the separator settings are set. The other parameters keep their defaults, so each
        // case tests the formatter alone.
        TParametriRiba p;
        p.SeparatoreDecimali = c.scelta;
        p.SeparatoreSpecificato = QLatin1String(c.separatore);
        EXPECT_EQ(FormatoImportoRiba(Centesimi(c.centesimi), c.larghezza, p), c.atteso)
            << c.centesimi << " choice " << c.scelta;
    }
}

TEST(FlussoRiba, RefusesWhatTheLayoutCannotHold) {
    // No bills give no lines at all, with no header or trailer and no exception.
    EXPECT_TRUE(componi(parametri(), banca(), {}).righe.isEmpty());

    RicevutaRiba senzaData = ricevuta();
    senzaData.DataScadenza = QDate();
    RicevutaRiba negativa = ricevuta();
    negativa.Importo = Centesimi(-100);
    RicevutaRiba enorme = ricevuta();
    enorme.Importo = Centesimi(Centesimi::kMassimoArchivio);
    RicevutaRiba estranea = ricevuta();
    estranea.RagSoc = QStringLiteral("Łódź Sp. z o.o.");
    // Each bad bill comes after a valid one, so one bad bill anywhere refuses the whole flow with
    // an Errore whose text starts with "Attenzione: ". Łódź holds letters such as Ł that
    // Windows-1252 lacks.
    for (const RicevutaRiba &r : {senzaData, negativa, enorme, estranea}) {
        try {
            componi(parametri(), banca(), {ricevuta(), r});
            ADD_FAILURE() << "accepted " << r.RagSoc.toStdString();
        } catch (const Errore &e) {
            EXPECT_TRUE(e.testo().startsWith(QStringLiteral("Attenzione: "))) << e.testo().toStdString();
        }
    }
    // A line shorter than 120 characters makes the byte conversion throw.
    EXPECT_THROW(ContenutoFileRiba({QStringLiteral("corta")}), Errore);
}
