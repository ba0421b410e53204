// The accounting rules that need no database: account codes, the amounts of
// the causale expansions, squaring, balance sides, protocol numbers from
// document numbers, the enumerations' texts and the search requests.

#include "DMContabF.h"
#include "RegoleContabili.h"
#include "RicercheContabili.h"

#include <gtest/gtest.h>

namespace {

using contabilita::NormalizzaConto;

// Amounts are counted in cents, so euro(122000) is 1220,00 and euro(1005) is 10,05.
Centesimi euro(qint64 centesimi) { return Centesimi(centesimi); }

TEST(CodiciConto, TypedCodesAreNormalisedIntoTheirThreeGroups) {
    // Each case pairs typed text with the expected mastro|conto|sottoconto. Groups are zero-padded
    // to two, three and six digits, and dots and spaces separate them. An unbroken run of digits
    // is cut by those widths, and digits past the sottoconto are dropped.
    const std::pair<const char *, const char *> casi[] = {
        {"4.1.15", "04|001|000015"},
        {"04001000015", "04|001|000015"},
        {"04.001.000015", "04|001|000015"},
        {"4 1 15", "04|001|000015"},
        {"04", "04||"},
        {"4", "04||"},
        {"4.1", "04|001|"},
        {"041", "04|001|"},          // the mastro ends by itself after two characters
        {"4..1", "04|001|"},         // a separator ends only a group that holds something
        {" .4. .1", "04|001|"},
        {"4.1.15.7", "04|001|000015"}, // a separator after the sottoconto ends the reading
        {"04001000015999", "04|001|000015"},
        {"", "||"},
    };
    for (const auto &[testo, atteso] : casi) {
        const contabilita::CodiceConto c = NormalizzaConto(QString::fromLatin1(testo));
        // Joining the groups with '|' shows an empty group as nothing between two bars, so "04||"
        // means only the mastro was read.
        EXPECT_EQ(c.mastro + QLatin1Char('|') + c.conto + QLatin1Char('|') + c.sottoconto, QLatin1String(atteso)) << testo;
    }
    // codice() joins the three padded groups with no separator: 2 + 3 + 6 = 11 digits.
    EXPECT_EQ(NormalizzaConto(QStringLiteral("4.1.15")).codice(), QStringLiteral("04001000015"));
}

// A code typed on the command line is taken only when the reading keeps
// every digit of it: "4.1.15.9" would otherwise be the balance of 4.1.15.
TEST(CodiciConto, OnlyCodesReadWholeAreTakenAsTyped) {
    // Some codes are refused: one with a group longer than its width (a four-digit conto, a
    // three-digit mastro or a seven-digit sottoconto), one with a character that is neither digit
    // nor separator, one with a minus sign, and text with no digit at all. A trailing separator or
    // surrounding spaces are accepted.
    const std::pair<const char *, bool> casi[] = {
        {"4.1.15", true},       {"04001000015", true}, {"04.001.000015", true}, {"4 1 15", true},
        {"4", true},            {"4.1", true},         {"4..1", true},          {" 4.1.15 ", true},
        {"4.1.15.9", false},    {"4.1.15.", true},     {"04001000015999", false}, {"4.1234.1", false},
        {"4.1.1234567", false}, {"123.1.1", false},    {"4x1", false},          {"", false},
        {" . ", false},         {"4.1.-15", false},    {"\xd9\xa4.1.15", false},
    };
    // The text is read as UTF-8, so every case, including those outside Latin-1, reaches the check
    // unchanged.
    for (const auto &[testo, atteso] : casi)
        EXPECT_EQ(contabilita::ContoLettoPerIntero(QString::fromUtf8(testo)), atteso) << testo;
}

TEST(EspansioneCausale, AmountsOfEveryPlainCodeOfTheFullExpansion) {
    // T 1220,00, B 1000,00, VAT 22% with 40% not deductible: V 220,00,
    // N 88,00, deductible 132,00.
    const Centesimi t = euro(122000), b = euro(100000);
    // kUnPercento scales a whole percent, so 22 * kUnPercento is 22% and 40 * kUnPercento is 40%.
    const Percentuale r = 22 * kUnPercento, p = 40 * kUnPercento;
    // With these figures, code 3 gives B and 6 gives T. Code 11 gives V, and 9 gives the
    // deductible V - N = 132,00. Code 10 gives B + N = 1088,00, while 7 and 8 each give half of
    // that, 544,00. Code 1 gives 0 here, and 0 and 12 give nothing.
    const std::pair<int, qint64> casi[] = {
        {1, 0}, {3, 100000}, {6, 122000}, {7, 54400}, {8, 54400}, {9, 13200}, {10, 108800}, {11, 22000}, {0, 0}, {12, 0},
    };
    for (const auto &[codice, atteso] : casi)
        EXPECT_EQ(contabilita::ImportoRigaCausale(codice, t, b, r, p).valore(), atteso) << "codice " << codice;

    // Shares are rounded to the cent, halves away from zero, and the two
    // parts of the VAT always make the whole: 10,05 at 10% is 1,01 (1,005),
    // of which 33,3333% not deductible 0,34 (0,33666), deductible 0,67.
    const Centesimi b2 = euro(1005);
    // 333333 is 33,3333% in the same scale, a percentage carried to four decimals.
    const Percentuale terzo = 333333;
    // 1005 cents at 10% is 100,5 cents, rounded away from zero to 101.
    EXPECT_EQ(contabilita::ImpostaIva(b2, 10 * kUnPercento), euro(101));
    // The deductible part is the VAT less its rounded non-deductible share: 101 - 34 = 67.
    EXPECT_EQ(contabilita::ImportoRigaCausale(9, t, b2, 10 * kUnPercento, terzo), euro(67));
    // Code 10 adds the non-deductible share to the taxable amount: 1005 + 34 = 1039.
    EXPECT_EQ(contabilita::ImportoRigaCausale(10, t, b2, 10 * kUnPercento, terzo), euro(1039));
    EXPECT_EQ(contabilita::ImportoRigaCausale(7, t, b2, 10 * kUnPercento, terzo), euro(520)); // (10,05 + 0,34) / 2 = 5,195
    // Rounding is symmetric, so -100,5 cents becomes -101, not -100.
    EXPECT_EQ(contabilita::ImpostaIva(euro(-1005), 10 * kUnPercento), euro(-101));
}

TEST(EspansioneCausale, PostingLinesTakeTheThirdAmountOnTheFirstCodeOneRowOnly) {
    TCausale c;
    // Code 1 takes the third amount, 100, only at this first code-1 row; the later code-1 row gets
    // 0.
    c.Righe[0] = {QStringLiteral("A1"), QStringLiteral("D"), 1};
    c.Righe[1] = {QStringLiteral("A2"), QStringLiteral("A"), 2}; // a VAT row: no line here
    c.Righe[2] = {QStringLiteral("A3"), QStringLiteral("A"), 1};
    // Code 6 takes the first amount (600) and code 3, on the next row, the second (300).
    c.Righe[3] = {QStringLiteral("A4"), QStringLiteral("A"), 6};
    c.Righe[4] = {QStringLiteral("A5"), QStringLiteral("D"), 3};
    c.Righe[5] = {QString(), QStringLiteral("D"), 0}; // takes no part
    TMovimenti m;
    // AggiungiMovimento appends a line and hands it back, so its account can be set in place; this
    // line shows that the causale lines go after what is already there.
    TDataModuleContabF::AggiungiMovimento(m).CONTO = QStringLiteral("ESISTENTE");
    TDataModuleContabF::AggiungiMovimentiCausale(m, c, euro(600), euro(300), euro(100));
    // One existing line plus four from rows 0, 2, 3 and 4: the VAT row and the row without an
    // account add none. ASSERT stops the test before the loop below could index past the end.
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].CONTO, QStringLiteral("ESISTENTE")) << "the lines are appended";
    const std::tuple<const char *, const char *, qint64> attese[] = {
        {"A1", "D", 100}, {"A3", "A", 0}, {"A4", "A", 600}, {"A5", "D", 300}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m[i + 1].CONTO, QLatin1String(std::get<0>(attese[i])));
        EXPECT_EQ(m[i + 1].DAREAVERE, QLatin1String(std::get<1>(attese[i])));
        EXPECT_EQ(m[i + 1].IMPORTOTOTALE.valore(), std::get<2>(attese[i])) << m[i + 1].CONTO.toStdString();
    }

    // A causale that moves the counterpart gives the third amount to nobody.
    c.MOVIMENTACPARTITA = 1;
    TMovimenti n;
    // The same rows with MOVIMENTACPARTITA set still give four lines, but the first code-1 row now
    // gets 0 instead of 100.
    TDataModuleContabF::AggiungiMovimentiCausale(n, c, euro(600), euro(300), euro(100));
    ASSERT_EQ(n.size(), 4u);
    EXPECT_TRUE(n[0].IMPORTOTOTALE.zero());

    // The remittance to the bank: the total as first and second amount.
    TCausale giro;
    giro.Righe[0] = {QStringLiteral("BANCA"), QStringLiteral("D"), 6};
    giro.Righe[1] = {QStringLiteral("EFFETTI"), QStringLiteral("A"), 3};
    TMovimenti g;
    // Both amounts are 1234,50, so the debit to BANCA (code 6) and the credit to EFFETTI (code 3)
    // cancel, and the squaring finds no difference.
    TDataModuleContabF::AggiungiMovimentiCausale(g, giro, euro(123450), euro(123450), euro(0));
    TQuadratura q;
    TDataModuleContabF::CalcolaQuadratura(g, q);
    EXPECT_TRUE(q.Differenza.zero());
}

