// The checks before a RiBa file: the company and our bank first, then each
// bill; the batch read from an editing session with its debtors; the bank
// data of the installments against the customers.

#include "Archivio.h"
#include "Sessione.h"
#include "CheckRiba.h"
#include "DMQuiralF.h"
#include "DatiRiba.h"
#include "Errore.h"
#include "StampaQt.h"
#include "TabX.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace riba;

// Company data that pass every check: the last member, the tax code, stays empty, since a VAT
// number alone is enough.
DittaRiba ditta() {
    return {QStringLiteral("ACME SRL"), QStringLiteral("Via Roma 1"), QStringLiteral("20900"), QStringLiteral("Monza"),
            QStringLiteral("MB"),       QStringLiteral("01234567890"), QString()};
}

// Our bank 7 with five-digit ABI and CAB codes and an empty CIN; the preliminary checks accept it
// without the CIN.
BancaRiba banca() {
    return {7, QStringLiteral("Banca Popolare"), QStringLiteral("05034"), QStringLiteral("20400"), QString(),
            QStringLiteral("000012345678")};
}

// A bill that passes every check, with ABI and CAB given so cases can override them.
RicevutaRiba ricevuta(const QString &abi = QStringLiteral("03069"), const QString &cab = QStringLiteral("01600")) {
    RicevutaRiba r;
    r.DataDocumento = QDate(2024, 1, 15);
    r.NumeroDocumento = QStringLiteral("12");
    r.NumeroRata = 2;
    r.DataScadenza = QDate(2024, 2, 29);
    r.Importo = Centesimi(10000);
    r.TipoPagamento = QStringLiteral("1");
    r.ABI = abi;
    r.CAB = cab;
    r.CodiceDebitore = QStringLiteral("C1");
    // The customer is marked as found, and the VAT number set, so no fiscal-identifier message
    // arises.
    r.DebitoreTrovato = true;
    r.PI = QStringLiteral("09876543210");
    return r;
}

// The message of the preliminary failure, empty when the check goes on.
QString preliminare(const std::optional<BancaRiba> &b, const DittaRiba &d) {
    // The company and bank checks throw Errore, so with an empty batch the call returns normally
    // only when every one of them passes.
    try {
        CheckRiBa(7, b, d, {});
    } catch (const Errore &e) {
        return e.testo();
    }
    return {};
}

} // namespace

// The order is: bank found, ABI and CAB present (blanks count as missing), each of exactly five
// digits, then company name, address, postal code, town, province, and a VAT number or tax code. A
// missing bank is reported before an empty company, and a four-digit ABI passes this stage.
TEST(CheckRiBa, StopsAtTheFirstUnfitCompanyOrBankDatum) {
    struct Caso {
        std::function<void(std::optional<BancaRiba> &, DittaRiba &)> prepara;
        QString atteso;
    };
    const Caso casi[] = {
        {[](auto &, auto &) {}, QString()},
        {[](auto &b, auto &d) { b.reset(); d = {}; }, QStringLiteral("Attenzione: Codice ns. banca \"7\" non trovato")},
        {[](auto &b, auto &) { b->ABI.clear(); }, QStringLiteral("Attenzione: ABI e/o CAB ns. banca (\"7\") mancanti")},
        {[](auto &b, auto &) { b->CAB = QStringLiteral("  "); }, QStringLiteral("Attenzione: ABI e/o CAB ns. banca (\"7\") mancanti")},
        // Codes the file would hold cut or not as digits.
        {[](auto &b, auto &) { b->ABI = QStringLiteral("050341"); },
         QStringLiteral("Attenzione: Codice ABI ns. banca (\"7\") \"050341\" errato: deve essere di 5 cifre")},
        {[](auto &b, auto &) { b->ABI = QStringLiteral("503"); },
         QStringLiteral("Attenzione: Codice ABI ns. banca (\"7\") \"503\" errato: deve essere di 5 cifre")},
        {[](auto &b, auto &) { b->CAB = QStringLiteral("2040X"); },
         QStringLiteral("Attenzione: Codice CAB ns. banca (\"7\") \"2040X\" errato: deve essere di 5 cifre")},
        {[](auto &b, auto &) { b->CAB = QStringLiteral("204000"); },
         QStringLiteral("Attenzione: Codice CAB ns. banca (\"7\") \"204000\" errato: deve essere di 5 cifre")},
        {[](auto &b, auto &) { b->ABI = QStringLiteral("5034"); }, QString()},
        {[](auto &, auto &d) { d = {}; }, QStringLiteral("Attenzione: Ragione Sociale ditta non impostata")},
        {[](auto &, auto &d) { d.Indirizzo.clear(); d.Cap.clear(); }, QStringLiteral("Attenzione: Indirizzo ditta non impostato")},
        // Postal code and town both missing: the first one is named.
        {[](auto &, auto &d) { d.Cap.clear(); d.Citta.clear(); }, QStringLiteral("Attenzione: Cap ditta non impostato")},
        {[](auto &, auto &d) { d.Citta.clear(); }, QStringLiteral("Attenzione: Città ditta non impostata")},
        {[](auto &, auto &d) { d.Provincia.clear(); }, QStringLiteral("Attenzione: Provincia ditta non impostata")},
        {[](auto &, auto &d) { d.PI.clear(); }, QStringLiteral("Attenzione: Partita IVA e Codice Fiscale non impostati")},
        {[](auto &, auto &d) { d.PI.clear(); d.CF = QStringLiteral("RSSMRA80A01F704X"); }, QString()},
    };
    for (const Caso &c : casi) {
        // Each case starts again from fit data, so only its own change can cause a failure.
        std::optional<BancaRiba> b = banca();
        DittaRiba d = ditta();
        c.prepara(b, d);
        EXPECT_EQ(preliminare(b, d), c.atteso);
    }
}

