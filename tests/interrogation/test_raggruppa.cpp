// Grouping installments in an editing session on a real company database:
// the candidates of a start, the head and the links a group makes, the
// checks of "Raggr&uppa" and the planning and making of "Ragruppa tutto".

#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "RaggruppaDati.h"
#include "Raggruppamento.h"
#include "RateSessione.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using test::ArchivioDitta;
using test::Sessione;

TEST(NumeroCapogruppo, MarkGoesFromNoneToPlusToStar) {
    const struct {
        const char *numero, *atteso;
    } casi[] = {{"123", "123+"}, {"123+", "123*"}, {"123*", "123*"}, {"1+2", "1+2+"},
                {"1*2", "1*2+"}, {"+1+", "+1++"},  {"", "+"},         {"1*+", "1**"}};
    for (const auto &c : casi)
        EXPECT_EQ(raggruppamento::NumeroCapogruppo(QLatin1String(c.numero)), QLatin1String(c.atteso)) << c.numero;
}

TEST(NoteCapogruppo, ListsTheOtherMembersWithTheirKind) {
    using raggruppamento::Membro;
    const std::vector<Membro> membri{{1, QStringLiteral("100"), false, Centesimi(100)},
                                     {2, QStringLiteral("120"), false, Centesimi(100)},
                                     {3, QStringLiteral("45"), true, Centesimi(30)},
                                     {4, QStringLiteral("130"), false, Centesimi(5)}};
    EXPECT_EQ(raggruppamento::NoteCapogruppo(membri, 1), QStringLiteral("Altri doc: +FT 120 -NC 45 +FT 130"));
    EXPECT_EQ(raggruppamento::Totale(membri), Centesimi(175));
}

class Raggruppa : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    Avanzamento avanzamento;

    // Invoices and credit notes alike.
    void SetUp() override { test::definizione(archivio, true, 1, QStringLiteral("Tutte"), {{QStringLiteral("SELEZIONE1"), 2}}); }

    // A customer installment due on 'giorno' of March with the amount given
    // (text with "."), debtor bank 7 and our bank 5 unless 'altre' says so.
    void rata(int codice, const QString &persona, int giorno, const char *importo, const QVariantMap &altre = {}) {
        QVariantMap v{{QStringLiteral("IMPORTORATA"), QLatin1String(importo)}};
        for (auto it = altre.cbegin(); it != altre.cend(); ++it) v.insert(it.key(), it.value());
        test::rataCompleta(archivio, true, codice, QDate(2024, 3, giorno), persona, v);
    }

    std::unique_ptr<TSessioneEditaScad> apri(Sessione &s) { return test::ApriSessione(s, avanzamento); }

    QStringList riga(const TSessioneEditaScad &s, qint64 codice, const QString &colonne) {
        const auto r = test::righe(archivio,
                                   QStringLiteral("SELECT %1 FROM EDITASCA WHERE CODICESESSIONE=? AND CODICEINTERNO=?").arg(colonne),
                                   {s.CodiceSessione(), codice});
        return r.empty() ? QStringList{} : r.front();
    }
};