TEST(Quadratura, PlainAndVatLinesAndTheSideThatClosesTheDifference) {
    TMovimenti m;
    // A debit line of 122,00 with no VAT code, built positionally; the later message reads it as
    // the Dare total of 122,00.
    m.push_back({QStringLiteral("C"), {}, QStringLiteral("D"), {}, {}, {}, 0, {}, euro(12200), {}});
    TPNotaMov ricavo;
    ricavo.CONTO = QStringLiteral("R");
    ricavo.DAREAVERE = QStringLiteral("A");
    ricavo.IMPORTOTOTALE = euro(10000);
    m.push_back(ricavo);
    TPNotaMov iva;
    iva.CONTO = QStringLiteral("I");
    iva.DAREAVERE = QStringLiteral("A");
    iva.CODICEIVA = QStringLiteral("22");
    iva.IMPONIBILE = euro(10000);
    iva.IMPOSTA = euro(2200);
    iva.IMPORTOTOTALE = euro(999999); // a VAT line moves its VAT, never its total
    m.push_back(iva);
    TQuadratura q;
    TDataModuleContabF::CalcolaQuadratura(m, q);
    // Plain lines count debit as positive and credit as negative: 122,00 - 100,00 = 22,00.
    EXPECT_EQ(q.ImportoMovimenti, euro(2200));
    // The credit VAT line counts its IMPOSTA with the credit sign, -22,00, which offsets the plain
    // lines to a zero difference.
    EXPECT_EQ(q.ImportoIva, euro(-2200));
    EXPECT_TRUE(q.Differenza.zero());
    EXPECT_EQ(q.Segno, QString());
    // TotaleIva is taxable amount plus VAT on the credit side: -(100,00 + 22,00).
    EXPECT_EQ(q.TotaleIva, euro(-12200));
    EXPECT_EQ(contabilita::ProblemaQuadratura(m), QString());

    // Without its account the VAT line leaves the VAT out of the difference.
    m[2].CONTO.clear();
    TDataModuleContabF::CalcolaQuadratura(m, q);
    // Only the plain lines remain, 22,00 more in debit, so Segno names the credit side "A" as the
    // one that closes the gap. The message shows both totals with a decimal comma.
    EXPECT_EQ(q.Differenza, euro(2200));
    EXPECT_EQ(q.Segno, QStringLiteral("A"));
    EXPECT_EQ(contabilita::ProblemaQuadratura(m),
              QStringLiteral("La registrazione non quadra: il totale Dare (122,00) differisce dal totale Avere (100,00)"));

    // Any side but "D" counts as credit in the squaring; an entry that moves
    // an amount with no side is refused before it is written.
    TMovimenti senzaSegno{m[0], m[1]};
    // Row 1 is the 100,00 revenue line. Clearing its side and raising it to 122,00 balances the
    // debit, because a line with no side counts as credit.
    senzaSegno[1].DAREAVERE.clear();
    senzaSegno[1].IMPORTOTOTALE = euro(12200);
    TDataModuleContabF::CalcolaQuadratura(senzaSegno, q);
    EXPECT_TRUE(q.Differenza.zero());
    // The message numbers rows from 1, so index 1 is "riga n° 2".
    EXPECT_EQ(contabilita::ProblemaQuadratura(senzaSegno),
              QStringLiteral("La riga n° 2 della registrazione ha un importo di 122,00 ma non il segno Dare o Avere"));
    senzaSegno[1].IMPORTOTOTALE = euro(0);
    // The copy of the debit line, turned to credit, keeps the entry squared (122,00 against 122,00
    // plus a zero line). The empty result therefore tests only the zero-amount rule.
    senzaSegno.push_back(senzaSegno[0]);
    senzaSegno[2].DAREAVERE = QStringLiteral("A");
    EXPECT_EQ(contabilita::ProblemaQuadratura(senzaSegno), QString()) << "a line of 0 needs no side";
}