TEST(CheckRiBa, FindsEachBillsMissingOrMalformedData) {
    struct Caso {
        const char *nome;
        RicevutaRiba ricevuta;
        std::vector<std::pair<QString, bool>> attesi; // message, blocking
    };
    // With no customer code only that message is expected, even though the ABI and CAB are empty
    // as well.
    RicevutaRiba senzaCliente = ricevuta(QString(), QString());
    senzaCliente.CodiceDebitore.clear();
    RicevutaRiba senzaFiscali = ricevuta();
    senzaFiscali.PI.clear();
    RicevutaRiba soloCF = senzaFiscali;
    soloCF.CF = QStringLiteral("RSSMRA80A01F704X");
    RicevutaRiba soloEstera = senzaFiscali;
    soloEstera.PIEstera = QStringLiteral("DE123456789");
    auto con = [](auto &&modifica) {
        RicevutaRiba r = ricevuta();
        modifica(r);
        return r;
    };
    // An unknown customer with no fiscal data is reported for its missing identifiers, not as not
    // found; only an empty code gives the not-found text.
    RicevutaRiba inesistente = senzaFiscali;
    inesistente.CodiceDebitore = QStringLiteral("ZZ");
    inesistente.DebitoreTrovato = false;
    // A four-digit ABI is only a warning, and a trailing blank is trimmed first. Three digits or a
    // non-digit are blocking, and so are blanks. The CAB gets no four-digit leniency. Amounts are
    // shown with two decimals: zero as "0,00", one cent below as "-0,01". An issued bill warns
    // unless it is marked to issue again, and a missing or non-RiBa payment type only warns.
    const Caso casi[] = {
        {"fit", ricevuta(), {}},
        {"ABI of 4", ricevuta(QStringLiteral("3069")), {{QStringLiteral("Codice ABI \"3069\" incompleto"), false}}},
        {"ABI of 3", ricevuta(QStringLiteral("306")), {{QStringLiteral("Codice ABI \"306\" errato"), true}}},
        {"ABI of blanks", ricevuta(QStringLiteral("   ")), {{QStringLiteral("Codice ABI mancante"), true}}},
        {"ABI with a blank after", ricevuta(QStringLiteral("3069 ")), {{QStringLiteral("Codice ABI \"3069\" incompleto"), false}}},
        {"CAB missing", ricevuta(QStringLiteral("03069"), QString()), {{QStringLiteral("Codice CAB mancante"), true}}},
        {"CAB of 4", ricevuta(QStringLiteral("03069"), QStringLiteral("1600")), {{QStringLiteral("Codice CAB \"1600\" errato"), true}}},
        {"no customer code", senzaCliente, {{QStringLiteral("Codice cliente \"\" non trovato in anagrafica"), true}}},
        {"no fiscal identifier", senzaFiscali, {{QStringLiteral("Codice cliente \"C1\" privo di identificativi fiscali"), true}}},
        {"tax code only", soloCF, {}},
        {"foreign VAT number only", soloEstera, {}},
        {"unknown customer", inesistente, {{QStringLiteral("Codice cliente \"ZZ\" privo di identificativi fiscali"), true}}},
        {"ABI not of digits", ricevuta(QStringLiteral("3X69")), {{QStringLiteral("Codice ABI \"3X69\" errato"), true}}},
        {"CAB not of digits", ricevuta(QStringLiteral("03069"), QStringLiteral("016O0")),
         {{QStringLiteral("Codice CAB \"016O0\" errato"), true}}},
        {"paid", con([](RicevutaRiba &r) { r.Pagato = true; }), {{QStringLiteral("Scadenza già pagata"), true}}},
        {"credit note", con([](RicevutaRiba &r) { r.NotaCredito = true; }),
         {{QStringLiteral("Nota credito: non può essere presentata all'incasso"), true}}},
        {"amount zero", con([](RicevutaRiba &r) { r.Importo = Centesimi(); }),
         {{QStringLiteral("Importo rata \"0,00\" non valido: deve essere maggiore di zero"), true}}},
        {"amount below zero", con([](RicevutaRiba &r) { r.Importo = Centesimi(-1); }),
         {{QStringLiteral("Importo rata \"-0,01\" non valido: deve essere maggiore di zero"), true}}},
        {"issued", con([](RicevutaRiba &r) { r.Emessa = true; }),
         {{QStringLiteral("Richiesta di pagamento già emessa (scadenza non segnata da riemettere)"), false}}},
        {"issued, to issue again", con([](RicevutaRiba &r) { r.Emessa = r.Riemissione = true; }), {}},
        {"not a RiBa payment type", con([](RicevutaRiba &r) { r.TipoRiba = false; r.TipoPagamento = QStringLiteral("2"); }),
         {{QStringLiteral("Tipo pagamento \"2\" non di tipo RiBa"), false}}},
        {"no payment type", con([](RicevutaRiba &r) { r.TipoRiba = false; r.TipoPagamento.clear(); }),
         {{QStringLiteral("Tipo pagamento mancante: la scadenza non risulta da pagare con RiBa"), false}}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const auto s = CheckRiBa(7, banca(), ditta(), {c.ricevuta});
        // Every message carries the bill's customer, document number, installment number and
        // document date, so it can be traced back to its installment.
        ASSERT_EQ(s.size(), c.attesi.size());
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_EQ(s[i].Messaggio, c.attesi[i].first);
            EXPECT_EQ(s[i].Bloccante, c.attesi[i].second);
            EXPECT_EQ(s[i].CodicePersona, c.ricevuta.CodiceDebitore);
            EXPECT_EQ(s[i].NumeroDocumento, QStringLiteral("12"));
            EXPECT_EQ(s[i].NumeroRata, 2);
            EXPECT_EQ(s[i].DataDocumento, QDate(2024, 1, 15));
        }
        // Bloccanti is expected true exactly when the case's message is blocking, and false when
        // there is none.
        EXPECT_EQ(Bloccanti(s), !c.attesi.empty() && c.attesi.front().second);
    }
    // Several problems of one bill, and the bills in batch order.
    const auto s = CheckRiBa(7, banca(), ditta(), {senzaFiscali, ricevuta(QStringLiteral("306"), QStringLiteral("1"))});
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].Messaggio, QStringLiteral("Codice cliente \"C1\" privo di identificativi fiscali"));
    EXPECT_EQ(s[1].Messaggio, QStringLiteral("Codice ABI \"306\" errato"));
    EXPECT_EQ(s[2].Messaggio, QStringLiteral("Codice CAB \"1\" errato"));
}