// Who is a candidate of a start: same person, due date, debtor bank and
// bank of ours (a NULL bank as 0), neither requested, paid, posted, member
// nor head; credit notes too; by CODICEINTERNO.
TEST_F(Raggruppa, CandidatesShareTheKeyAndAreStillFree) {
    const QString c1 = QStringLiteral("C1");
    rata(110, c1, 1, "10.00");                                                   // the start
    rata(124, c1, 1, "10.00", {{QStringLiteral("TIPODOC"), 1}});                 // credit note: yes
    rata(111, c1, 1, "10.00");                                                   // yes
    rata(112, c1, 2, "10.00");                                                   // other date
    rata(113, QStringLiteral("C2"), 1, "10.00");                                 // other person
    rata(114, c1, 1, "10.00", {{QStringLiteral("CODICEBANCAAPPOGGIO"), 8}});     // other debtor bank
    rata(115, c1, 1, "10.00", {{QStringLiteral("CODICENSBANCA"), QVariant()}});  // no bank of ours
    rata(116, c1, 1, "10.00", {{QStringLiteral("PAGATO"), 2}});
    rata(117, c1, 1, "10.00", {{QStringLiteral("EMESSARICHIESTAPAGAMENTO"), 1}});
    rata(118, c1, 1, "10.00", {{QStringLiteral("CONTABILIZZATO"), 1}});
    rata(119, c1, 1, "10.00", {{QStringLiteral("RAGGRUPPATO"), 1}, {QStringLiteral("CODICEINTRAGGRUPP"), 999}});
    rata(120, c1, 1, "10.00", {{QStringLiteral("CODICEINTRAGGRUPP"), -5}});
    rata(121, c1, 1, "10.00", {{QStringLiteral("CODICEINTRAGGRUPP"), 0}});       // yes
    // A NULL debtor bank matches bank 0, not bank 7.
    rata(130, c1, 5, "10.00", {{QStringLiteral("CODICEBANCAAPPOGGIO"), QVariant()}});
    rata(131, c1, 5, "10.00", {{QStringLiteral("CODICEBANCAAPPOGGIO"), 0}});
    rata(132, c1, 5, "10.00");
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    EXPECT_EQ(s.dm->TrovaScadenzeRaggruppabili(sessione->CodiceSessione(), 110), (std::vector<qint64>{111, 121, 124}));
    EXPECT_EQ(s.dm->TrovaScadenzeRaggruppabili(sessione->CodiceSessione(), 130), (std::vector<qint64>{131}));
    // A start is not tested for its own state: a paid one still finds its own.
    EXPECT_EQ(s.dm->TrovaScadenzeRaggruppabili(sessione->CodiceSessione(), 116), (std::vector<qint64>{110, 111, 121, 124}));

    // "Ragruppa tutto" plans from one reading what the candidates say.
    TRaggTuttoDati tutto(*sessione);
    ASSERT_TRUE(tutto.CaricaAnteprima(avanzamento));
    ASSERT_EQ(tutto.Gruppi().size(), 2u);
    EXPECT_EQ(tutto.Gruppi()[0].inizio.codice, 110);
    EXPECT_EQ(tutto.Gruppi()[0].membri, (std::vector<qint64>{111, 121, 124}));
    EXPECT_EQ(tutto.Gruppi()[0].totale, Centesimi(2000));
    EXPECT_EQ(tutto.Gruppi()[1].inizio.codice, 130);
}