// With colonnaPropria the side is that of the larger total; without it, the opposite side. Equal
// totals give an empty side either way.
TEST(Saldi, TheSideOfABalanceByTheCarryColumn) {
    struct Caso {
        qint64 dare, avere;
        bool colonnaPropria;
        const char *segno;
    } casi[] = {{500, 200, true, "D"}, {500, 200, false, "A"}, {200, 500, true, "A"},
                {200, 500, false, "D"}, {300, 300, true, ""},  {300, 300, false, ""}};
    for (const Caso &c : casi) {
        TProgrPConti p;
        p.TotaleDare = euro(c.dare);
        p.TotaleAvere = euro(c.avere);
        EXPECT_EQ(contabilita::SegnoSaldo(p, c.colonnaPropria), QLatin1String(c.segno)) << c.dare << " " << c.avere;
    }
}

TEST(Protocolli, LeadingDigitsOfADocumentNumber) {
    // Only leading digits are read. No leading digit gives 0, and leading zeros drop, so "007-bis"
    // is 7. Eleven nines, beyond the range of int, give 0 rather than a wrapped value.
    const std::pair<const char *, int> casi[] = {
        {"12/A", 12}, {"12", 12}, {"A12", 0}, {"", 0}, {"007-bis", 7}, {"99999999999", 0}};
    for (const auto &[numero, atteso] : casi)
        EXPECT_EQ(TDataModuleContabF::EstraiNProtocolloDaNDocumento(QString::fromLatin1(numero)), atteso) << numero;
}