namespace {

// An editing session's rows written straight into the work table.
class LottoRiba : public ::testing::Test {
protected:
    test::ArchivioDitta archivio;
    // All rows go into session 41; the row written for session 42 below must not be read.
    static constexpr qint64 kSessione = 41;

    // NRIGA gives the reading order. An empty customer is stored as NULL, every amount is 100.25,
    // and the default bank description uses the acute accent.
    void riga(qint64 codice, int nriga, const QString &persona, const QVariant &alternativo = {},
              const QVariant &intRaggr = {}, const QString &abi = QStringLiteral("03069"),
              const QString &banca = QStringLiteral("Banca d´Alba")) {
        archivio.esegui(QStringLiteral("INSERT INTO EDITASCA (CODICESESSIONE, CODICEINTERNO, NRIGA, DATADOCUMENTO, "
                                       "NUMERODOCUMENTO, NUMERORATA, CODICEPERSONA, CODICEPERSONAALTERNATIVO, DATASCADENZA, "
                                       "IMPORTORATA, CODICEBANCAABI, CODICESPORTELLOCAB, NCONTOCORRENTE, DESCRIZIONEBANCA, "
                                       "NOTE, CODICEINTRAGGRUPP) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, '01600', 'CC1', ?, ?, ?)"),
                        {kSessione, codice, nriga, QDate(2024, 1, 15), QString::number(codice),
                         persona.isEmpty() ? QVariant() : QVariant(persona), alternativo, QDate(2024, 2, 29),
                         QStringLiteral("100.25"), abi, banca, QStringLiteral("nota %1").arg(codice), intRaggr});
    }
};

} // namespace