// 100 + 50 - 30 gives an invoice head of 120,00; 150 - 200 a credit note
// head of 50,00. The head copies the start, the members point at it.
TEST_F(Raggruppa, HeadCarriesTheSignedSumAndTheOtherDocuments) {
    rata(150, QStringLiteral("C1"), 1, "100.00", {{QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("7")}});
    rata(151, QStringLiteral("C1"), 1, "50.00", {{QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("9")}});
    rata(152, QStringLiteral("C1"), 1, "30.00",
         {{QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("8")}, {QStringLiteral("TIPODOC"), 1}});
    rata(160, QStringLiteral("C2"), 1, "150.00");
    rata(161, QStringLiteral("C2"), 1, "200.00", {{QStringLiteral("TIPODOC"), 1}});
    archivio.esegui(QStringLiteral("SET GENERATOR CODICEINTERNOSCADCLICOUNTER TO 1000"));
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    const qint64 sessioneCodice = sessione->CodiceSessione();

    EXPECT_EQ(s.dm->RaggruppaScadenze(0, sessioneCodice, {151, 152}, 150), 1001);
    EXPECT_EQ(riga(*sessione, 1001,
                   QStringLiteral("NRIGA, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, CODICEPERSONA, "
                                  "IMPORTORATA, IMPORTODOCUMENTO, TIPODOC, NOTE, CODICEINTRAGGRUPP, RAGGRUPPATO, PAGATO, "
                                  "CODICEBANCAAPPOGGIO, CODICENSBANCA, CODICEPAGAMENTO, TOTALERATE, DATASCADENZA, "
                                  "RIEMISSIONE, IDDOCUMENTO, CODICEIBAN")),
              (QStringList{"NRIGA=<NULL>", "DATADOCUMENTO=10/01/2024", "NUMERODOCUMENTO=7+", "LINEADOCUMENTO=NO LINEA",
                           "NUMERORATA=1", "CODICEPERSONA=C1", "IMPORTORATA=120.00", "IMPORTODOCUMENTO=0.00", "TIPODOC=0",
                           "NOTE=Altri doc: -NC 8 +FT 9", "CODICEINTRAGGRUPP=-150", "RAGGRUPPATO=0", "PAGATO=0",
                           "CODICEBANCAAPPOGGIO=7", "CODICENSBANCA=5", "CODICEPAGAMENTO=1", "TOTALERATE=3",
                           "DATASCADENZA=01/03/2024", "RIEMISSIONE=1", "IDDOCUMENTO=<NULL>", "CODICEIBAN=<NULL>"}));
    for (int membro : {150, 151, 152})
        EXPECT_EQ(riga(*sessione, membro, QStringLiteral("RAGGRUPPATO, CODICEINTRAGGRUPP")),
                  (QStringList{"RAGGRUPPATO=1", "CODICEINTRAGGRUPP=1001"}));

    EXPECT_EQ(s.dm->RaggruppaScadenze(0, sessioneCodice, {161}, 160), 1002);
    EXPECT_EQ(riga(*sessione, 1002, QStringLiteral("NUMERODOCUMENTO, IMPORTORATA, TIPODOC")),
              (QStringList{"NUMERODOCUMENTO=F160+", "IMPORTORATA=50.00", "TIPODOC=1"}));

    // The heads reach the installments when the session is written back.
    s.messaggi.rispondi(true);
    sessione->Modificato = true;
    ASSERT_TRUE(sessione->Chiudi());
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT NUMERODOCUMENTO FROM SCADCLI WHERE CODICEINTERNO=1001")), QStringLiteral("7+"));
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT CODICEINTRAGGRUPP FROM SCADCLI WHERE CODICEINTERNO=151")),
              QStringLiteral("1001"));
}

// Grouping again from a start whose number already carries "+" gives "*";
// a second head of the same document number and rate is numbered 2.
TEST_F(Raggruppa, RepeatedHeadNumbersAreMarkedAndCounted) {
    const QVariantMap numero{{QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("123+")}};
    rata(170, QStringLiteral("C1"), 1, "10.00", numero);
    rata(171, QStringLiteral("C1"), 1, "10.00");
    rata(172, QStringLiteral("C2"), 1, "10.00", numero);
    rata(173, QStringLiteral("C2"), 1, "10.00");
    archivio.esegui(QStringLiteral("SET GENERATOR CODICEINTERNOSCADCLICOUNTER TO 1000"));
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    s.dm->RaggruppaScadenze(0, sessione->CodiceSessione(), {171}, 170);
    s.dm->RaggruppaScadenze(0, sessione->CodiceSessione(), {173}, 172);
    EXPECT_EQ(riga(*sessione, 1001, QStringLiteral("NUMERODOCUMENTO, NUMERORATA")),
              (QStringList{"NUMERODOCUMENTO=123*", "NUMERORATA=1"}));
    EXPECT_EQ(riga(*sessione, 1002, QStringLiteral("NUMERODOCUMENTO, NUMERORATA")),
              (QStringList{"NUMERODOCUMENTO=123*", "NUMERORATA=2"}));
}