TEST(Causali, CounterpartIsTheFirstVatRow) {
    TCausale c;
    // Row 1 carries code 6 and is passed over. Of rows 3 and 5, the earlier one (code 4) supplies
    // both the side and the account.
    c.Righe[1] = {QStringLiteral("30001000001"), QStringLiteral("A"), 6};
    c.Righe[3] = {QStringLiteral("10002000001"), QStringLiteral("A"), 4};
    c.Righe[5] = {QStringLiteral("10002000002"), QStringLiteral("D"), 2};
    // Both outputs start as "x" to show they are always overwritten; a causale with no such row
    // empties them.
    QString segno = QStringLiteral("x"), conto = QStringLiteral("x");
    TDataModuleContabF::OttieniSegnoContoCParCausale(c, segno, conto);
    EXPECT_EQ(segno, QStringLiteral("A"));
    EXPECT_EQ(conto, QStringLiteral("10002000001"));
    TDataModuleContabF::OttieniSegnoContoCParCausale(TCausale{}, segno, conto);
    EXPECT_TRUE(segno.isEmpty() && conto.isEmpty());

    // ResetCausale clears the subject type and the row accounts. ResetPNota likewise resets the
    // subject flag and the amount.
    TDataModuleContabF::ResetCausale(c);
    EXPECT_EQ(c.TipoSoggetto, TTipoSoggetto::Nessuno);
    EXPECT_TRUE(c.Righe[3].CONTO.isEmpty());
    TPNota p;
    p.FLAGCLIFOR = TTipoSoggetto::Cliente;
    p.IMPORTO = euro(5);
    TDataModuleContabF::ResetPNota(p);
    EXPECT_EQ(p.FLAGCLIFOR, TTipoSoggetto::Nessuno);
    EXPECT_TRUE(p.IMPORTO.zero());
}