TEST_F(LottoRiba, ReadsTheBatchInSessionOrderWithItsDebtors) {
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET PI='111', PIESTERA='EST', CF='CF1', INDIRIZZO='Via A', CAP='1', "
                                   "CITTA='Lecco', PROVINCIA='LC' WHERE CODICE='C2'"));
    // Row 10 has C2 as its alternate customer, used only when the alternate codes are asked for.
    riga(10, 3, QStringLiteral("C1"), QStringLiteral("C2"));
    // Rows 11 and 12 form a group: only the head, 11, is read as a bill, and 12 is dropped.
    riga(11, 1, QStringLiteral("C3"), QVariant(), -12);                 // a grouping head
    riga(12, 2, QStringLiteral("C3"), QVariant(), 11);                  // its member: not a bill
    riga(13, 4, QStringLiteral("ZZ"));                                  // no such customer
    riga(14, 5, QString());                                             // no customer at all
    // The same internal code in session 42 must not show up in the session 41 batch.
    archivio.esegui(QStringLiteral("INSERT INTO EDITASCA (CODICESESSIONE, CODICEINTERNO, NRIGA) VALUES (42, 10, 1)"));

    test::Sessione s(archivio.cartella());
    db::Connection &c = s.sessione->IBDatabase1;
    auto codici = [](const std::vector<RicevutaRiba> &r) {
        std::vector<qint64> v;
        for (const auto &x : r) v.push_back(x.CodiceInterno);
        return v;
    };
    // Without alternates the debtor is CODICEPERSONA, and bills come in NRIGA order: 11, 10, 13,
    // 14.
    const auto semplici = LeggiRicevuteRiba(c, kSessione, false);
    EXPECT_EQ(codici(semplici), (std::vector<qint64>{11, 10, 13, 14}));
    EXPECT_EQ(semplici[1].CodiceDebitore, QStringLiteral("C1"));
    EXPECT_EQ(semplici[1].RagSoc, QStringLiteral("Cliente C1"));
    EXPECT_TRUE(semplici[1].DebitoreTrovato);
    // The stored 100.25 is read as 10025 cents.
    EXPECT_EQ(semplici[1].Importo, Centesimi(10025));
    EXPECT_EQ(semplici[1].Note, QStringLiteral("nota 10"));
    // The description is read as stored, accent included.
    EXPECT_EQ(semplici[1].DescrizioneBanca, QStringLiteral("Banca d´Alba"));
    EXPECT_EQ(semplici[1].DataScadenza, QDate(2024, 2, 29));
    EXPECT_FALSE(semplici[2].DebitoreTrovato);
    EXPECT_EQ(semplici[2].CodiceDebitore, QStringLiteral("ZZ"));
    EXPECT_TRUE(semplici[3].CodiceDebitore.isEmpty());

    // With the alternate customers at work, the bill goes to C2.
    const auto alternativi = LeggiRicevuteRiba(c, kSessione, true);
    ASSERT_EQ(codici(alternativi), (std::vector<qint64>{11, 10, 13, 14}));
    const RicevutaRiba &r = alternativi[1];
    EXPECT_EQ(r.CodiceDebitore, QStringLiteral("C2"));
    EXPECT_EQ((QStringList{r.RagSoc, r.PI, r.PIEstera, r.CF, r.Indirizzo, r.Cap, r.Citta, r.Provincia}),
              (QStringList{"Cliente C2", "111", "EST", "CF1", "Via A", "1", "Lecco", "LC"}));
    EXPECT_EQ(alternativi[0].CodiceDebitore, QStringLiteral("C3"));

    // The preliminary data as stored.
    s.sessione->SettaValoreTabX(QStringLiteral("FTE_RagSocCedente"), QStringLiteral("ACME SRL"));
    s.sessione->SettaValoreTabX(QStringLiteral("FTE_CFCedente"), QStringLiteral("RSSMRA80A01F704X"));
    EXPECT_EQ(LeggiDittaRiba(*s.sessione).RagSoc, QStringLiteral("ACME SRL"));
    EXPECT_EQ(LeggiDittaRiba(*s.sessione).CF, QStringLiteral("RSSMRA80A01F704X"));
    EXPECT_FALSE(CodiceAlternativoAbilitato(*s.sessione));
    s.sessione->SettaValoreTabX(QStringLiteral("AbilitaCodPersAlternativo"), QStringLiteral("1"));
    EXPECT_TRUE(CodiceAlternativoAbilitato(*s.sessione));
    archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE, CODICEBANCAABI, CODICESPORTELLOCAB, CODICECIN, "
                                   "NSNUMCONTOCORRENTE) VALUES (7, 'Nostra', '5034', '20400', 'K', '0000123')"));
    // The bank is read as stored, its four-digit ABI left untouched; a code with no bank gives an
    // empty optional.
    EXPECT_EQ(LeggiBancaRiba(*s.dm, 7),
              (BancaRiba{7, "Nostra", "5034", "20400", "K", "0000123"}));
    EXPECT_FALSE(LeggiBancaRiba(*s.dm, 8));
}