// "Raggr&uppa": the start's refusals, the selection's checks (two rows at
// least, a sum of 0,01 at least, counting the selected rows only), and the
// start grouped even when not selected.
TEST_F(Raggruppa, SingleGroupingChecksTheStartAndTheSelection) {
    rata(180, QStringLiteral("C1"), 1, "10.00");
    rata(181, QStringLiteral("C1"), 1, "5.00");
    rata(182, QStringLiteral("C1"), 1, "5.00", {{QStringLiteral("TIPODOC"), 1}});
    rata(183, QStringLiteral("C1"), 1, "4.99", {{QStringLiteral("TIPODOC"), 1}});
    rata(184, QStringLiteral("C3"), 1, "1.00");
    rata(185, QStringLiteral("C1"), 2, "1.00", {{QStringLiteral("RAGGRUPPATO"), 1}, {QStringLiteral("CODICEINTRAGGRUPP"), 9}});
    rata(186, QStringLiteral("C1"), 2, "1.00", {{QStringLiteral("CODICEINTRAGGRUPP"), -9}});
    // Starts with candidates of their own, but already paid, requested or
    // posted: their amount would be collected again through the head.
    rata(187, QStringLiteral("C1"), 1, "1.00", {{QStringLiteral("PAGATO"), 1}});
    rata(188, QStringLiteral("C1"), 1, "1.00", {{QStringLiteral("EMESSARICHIESTAPAGAMENTO"), 1}});
    rata(189, QStringLiteral("C1"), 1, "1.00", {{QStringLiteral("CONTABILIZZATO"), 1}});
    archivio.esegui(QStringLiteral("SET GENERATOR CODICEINTERNOSCADCLICOUNTER TO 1000"));
    Sessione s(archivio.cartella());
    auto sessione = apri(s);

    const struct {
        std::optional<qint64> codice;
        const char *avviso;
    } rifiuti[] = {
        {std::nullopt, "Nessuna scadenza selezionata"},
        {182, "Non è possibile effettuare il raggruppamento a partire dalla scadenza di una nota credito"},
        {185, "La scadenza corrente è già raggruppata"},
        {186, "La scadenza corrente è già un raggruppamento"},
        {184, "Per la scadenza corrente non sono state individuate scadenze compatibili al raggruppamento"},
        {187, "La scadenza corrente non può essere raggruppata.\r\nLe scadenze sommate devono essere non emesse, non "
              "pagate, non contabilizzate."},
        {188, "La scadenza corrente non può essere raggruppata.\r\nLe scadenze sommate devono essere non emesse, non "
              "pagate, non contabilizzate."},
        {189, "La scadenza corrente non può essere raggruppata.\r\nLe scadenze sommate devono essere non emesse, non "
              "pagate, non contabilizzate."},
    };
    for (const auto &r : rifiuti) {
        TRaggruppDati d(*sessione);
        s.messaggi.svuota();
        EXPECT_FALSE(d.Prepara(r.codice));
        EXPECT_EQ(s.messaggi.testi(), QStringList{QString::fromUtf8(r.avviso)});
    }

    TRaggruppDati d(*sessione);
    ASSERT_TRUE(d.Prepara(180));
    QList<qint64> anteprima;
    for (const auto &r : d.Anteprima()) anteprima << r.codice;
    EXPECT_EQ(anteprima, (QList<qint64>{180, 181, 182, 183}));
    EXPECT_EQ(d.Anteprima()[2].importoRata, Centesimi(-500));

    const struct {
        std::set<qint64> selezionati;
        const char *avviso;
    } selezioni[] = {
        {{}, "Nessuna scadenza selezionata"},
        {{181}, "Per il raggruppamento è necessario selezionare più di una scadenza"},
        {{181, 182}, "Il raggruppamento deve produrre un importo maggiore di 0.\r\nL'importo attualmente risultante è 0,00"},
    };
    for (const auto &c : selezioni) {
        s.messaggi.svuota();
        EXPECT_FALSE(d.Ok(c.selezionati));
        EXPECT_EQ(s.messaggi.testi(), QStringList{QString::fromUtf8(c.avviso)});
    }
    EXPECT_FALSE(sessione->Modificato);

    // 5,00 - 4,99: exactly 0,01 is enough; the start joins unselected.
    s.messaggi.svuota();
    EXPECT_EQ(d.Ok({181, 183}), std::optional<qint64>(1001));
    EXPECT_TRUE(s.messaggi.testi().isEmpty());
    EXPECT_TRUE(sessione->Modificato);
    EXPECT_EQ(riga(*sessione, 1001, QStringLiteral("IMPORTORATA, TIPODOC")), (QStringList{"IMPORTORATA=10.01", "TIPODOC=0"}));
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT CODICEINTERNO FROM EDITASCA WHERE CODICESESSIONE=? AND "
                                                     "CODICEINTRAGGRUPP=1001 ORDER BY 1"),
                            {sessione->CodiceSessione()}),
              (QStringList{"180", "181", "183"}));
}