TEST(Enumerazioni, TextsBothWays) {
    // Only 1 to 3 map to a type and back; -1, 0 and 4 all come back as -1.
    for (int i = -1; i <= 4; ++i) {
        const TTipoConto t = IntToTipoConto(i);
        EXPECT_EQ(TipoContoToInt(t), i >= 1 && i <= 3 ? i : -1) << i;
    }
    EXPECT_EQ(IntToTipoConto(3), TTipoConto::Sottoconto);
    // Each nature code decodes to "code - description" text and encodes back to the same code.
    for (const char *n : {"CO", "EC", "ER", "PA", "PP"})
        EXPECT_EQ(CodificaNatConto(DecodificaNatConto(QLatin1String(n))), QLatin1String(n));
    EXPECT_EQ(DecodificaNatConto(QStringLiteral("ER")), QStringLiteral("ER - Economico Ricavo"));
    EXPECT_EQ(DecodificaNatConto(QStringLiteral("CO")), QStringLiteral("CO - Conto d'ordine"));
    // An unknown code decodes to empty text, and text not in the decoded form encodes to empty.
    EXPECT_EQ(DecodificaNatConto(QStringLiteral("XX")), QString());
    EXPECT_EQ(CodificaNatConto(QStringLiteral("Patrimoniale")), QString());
    EXPECT_EQ(TipoLiqIvaToStr(TTipoLiqIva::Trimestrale), QStringLiteral("T"));
    EXPECT_EQ(StrToTipoLiqIva(QStringLiteral("M")), TTipoLiqIva::Mensile);
    // An unknown letter reads as Nessuna.
    EXPECT_EQ(StrToTipoLiqIva(QStringLiteral("X")), TTipoLiqIva::Nessuna);
    // Every value from 0 to 6 survives the trip to text and back.
    for (int i = 0; i <= 6; ++i) {
        const auto t = static_cast<TTipoIntestazioneStampa>(i);
        EXPECT_EQ(StrToTipoIntestazioneStampa(TipoIntestazioneStampaToStr(t)), t) << i;
    }
    EXPECT_EQ(TipoIntestazioneStampaToStr(TTipoIntestazioneStampa::IvaAnnuale), QStringLiteral("IVAANNUALE"));
    EXPECT_EQ(TipoIntestazioneStampaToStr(TTipoIntestazioneStampa::Nessuna), QString());
}