TEST_F(LottoRiba, ComparesTheInstallmentsBankDataWithTheCustomers) {
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET DESCRIZIONEBANCA=?, CODICEBANCAABI='03069', CODICESPORTELLOCAB='01600' "
                                   "WHERE CODICE='C1'"),
                    {QStringLiteral("Banca d'Alba")});
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET DESCRIZIONEBANCA='Altra', CODICEBANCAABI='05034', CODICESPORTELLOCAB='11111' "
                                   "WHERE CODICE='C2'"));
    riga(10, 1, QStringLiteral("C1"));    // agrees, the apostrophe stored as the accent
    riga(11, 2, QStringLiteral("C1"), QVariant(), QVariant(), QStringLiteral("3069"));       // ABI without its zero
    riga(12, 3, QStringLiteral("C2"));                                                       // all three differ
    riga(13, 4, QStringLiteral("ZZ"));                                                       // no such customer
    riga(14, 5, QStringLiteral("C3"));                                                       // customer without bank data

    test::Sessione s(archivio.cartella());
    // The codes can come in any order, and 99, absent from the session, adds nothing. Results
    // follow the order given: 13, 12, 11. Row 10 agrees, since the stored accent and the
    // apostrophe compare as equal. Row 14's customer has no bank data and adds nothing.
    const auto r = s.dm->CheckDiscrepanzeDatiBancari(kSessione, {13, 12, 11, 10, 14, 99});
    QStringList messaggi;
    for (const auto &x : r) {
        // Bank discrepancies are warnings only; none of them blocks.
        EXPECT_FALSE(x.Bloccante);
        messaggi << x.CodicePersona + QLatin1Char(' ') + x.NumeroDocumento + QLatin1Char(' ') + x.Messaggio;
    }
    // A customer differing in all three fields gets three messages: description, ABI, then CAB. A
    // missing leading zero still counts as a different ABI.
    EXPECT_EQ(messaggi, (QStringList{
                            QStringLiteral("ZZ 13 Cliente \"ZZ\" non codificato"),
                            QStringLiteral("C2 12 Descrizione banca diversa tra la scadenza (\"Banca d´Alba\") e "
                                           "l'anagrafica cliente (\"Altra\")"),
                            QStringLiteral("C2 12 Codice ABI diverso tra la scadenza (\"03069\") e l'anagrafica cliente (\"05034\")"),
                            QStringLiteral("C2 12 Codice CAB diverso tra la scadenza (\"01600\") e l'anagrafica cliente (\"11111\")"),
                            QStringLiteral("C1 11 Codice ABI diverso tra la scadenza (\"3069\") e l'anagrafica cliente (\"03069\")"),
                        }));
}