// "Ragruppa tutto": starts in document order, each taking what no earlier
// group took; a selected group below 0,01 stops everything; an error stops
// the loop but keeps the groups made before it.
TEST_F(Raggruppa, GroupingEverythingKeepsEarlierGroupsAfterAnError) {
    auto doc = [](const char *numero, int giorno) {
        return QVariantMap{{QStringLiteral("NUMERODOCUMENTO"), QLatin1String(numero)},
                           {QStringLiteral("DATADOCUMENTO"), QDate(2024, 1, giorno)}};
    };
    rata(200, QStringLiteral("C1"), 1, "10.00", doc("B", 2));
    rata(201, QStringLiteral("C1"), 1, "10.00", doc("A", 2));   // first start: takes 200 and 202
    rata(202, QStringLiteral("C1"), 1, "3.00", doc("C", 3));
    rata(210, QStringLiteral("C2"), 1, "10.00", doc("X", 1));   // the earliest document: first in the preview
    rata(211, QStringLiteral("C2"), 1, "10.00", doc("Y", 9));
    // A number that cannot take its mark: the head fails to be written.
    rata(220, QStringLiteral("C3"), 1, "10.00", doc("123456789012345678901", 5));
    rata(221, QStringLiteral("C3"), 1, "10.00", doc("Z", 6));
    rata(230, QStringLiteral("C3"), 2, "10.00", doc("W", 7));
    rata(231, QStringLiteral("C3"), 2, "10.00", doc("V", 8));
    archivio.esegui(QStringLiteral("SET GENERATOR CODICEINTERNOSCADCLICOUNTER TO 1000"));
    Sessione s(archivio.cartella());
    auto sessione = apri(s);

    TRaggTuttoDati tutto(*sessione);
    ASSERT_TRUE(tutto.CaricaAnteprima(avanzamento));
    QList<qint64> inizi;
    for (const auto &g : tutto.Gruppi()) inizi << g.inizio.codice;
    EXPECT_EQ(inizi, (QList<qint64>{210, 201, 220, 230}));
    EXPECT_EQ(tutto.Gruppi()[1].membri, (std::vector<qint64>{200, 202}));

    s.messaggi.svuota();
    EXPECT_FALSE(tutto.Ok({}, avanzamento));
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Nessuna scadenza selezionata")});

    s.messaggi.svuota();
    s.messaggi.rispondi(true);
    EXPECT_TRUE(tutto.Ok({0, 1, 2, 3}, avanzamento));
    EXPECT_EQ(tutto.Capigruppo(), (std::vector<qint64>{1001, 1002}));
    ASSERT_EQ(s.messaggi.testi().size(), 2);
    EXPECT_EQ(s.messaggi.testi()[0], QStringLiteral("Procedo a raggruppare le scadenze selezionate?"));
    EXPECT_TRUE(s.messaggi.testi()[1].startsWith(
        QStringLiteral("Errore durante il raggruppamento fatto a partire dalla scadenza con CodiceInterno 220:Errore interno: ")));
    EXPECT_TRUE(s.messaggi.testi()[1].endsWith(QStringLiteral("\r\n\r\n(I precedenti raggruppamenti sono comunque validi)")));
    EXPECT_TRUE(sessione->Modificato);
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT CODICEINTERNO || ':' || CODICEINTRAGGRUPP FROM EDITASCA "
                                                     "WHERE CODICESESSIONE=? AND RAGGRUPPATO=1 ORDER BY 1"),
                            {sessione->CodiceSessione()}),
              (QStringList{"200:1002", "201:1002", "202:1002", "210:1001", "211:1001"}));
}