TEST(Ricerche, RequestsOfTheAccountingSearches) {
    using ricerche_contabili::Ricerca;
    // Descrizione gives the fixed layout of a search. Richiesta fills it with the project code,
    // the position values and the filter pairs.
    const auto conto = ricerche_contabili::Descrizione(Ricerca::Conto);
    // 519 appears as both CodiceProgettoForm and CodiceProgetto. The single value "04001" pairs
    // with the single return field CODICE, and the pair TIPO=3 becomes the Filtro.
    EXPECT_EQ(ricerche_contabili::Richiesta(conto, 519, {QStringLiteral("04001")},
                                            {{QStringLiteral("TIPO"), QStringLiteral("3")}}),
              QStringLiteral("<RavoForm><NomeTabella>PCONTI</NomeTabella><CodiceProgettoForm>519</CodiceProgettoForm>"
                             "<SituazioneForm>7</SituazioneForm><CodiceProgetto>519</CodiceProgetto>"
                             "<SituazioneRavoGrid>8</SituazioneRavoGrid><CampiRic>"
                             "<CampoRic><Nome>CODICE</Nome><Etichetta>Codice</Etichetta></CampoRic>"
                             "<CampoRic><Nome>MASTRO</Nome><Etichetta>Mastro</Etichetta></CampoRic>"
                             "<CampoRic><Nome>CONTO</Nome><Etichetta>Conto</Etichetta></CampoRic>"
                             "<CampoRic><Nome>SOTTOCONTO</Nome><Etichetta>Sottoconto</Etichetta></CampoRic>"
                             "<CampoRic><Nome>DESCRIZIONE</Nome><Etichetta>Descrizione</Etichetta></CampoRic>"
                             "<CampoRic><Nome>NATURA</Nome><Etichetta>Natura</Etichetta></CampoRic></CampiRic>"
                             "<FocusIniziale>CODICE</FocusIniziale><CampiRitorno><CampoRitorno>CODICE</CampoRitorno>"
                             "</CampiRitorno><PosizionaCampo><Campo><NomeCampo>CODICE</NomeCampo><ValoreCampo>04001"
                             "</ValoreCampo></Campo></PosizionaCampo><Filtro><Campo><NomeCampo>TIPO</NomeCampo>"
                             "<ValoreCampo>3</ValoreCampo></Campo></Filtro></RavoForm>"));

    // A register is positioned on its type and number only when both are given.
    const auto registro = ricerche_contabili::Descrizione(Ricerca::RegIva);
    // The two values pair in order with the two return fields, CODICE and NUMERO.
    EXPECT_TRUE(ricerche_contabili::Richiesta(registro, 519, {QStringLiteral("V"), QStringLiteral("1")})
                    .endsWith(QStringLiteral("<CampiRitorno><CampoRitorno>CODICE</CampoRitorno><CampoRitorno>NUMERO"
                                             "</CampoRitorno></CampiRitorno><PosizionaCampo><Campo><NomeCampo>CODICE"
                                             "</NomeCampo><ValoreCampo>V</ValoreCampo></Campo><Campo><NomeCampo>NUMERO"
                                             "</NomeCampo><ValoreCampo>1</ValoreCampo></Campo></PosizionaCampo></RavoForm>")));
    // One empty value drops the whole PosizionaCampo, not just its own field.
    EXPECT_FALSE(ricerche_contabili::Richiesta(registro, 519, {QStringLiteral("V"), QString()})
                     .contains(QStringLiteral("PosizionaCampo")));
    // A search with a single return field also omits PosizionaCampo when that value is empty.
    EXPECT_FALSE(ricerche_contabili::Richiesta(conto, 519, {QString()}).contains(QStringLiteral("PosizionaCampo")));

    // Tables, situation numbers and what comes back.
    struct Caso {
        Ricerca ricerca;
        const char *tabella;
        int form, griglia;
        const char *focus, *ritorno;
    } casi[] = {{Ricerca::Causale, "CAUSALI", 3, 4, "CODICE", "CODICE"},
                {Ricerca::Pagamento, "PAGAMENT", 5, 6, "CODICE", "CODICE"},
                {Ricerca::Cliente, "CLIENTI", 9, 10, "CODICE", "CODICE"},
                {Ricerca::Fornitore, "FORNITO", 11, 12, "CODICE", "CODICE"},
                {Ricerca::RegIva, "REGIVA", 13, 14, "CODICE", "CODICE;NUMERO"},
                {Ricerca::CodiceIva, "CODIVA", 15, 16, "CODICE", "CODICE"},
                {Ricerca::CauPagC, "CAUPAGC", 37, 42, "TITOLO", "ID"},
                {Ricerca::CauPagF, "CAUPAGF", 39, 44, "TITOLO", "ID"},
                {Ricerca::IvaMesi, "IVAMESI", 50, 51, "ANNO", "ID"}};
    // Each search has its own table, form and grid situation numbers, initial focus and return
    // fields. The return list is joined with ';' so it can be compared as one string.
    for (const Caso &c : casi) {
        const auto d = ricerche_contabili::Descrizione(c.ricerca);
        EXPECT_EQ(d.tabella, QLatin1String(c.tabella));
        EXPECT_EQ(d.situazioneForm, c.form) << c.tabella;
        EXPECT_EQ(d.situazioneGriglia, c.griglia) << c.tabella;
        EXPECT_EQ(d.focus, QLatin1String(c.focus)) << c.tabella;
        EXPECT_EQ(d.ritorno.join(QLatin1Char(';')), QLatin1String(c.ritorno)) << c.tabella;
    }
    // campi is indexed from 0, so this checks the label of the third search field of the VAT
    // codes.
    EXPECT_EQ(ricerche_contabili::Descrizione(Ricerca::CodiceIva).campi[2].etichetta, QStringLiteral("Descr. Ridotta"));
}

} // namespace