// A start already paid, requested or posted is never planned, and the data
// module refuses a group that holds one: its amount would reappear in an
// unpaid head.
TEST_F(Raggruppa, StartAlreadyPaidIssuedOrPostedIsNeverGrouped) {
    const struct {
        const char *colonna;
        int valore;
    } stati[] = {{"PAGATO", 1}, {"PAGATO", 2}, {"EMESSARICHIESTAPAGAMENTO", 1}, {"CONTABILIZZATO", 1}};
    int codice = 300, giorno = 1;
    for (const auto &st : stati) {
        // The earliest document is the one not free; two free ones of the
        // same key follow.
        rata(codice, QStringLiteral("C1"), giorno, "10.00",
             {{QLatin1String(st.colonna), st.valore}, {QStringLiteral("DATADOCUMENTO"), QDate(2024, 1, 1)}});
        rata(codice + 1, QStringLiteral("C1"), giorno, "20.00", {{QStringLiteral("DATADOCUMENTO"), QDate(2024, 1, 2)}});
        rata(codice + 2, QStringLiteral("C1"), giorno, "30.00", {{QStringLiteral("DATADOCUMENTO"), QDate(2024, 1, 3)}});
        codice += 10;
        ++giorno;
    }
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    TRaggTuttoDati tutto(*sessione);
    ASSERT_TRUE(tutto.CaricaAnteprima(avanzamento));
    QStringList piani;
    for (const auto &g : tutto.Gruppi()) {
        QStringList membri;
        for (qint64 m : g.membri) membri << QString::number(m);
        piani << QString::number(g.inizio.codice) + QLatin1Char(':') + membri.join(QLatin1Char(',')) + QLatin1Char('=') +
                     formati::importo(g.totale);
    }
    EXPECT_EQ(piani, (QStringList{"301:302=50,00", "311:312=50,00", "321:322=50,00", "331:332=50,00"}));

    for (qint64 inizio : {300, 310, 320, 330}) {
        SCOPED_TRACE(inizio);
        EXPECT_THROW(
            {
                try {
                    s.dm->RaggruppaScadenze(0, sessione->CodiceSessione(), {inizio + 1}, inizio);
                } catch (const Errore &e) {
                    EXPECT_EQ(e.testo(), raggruppamento::kRegolaStato);
                    throw;
                }
            },
            Errore);
    }
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM EDITASCA WHERE RAGGRUPPATO=1 OR CODICEINTRAGGRUPP<0"))
                  .toInt(),
              0);
}

// A selected group whose total is below 0,01 refuses before anything is made.
TEST_F(Raggruppa, GroupingEverythingRefusesAGroupWithoutAPositiveTotal) {
    rata(240, QStringLiteral("C1"), 1, "10.00");
    rata(241, QStringLiteral("C1"), 1, "10.00", {{QStringLiteral("TIPODOC"), 1}});
    rata(250, QStringLiteral("C2"), 1, "10.00");
    rata(251, QStringLiteral("C2"), 1, "10.00");
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    TRaggTuttoDati tutto(*sessione);
    ASSERT_TRUE(tutto.CaricaAnteprima(avanzamento));
    ASSERT_EQ(tutto.Gruppi().size(), 2u);
    EXPECT_EQ(tutto.Gruppi()[0].totale, Centesimi());
    EXPECT_FALSE(tutto.Ok({0, 1}, avanzamento));
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Attenzione: il raggruppamento fatto a partire dalla scadenza "
                                                             "con CodiceInterno 240 non produce un importo maggiore di 0")});
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM EDITASCA WHERE RAGGRUPPATO=1")).toInt(), 0);
    EXPECT_FALSE(sessione->Modificato);
}

} // namespace
