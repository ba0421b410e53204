// The payment posting of an editing session on a real company database: the
// preview by the criterion, the checks with their texts in their order, the
// entries (one per installment with the charges balancing to the cent, or
// one single entry), the descriptions, the marks written with each entry,
// and a failure between two entries leaving every written entry with its
// mark and nothing else.

#include "Avanzamento.h"
#include "ContPagDati.h"
#include "DMQuiralF.h"
#include "RatePagamenti.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <Istruzione.h>
#include <Transaction.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using test::ArchivioDitta;
using test::Sessione;
using Tipo = MessaggiRegistrati::Tipo;

// The two due dates used across the tests. 2024 is a leap year, so 29/02 is a valid date.
const QDate kGennaio(2024, 1, 31);
const QDate kFebbraio(2024, 2, 29);
// The single Informazione message a successful posting ends with.
const QString kEffettuata = QStringLiteral("Contabilizzazione effettuata");

// Fixture: a company database with the payment causali; each test adds its own installments and
// opens a live customer session.
class ContabilizzaPagamenti : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    // The progress object handed to every preview load and posting.
    Avanzamento avanzamento;

    void SetUp() override { test::CausaliPagamento(archivio); }

    // By default this opens session 1 on live customer installments.
    std::unique_ptr<TSessioneEditaScad> apri(Sessione &s, int tipo = 0, bool storico = false, qint64 id = 1) {
        return test::ApriSessione(s, avanzamento, id, tipo, storico);
    }

    // The preview's installment codes, in preview order.
    static std::vector<qint64> codici(const TContPagDati &dati) {
        std::vector<qint64> c;
        for (const RigaAnteprima &r : dati.TabAnteprima) c.push_back(r.CodiceInterno);
        return c;
    }

    int registrazioni() { return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTA")).toInt(); }
    int movimenti() { return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTAMOV")).toInt(); }

    // "account;side;amount" of an entry's lines, in order.
    QStringList righe(int codice) {
        // One "account;side;amount" string per line of the entry, ordered by NRIGA, for example
        // "05001000001;D;100.00".
        return test::colonna(archivio,
                             QStringLiteral("SELECT CONTO || ';' || DAREAVERE || ';' || IMPORTOTOTALE FROM PNOTAMOV "
                                            "WHERE CODICEREGISTRAZIONE=? ORDER BY NRIGA"),
                             {codice});
    }
    // "code:CONTABILIZZATO:ID_CONTABILIZZATO" of the session's rows (or of
    // the live table with 'sessione' 0), by code.
    QStringList marche(qint64 sessione, const QString &tabella = QStringLiteral("EDITASCA")) {
        // When sessione is 0, no WHERE and no parameter are added, so the whole table is read.
        // This is how SCADCLI is checked.
        const QString sql = QStringLiteral("SELECT CODICEINTERNO || ':' || COALESCE(CONTABILIZZATO, 0) || ':' || "
                                           "COALESCE(ID_CONTABILIZZATO, 0) FROM %1 %2 ORDER BY CODICEINTERNO")
                                .arg(tabella, sessione ? QStringLiteral("WHERE CODICESESSIONE=?") : QString());
        return test::colonna(archivio, sql, sessione ? QVariantList{sessione} : QVariantList{});
    }
};

// Only the session's paid installments, not posted and not merged into a
// group, in the session's order; issued ones in issue mode or with
// "TipoControlloContabScad" 1. Two rows on one date tick the single entry.
TEST_F(ContabilizzaPagamenti, PreviewTakesTheInstallmentsOfTheCriterionInSessionOrder) {
    // Installment 1 is paid, due in February. Installment 2 is unpaid but issued, and installment
    // 3 is already posted. Installment 4 points to group 5, installment 5 has CODICEINTRAGGRUPP 0,
    // and installment 6 is paid and issued.
    test::rataPagata(archivio, 1, kFebbraio, "100.00");
    test::rataPagata(archivio, 2, kGennaio, "50.00", QStringLiteral("C1"),
                     {{QStringLiteral("PAGATO"), 0}, {QStringLiteral("EMESSARICHIESTAPAGAMENTO"), 1}});
    test::rataPagata(archivio, 3, kGennaio, "25.00", QStringLiteral("C1"), {{QStringLiteral("CONTABILIZZATO"), 1}});
    test::rataPagata(archivio, 4, kGennaio, "10.00", QStringLiteral("C1"), {{QStringLiteral("CODICEINTRAGGRUPP"), 5}});
    test::rataPagata(archivio, 5, kGennaio, "10.00", QStringLiteral("C2"), {{QStringLiteral("CODICEINTRAGGRUPP"), 0}});
    test::rataPagata(archivio, 6, kGennaio, "70.00", QStringLiteral("C3"),
                     {{QStringLiteral("EMESSARICHIESTAPAGAMENTO"), 1}});

    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    {
        TContPagDati dati(*sessione);
        // The normal preview is 5, 6, 1. Installment 2 is unpaid, 3 is posted and 4 is merged into
        // a group. The two January rows come before the February one.
        ASSERT_TRUE(dati.CaricaAnteprima(avanzamento));
        // Ordered by due date then code, as the interrogation orders them.
        EXPECT_EQ(codici(dati), (std::vector<qint64>{5, 6, 1}));
        // The January and February dates differ, so the single entry is not ticked.
        EXPECT_FALSE(dati.UnicaRegistrazione);
        const RigaAnteprima &r = dati.TabAnteprima.back();
        EXPECT_EQ(r.ImportoRata, Centesimi(10000));
        EXPECT_EQ(r.DataContabilizzazione, kFebbraio);
        EXPECT_EQ(r.Soggetto, QStringLiteral("Cliente C1"));
        EXPECT_EQ(r.Conto, test::kContoC1);
        EXPECT_EQ(r.ContoCodificato, 1);
        EXPECT_EQ(r.SoggettoCodificato, 1);
        EXPECT_EQ(r.TipoPag, QStringLiteral("RiBa"));
        // Installment 6, of customer C3, gets an empty account in the preview.
        EXPECT_EQ(dati.TabAnteprima[1].Conto, QString());
        EXPECT_EQ(dati.Didascalia(), QStringLiteral("Contabilizza pagamenti - Utente: ") + s.sessione->GetNomeUser() +
                                         QStringLiteral(" - Ditta: ") + s.sessione->GetDitta());
    }
    {
        TContPagDati dati(*sessione);
        // Issue mode changes both the caption and the criterion: only the issued installments 2
        // and 6 are taken, both due in January.
        dati.ImpostaEmissione(true);
        EXPECT_TRUE(dati.Didascalia().startsWith(QStringLiteral("Contabilizza emissione pagamenti - Utente: ")));
        ASSERT_TRUE(dati.CaricaAnteprima(avanzamento));
        EXPECT_EQ(codici(dati), (std::vector<qint64>{2, 6}));
        EXPECT_TRUE(dati.UnicaRegistrazione);
    }
    // The setting gives the same selection as issue mode without calling ImpostaEmissione.
    ASSERT_TRUE(s.sessione->SettaValoreTabX(QStringLiteral("TipoControlloContabScad"), QStringLiteral("1")));
    {
        TContPagDati dati(*sessione);
        ASSERT_TRUE(dati.CaricaAnteprima(avanzamento));
        EXPECT_EQ(codici(dati), (std::vector<qint64>{2, 6}));
    }
}

// Each refusal is a warning, stops at the first check that fails and writes
// nothing.
TEST_F(ContabilizzaPagamenti, ChecksRefuseInTheirOrderWithTheirTextsAndWriteNothing) {
    // Installment 1 is C1's, due in January; installment 2 is C2's, due in February. Every case
    // below starts from these two.
    test::rataPagata(archivio, 1, kGennaio, "100.00");
    test::rataPagata(archivio, 2, kFebbraio, "50.00", QStringLiteral("C2"));
    const QString p = QStringLiteral("Attenzione: la causale pagamento ");
    // A case is one broken setting on otherwise valid data, the causale typed, whether a single
    // entry is asked for, and the one warning expected.
    struct Caso {
        const char *nome;
        QString prima; // a statement run before, undone after
        QString causale;
        bool unica;
        QString atteso;
    };
    // A blank causale " " counts as none. A causale that is not a number is reported as not coded,
    // just like an unknown one.
    const std::vector<Caso> casi{
        {"no causale", {}, QStringLiteral(" "), false, QStringLiteral("Impostare una causale pagamento")},
        {"subject unknown", QStringLiteral("UPDATE EDITASCA SET CODICEPERSONA='ZZ' WHERE CODICEINTERNO=2"),
         QStringLiteral("1"), false, QStringLiteral("Attenzione: il cliente \"ZZ\" non è codificato")},
        {"subject without account", QStringLiteral("UPDATE CLIENTI SET CONTO=NULL WHERE CODICE='C2'"),
         QStringLiteral("1"), false, QStringLiteral("Attenzione: il soggetto \"Cliente C2\" non ha il conto")},
        {"account unknown", QStringLiteral("UPDATE CLIENTI SET CONTO='09009000009' WHERE CODICE='C2'"),
         QStringLiteral("1"), false,
         QStringLiteral("Attenzione: il soggetto \"Cliente C2\" ha il conto \"09009000009\" che non è codificato")},
        {"single entry on two dates", {}, QStringLiteral("1"), true,
         QStringLiteral("Attenzione: non tutte le scadenze hanno la stessa data di contabilizzazione")},
        {"causale unknown", {}, QStringLiteral("9"), false, p + QStringLiteral("\"9\" non è codificata")},
        {"causale not a number", {}, QStringLiteral("x"), false, p + QStringLiteral("\"x\" non è codificata")},
        {"no accounting causale", QStringLiteral("UPDATE CAUPAGC SET CAUSALECONTABILE=NULL WHERE ID=1"),
         QStringLiteral("1"), false, p + QStringLiteral("\"1\" non ha la causale contabile assegnata")},
        {"accounting causale unknown", QStringLiteral("UPDATE CAUPAGC SET CAUSALECONTABILE=77 WHERE ID=1"),
         QStringLiteral("1"), false, p + QStringLiteral("\"1\" ha la causale contabile \"77\" che non è codificata")},
        {"no predefined account", QStringLiteral("UPDATE CAUSALI SET CONTO1=NULL WHERE CODICE=50"), QStringLiteral("1"),
         false, p + QStringLiteral("\"1\" ha la causale contabile \"50\" che non ha nessun conto predefinito configurato")},
        {"side missing", QStringLiteral("UPDATE CAUSALI SET DA1=NULL WHERE CODICE=50"), QStringLiteral("1"), false,
         p + QStringLiteral("\"1\" ha la causale contabile \"50\" con i segni incompleti per i conti predefiniti")},
        {"same sides", QStringLiteral("UPDATE CAUSALI SET CONTO3='04001000002', DA3='D' WHERE CODICE=50"),
         QStringLiteral("1"), false,
         p + QStringLiteral("\"1\" ha la causale contabile \"50\" con i conti predefiniti aventi lo stesso segno")},
        {"second account unknown", QStringLiteral("UPDATE CAUSALI SET CONTO3='09009000009', DA3='A' WHERE CODICE=50"),
         QStringLiteral("1"), false,
         p + QStringLiteral("\"1\" ha la causale contabile \"50\" con un conto predefinito \"09009000009\" che non è "
                            "codificato")},
        {"charges side", QStringLiteral("UPDATE CAUPAGC SET SPESEAGGIUNTIVEDA='X' WHERE ID=2"), QStringLiteral("2"),
         false, p + QStringLiteral("\"2\" ha le spese aggiuntive con segno \"X\" non valido")},
        {"charges of 0", {}, QStringLiteral("4"), false,
         p + QStringLiteral("\"4\" ha le spese aggiuntive con importo \"0\" non valido")},
        {"charges without account", QStringLiteral("UPDATE CAUPAGC SET CONTOSPESEAGGIUNTIVE=NULL WHERE ID=2"),
         QStringLiteral("2"), false, p + QStringLiteral("\"2\" ha le spese aggiuntive senza conto di appoggio")},
        {"charges account unknown", QStringLiteral("UPDATE CAUPAGC SET CONTOSPESEAGGIUNTIVE='09009000009' WHERE ID=2"),
         QStringLiteral("2"), false,
         p + QStringLiteral("\"2\" ha le spese aggiuntive con il conto \"09009000009\" che non è codificato")},
        {"single entry with a customer causale", QStringLiteral("UPDATE CAUSALI SET CLIENTE=1 WHERE CODICE=50"),
         QStringLiteral("1"), true, TContPagDati::MessaggioCausaleInappropriata()},
        {"single entry with a document date", QStringLiteral("UPDATE CAUSALI SET DATADOCUMENTO=1 WHERE CODICE=50"),
         QStringLiteral("1"), true, TContPagDati::MessaggioCausaleInappropriata()},
    };
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    // The session's marks before any attempt; each case must leave them unchanged.
    const QStringList prima = marche(sessione->CodiceSessione());
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case on fresh copies of the fixture's rows.
        archivio.esegui(QStringLiteral("UPDATE CAUSALI SET CONTO1=?, DA1='D', CONTO3=NULL, DA3=NULL, CLIENTE=0, "
                                       "DATADOCUMENTO=0 WHERE CODICE=50"),
                        {test::kContoBanca});
        archivio.esegui(QStringLiteral("UPDATE CAUPAGC SET CAUSALECONTABILE=50, SPESEAGGIUNTIVEDA='D', "
                                       "CONTOSPESEAGGIUNTIVE=? WHERE ID=2"),
                        {test::kContoSpese});
        archivio.esegui(QStringLiteral("UPDATE CAUPAGC SET CAUSALECONTABILE=50 WHERE ID=1"));
        archivio.esegui(QStringLiteral("UPDATE CLIENTI SET CONTO=? WHERE CODICE='C2'"), {test::kContoC2});
        archivio.esegui(QStringLiteral("UPDATE EDITASCA SET CODICEPERSONA='C2' WHERE CODICEINTERNO=2"));
        // The case's own breaking statement, if any, is run last.
        if (!c.prima.isEmpty()) archivio.esegui(c.prima);
        // The preview is built after the breaking statement, so it reads that case's data.
        TContPagDati dati(*sessione);
        ASSERT_TRUE(dati.CaricaAnteprima(avanzamento));
        dati.UnicaRegistrazione = c.unica;
        // For the other single-entry cases both rows get 31/01/2024, so the date check passes and
        // the intended check is reached.
        if (c.unica && c.atteso != QStringLiteral("Attenzione: non tutte le scadenze hanno la stessa data di "
                                                  "contabilizzazione"))
            dati.RiassegnaData(kGennaio);
        s.messaggi.svuota();
        // Every refusal gives exactly one Avviso. It leaves no entry, no mark, and Contabilizzato
        // false.
        EXPECT_FALSE(dati.Contabilizza(c.causale, avanzamento));
        ASSERT_EQ(s.messaggi.voci().size(), 1u) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(s.messaggi.voci()[0].tipo, Tipo::Avviso);
        EXPECT_EQ(s.messaggi.voci()[0].testo, c.atteso);
        EXPECT_FALSE(dati.Contabilizzato());
        EXPECT_EQ(registrazioni(), 0);
        EXPECT_EQ(marche(sessione->CodiceSessione()), prima);
    }
    // An empty preview comes first of all.
    archivio.esegui(QStringLiteral("UPDATE EDITASCA SET PAGATO=0 WHERE CODICESESSIONE=?"), {sessione->CodiceSessione()});
    TContPagDati vuota(*sessione);
    EXPECT_FALSE(vuota.CaricaAnteprima(avanzamento));
    s.messaggi.svuota();
    // The posting is then refused for the empty preview, not for the missing causale, because that
    // check comes first.
    EXPECT_FALSE(vuota.Contabilizza(QString(), avanzamento));
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Nessuna scadenza da contabilizzare")});
}

// One entry per installment, the bank on "D" and the customer on "A", the
// charges of 2.00 on either side: every entry balances to the cent, each
// installment is marked with its own entry, the preview is emptied and a
// second click finds nothing to post.
TEST_F(ContabilizzaPagamenti, OneEntryPerInstallmentBalancesTheChargesOnEitherSide) {
    struct Caso {
        const char *causale;
        QStringList righe; // of the entry of 100.00
    };
    // Causale 2 puts the charges on D: the bank has 100 on D, the customer 102 on A and the
    // charges 2 on D, so D 102 equals A 102. Causale 3 puts the bank at 102 on D, the customer at
    // 100 on A and the charges at 2 on A. Causale 1 has no charges line.
    const Caso casi[] = {
        {"2", {QStringLiteral("05001000001;D;100.00"), QStringLiteral("04001000001;A;102.00"),
               QStringLiteral("20003000001;D;2.00")}},
        {"3", {QStringLiteral("05001000001;D;102.00"), QStringLiteral("04001000001;A;100.00"),
               QStringLiteral("20003000001;A;2.00")}},
        {"1", {QStringLiteral("05001000001;D;100.00"), QStringLiteral("04001000001;A;100.00")}},
    };
    int codice = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.causale);
        // Each case adds two new installments: 1 and 2, then 3 and 4, then 5 and 6. The earlier
        // pairs are already posted, so the preview holds only the new pair.
        codice += 2;
        test::rataPagata(archivio, codice - 1, kGennaio, "100.00");
        test::rataPagata(archivio, codice, kFebbraio, "0.01", QStringLiteral("C2"),
                         {{QStringLiteral("NOTE"), QStringLiteral("saldo fattura di gennaio con bonifico")}});
        Sessione s(archivio.cartella());
        auto sessione = apri(s);
        TContPagDati dati(*sessione);
        ASSERT_TRUE(dati.CaricaAnteprima(avanzamento));
        ASSERT_EQ(codici(dati), (std::vector<qint64>{codice - 1, codice}));
        // The causale is only known at posting time and is passed to Contabilizza.
        ASSERT_TRUE(dati.Contabilizza(QString::fromLatin1(c.causale), avanzamento))
            << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(s.messaggi.testi(), QStringList{kEffettuata});
        EXPECT_EQ(s.messaggi.voci().back().tipo, Tipo::Informazione);
        EXPECT_TRUE(dati.Contabilizzato());
        // A successful run empties the preview.
        EXPECT_TRUE(dati.TabAnteprima.empty());
        ASSERT_EQ(dati.Registrazioni().size(), 2u);
        const int prima = dati.Registrazioni()[0], seconda = dati.Registrazioni()[1];
        EXPECT_EQ(righe(prima), c.righe);
        // The second entry carries the February date, the amount 0.01 and the installment code as
        // NDOCUMENTO. Its customer fields are NULL.
        EXPECT_EQ(test::righe(archivio,
                              QStringLiteral("SELECT DATAREGISTRAZIONE, ESERCIZIO, CAUSALE, IMPORTO, NDOCUMENTO, "
                                             "DATADOCUMENTO, CODICECLIENTE, FLAGCLIFOR, DESCRIZIONESUPPLEMENTARE, NOTE "
                                             "FROM PNOTA WHERE CODICEINTERNO=?"),
                              {seconda}),
                  (std::vector<QStringList>{
                      {QStringLiteral("DATAREGISTRAZIONE=29/02/2024"), QStringLiteral("ESERCIZIO=C"),
                       QStringLiteral("CAUSALE=50"), QStringLiteral("IMPORTO=0.01"),
                       QStringLiteral("NDOCUMENTO=%1").arg(codice), QStringLiteral("DATADOCUMENTO=10/01/2024"),
                       QStringLiteral("CODICECLIENTE=<NULL>"), QStringLiteral("FLAGCLIFOR=<NULL>"),
                       // The note's text is cut to 30 characters.
                       QStringLiteral("DESCRIZIONESUPPLEMENTARE=FT N° %1 saldo fattura di genna").arg(codice),
                       QStringLiteral("NOTE=FT N° %1 saldo fattura di genna").arg(codice)}}));
        // Without a note, the description is the document type and number followed by the document
        // date.
        EXPECT_EQ(test::colonna(archivio,
                                QStringLiteral("SELECT DESCRIZIONESUPPLEMENTARE FROM PNOTA WHERE CODICEINTERNO=?"),
                                {prima}),
                  QStringList{QStringLiteral("FT N° %1 del 10/01/2024").arg(codice - 1)});
        QStringList attese = marche(sessione->CodiceSessione());
        // Each installment carries its own entry, not the other one's.
        EXPECT_EQ(attese.filter(QStringLiteral("%1:1:%2").arg(codice - 1).arg(prima)).size(), 1);
        EXPECT_EQ(attese.filter(QStringLiteral("%1:1:%2").arg(codice).arg(seconda)).size(), 1);

        s.messaggi.svuota();
        // Calling again on the same data finds the preview empty.
        EXPECT_FALSE(dati.Contabilizza(QString::fromLatin1(c.causale), avanzamento));
        EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Nessuna scadenza da contabilizzare")});
        // The marks reached the installments with their entries: closing
        // has nothing to write back.
        EXPECT_FALSE(sessione->Modificato);
        ASSERT_TRUE(sessione->Chiudi());
        // SCADCLI gathers the marks of every case so far: 2, then 4, then 6.
        EXPECT_EQ(marche(0, QStringLiteral("SCADCLI")).filter(QStringLiteral(":1:")).size(), codice);
    }
    // Three cases with two entries each give six entries.
    EXPECT_EQ(registrazioni(), 6);
}

// The single entry of 100.00 + 50.00 + 25.00: one line of the total on the
// bank's side, one per installment on the other; refused while the dates
// differ, accepted once F3 gave them one date. A credit note is posted with
// its stored amount and the sides of an invoice.
TEST_F(ContabilizzaPagamenti, SingleEntryOfThreeInstallmentsOnceTheyShareOneDate) {
    // Installment 1 is C1's, January, 100.00. Installment 2 is C2's, February, 50.00, with the
    // note "acconto". Installment 3 is C1's, February, 25.00, with TIPODOC 1.
    test::rataPagata(archivio, 1, kGennaio, "100.00");
    test::rataPagata(archivio, 2, kFebbraio, "50.00", QStringLiteral("C2"),
                     {{QStringLiteral("NOTE"), QStringLiteral("acconto")}});
    test::rataPagata(archivio, 3, kFebbraio, "25.00", QStringLiteral("C1"), {{QStringLiteral("TIPODOC"), 1}});
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    TContPagDati dati(*sessione);
    ASSERT_TRUE(dati.CaricaAnteprima(avanzamento));
    EXPECT_FALSE(dati.UnicaRegistrazione);
    // The single entry is forced although the dates differ, so the refusal below is expected.
    dati.UnicaRegistrazione = true;
    EXPECT_FALSE(dati.Contabilizza(QStringLiteral("1"), avanzamento));
    EXPECT_EQ(s.messaggi.testi(),
              QStringList{QStringLiteral("Attenzione: non tutte le scadenze hanno la stessa data di contabilizzazione")});
    EXPECT_EQ(registrazioni(), 0);

    s.messaggi.svuota();
    ASSERT_TRUE(dati.PuoRiassegnareData());
    // One date for every preview row makes the single entry possible, and "Data riassegnata" is
    // reported.
    dati.RiassegnaData(QDate(2024, 3, 5));
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Data riassegnata")});
    s.messaggi.svuota();
    ASSERT_TRUE(dati.Contabilizza(QStringLiteral("1"), avanzamento))
        << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(dati.Registrazioni().size(), 1u);
    const int codice = dati.Registrazioni()[0];
    // The total is 100 + 50 + 25 = 175: the TIPODOC 1 amount is added as stored, not subtracted.
    // NDOCUMENTO is NULL for a single entry.
    EXPECT_EQ(test::righe(archivio, QStringLiteral("SELECT DATAREGISTRAZIONE, IMPORTO, NDOCUMENTO FROM PNOTA")),
              (std::vector<QStringList>{{QStringLiteral("DATAREGISTRAZIONE=05/03/2024"), QStringLiteral("IMPORTO=175.00"),
                                         QStringLiteral("NDOCUMENTO=<NULL>")}}));
    // The bank line carries the total on D. Each installment follows in preview order on A, with
    // its own customer's account.
    EXPECT_EQ(righe(codice), (QStringList{QStringLiteral("05001000001;D;175.00"), QStringLiteral("04001000001;A;100.00"),
                                          QStringLiteral("04001000002;A;50.00"), QStringLiteral("04001000001;A;25.00")}));
    // The bank line has no description. Installment 2's note takes the place of the document date
    // in its line.
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT COALESCE(DESCRIZIONESUPPLEMENTARE, '-') FROM PNOTAMOV "
                                                     "ORDER BY NRIGA")),
              (QStringList{QStringLiteral("-"), QStringLiteral("FT N° 1 del 10/01/2024"), QStringLiteral("FT N° 2 acconto"),
                           QStringLiteral("FT N° 3 del 10/01/2024")}));
    // All three installments carry the same entry code.
    EXPECT_EQ(marche(sessione->CodiceSessione()),
              (QStringList{QStringLiteral("1:1:%1").arg(codice), QStringLiteral("2:1:%1").arg(codice),
                           QStringLiteral("3:1:%1").arg(codice)}));
    EXPECT_TRUE(dati.TabAnteprima.empty());
    s.messaggi.svuota();
    // After the posting the preview is empty, so reassigning the date is refused with a message.
    EXPECT_FALSE(dati.PuoRiassegnareData());
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Nessuna scadenza in anteprima")});
}

// "StdContabScad" 1: a grouping head whose merged invoices are 12 and 15 and
// credit note 14, due 31/01/2024, gives EF.FT. n.12-14+15 sc.31/01/2024.
TEST_F(ContabilizzaPagamenti, GroupedDescriptionNamesTheMergedDocumentsWithTheirSigns) {
    // Head 10 (document 99, 300.00) has CODICEINTRAGGRUPP 0. Members 11, 12 and 13 (documents 15,
    // 12, 14; 14 with TIPODOC 1) point to 10. Installment 20 is C2's document 7 with TIPODOC 1.
    test::rataPagata(archivio, 10, kGennaio, "300.00", QStringLiteral("C1"),
                     {{QStringLiteral("CODICEINTRAGGRUPP"), 0}, {QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("99")}});
    const std::pair<const char *, int> membri[] = {{"15", 0}, {"12", 0}, {"14", 1}};
    int codice = 10;
    for (const auto &[numero, tipoDoc] : membri)
        test::rataPagata(archivio, ++codice, kGennaio, "100.00", QStringLiteral("C1"),
                         {{QStringLiteral("CODICEINTRAGGRUPP"), 10},
                          {QStringLiteral("RAGGRUPPATO"), 1},
                          {QStringLiteral("NUMERODOCUMENTO"), QLatin1String(numero)},
                          {QStringLiteral("TIPODOC"), tipoDoc}});
    test::rataPagata(archivio, 20, kGennaio, "40.00", QStringLiteral("C2"),
                     {{QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("7")}, {QStringLiteral("TIPODOC"), 1}});
    // The setting is written through a short-lived session, destroyed before the session under
    // test opens.
    ASSERT_TRUE([&] {
        Sessione s(archivio.cartella());
        return s.sessione->SettaValoreTabX(QStringLiteral("StdContabScad"), QStringLiteral("1"));
    }());
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    TContPagDati dati(*sessione);
    ASSERT_TRUE(dati.CaricaAnteprima(avanzamento));
    // The merged members 11 to 13 are left out; only the head and installment 20 are previewed.
    EXPECT_EQ(codici(dati), (std::vector<qint64>{10, 20}));
    dati.UnicaRegistrazione = false;
    ASSERT_TRUE(dati.Contabilizza(QStringLiteral("1"), avanzamento))
        << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    // Members are listed by ascending number: 12 without a sign, 14 with "-", 15 with "+". The
    // head's own 99 does not appear, and a lone TIPODOC 1 document reads "-7".
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT NOTE FROM PNOTA ORDER BY CODICEINTERNO")),
              (QStringList{QStringLiteral("EF.FT. n.12-14+15 sc.31/01/2024"), QStringLiteral("EF.FT. n.-7 sc.31/01/2024")}));
    // The members stay as they are: their head carries them.
    EXPECT_EQ(marche(sessione->CodiceSessione()).filter(QStringLiteral(":1:")).size(), 2);
}

// Another user holds the second installment's row: the first entry is
// written with its mark, the second entry is not written and nothing of it
// stays, the third is not attempted. Once the row is free the rest posts.
TEST_F(ContabilizzaPagamenti, FailureBetweenTwoEntriesLeavesEveryWrittenEntryWithItsMarkAndNothingElse) {
    // Installments 1 and 2 are due in January, 3 in February; all three are C1's.
    test::rataPagata(archivio, 1, kGennaio, "100.00");
    test::rataPagata(archivio, 2, kGennaio, "50.00");
    test::rataPagata(archivio, 3, kFebbraio, "25.00");
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    const qint64 codiceSessione = sessione->CodiceSessione();
    TContPagDati dati(*sessione);
    ASSERT_TRUE(dati.CaricaAnteprima(avanzamento));
    {
        // A second transaction with the no-wait mask updates installment 2's session row. It holds
        // that row until the rollback, so the posting fails there instead of waiting.
        db::Transaction altro(archivio.ditta(), db::kMascheraConcurrencyNoWait);
        altro.start();
        db::Istruzione(QStringLiteral("UPDATE EDITASCA SET NOTE='mia' WHERE CODICESESSIONE=? AND CODICEINTERNO=2"),
                       {codiceSessione})
            .esegui(archivio.ditta(), altro);
        // Causale 2 is used, so each entry has charges. The failure is one Errore whose text
        // starts with the session-update heading.
        EXPECT_FALSE(dati.Contabilizza(QStringLiteral("2"), avanzamento));
        ASSERT_EQ(s.messaggi.voci().size(), 1u);
        EXPECT_EQ(s.messaggi.voci()[0].tipo, Tipo::Errore);
        EXPECT_TRUE(s.messaggi.voci()[0].testo.startsWith(
            QStringLiteral("Errore interno durante l'aggiornamento della sessione di editazione scadenze:\r\n")));
        // The rollback frees the row for the second attempt below.
        altro.rollback();
    }
    EXPECT_FALSE(dati.Contabilizzato());
    // Only the first entry was written. Contabilizzato stays false because the run did not finish.
    ASSERT_EQ(dati.Registrazioni().size(), 1u);
    const int prima = dati.Registrazioni()[0];
    EXPECT_EQ(registrazioni(), 1);
    // The one entry has three lines: bank, customer and the causale-2 charges.
    EXPECT_EQ(movimenti(), 3);
    EXPECT_EQ(righe(prima).size(), 3);
    // Only installment 1 carries a mark; 2 failed, and 3 was not attempted.
    EXPECT_EQ(marche(codiceSessione), (QStringList{QStringLiteral("1:1:%1").arg(prima), QStringLiteral("2:0:0"),
                                                   QStringLiteral("3:0:0")}));
    // The entry written keeps its mark on the installment whatever the
    // session does next.
    EXPECT_EQ(marche(0, QStringLiteral("SCADCLI")), marche(codiceSessione));

    // What is left is posted once, the first installment not again.
    s.messaggi.svuota();
    // Reloading leaves out installment 1, already posted, so only 2 and 3 are offered.
    ASSERT_TRUE(dati.CaricaAnteprima(avanzamento));
    EXPECT_EQ(codici(dati), (std::vector<qint64>{2, 3}));
    ASSERT_TRUE(dati.Contabilizza(QStringLiteral("2"), avanzamento))
        << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    // Two more entries for 2 and 3 bring the total to three; none is repeated for 1.
    EXPECT_EQ(registrazioni(), 3);
    EXPECT_EQ(marche(codiceSessione).filter(QStringLiteral(":1:")).size(), 3);
}

// A session on a snapshot marks the live installments; reading the preview
// again leaves out what the live table already has posted.
TEST_F(ContabilizzaPagamenti, HistorySessionMarksTheLiveInstallmentsAndDoesNotOfferThemAgain) {
    // Installment 1 is paid and 2 is unpaid. The snapshot below copies both with PAGATO 0.
    test::rataPagata(archivio, 1, kGennaio, "100.00");
    test::rataPagata(archivio, 2, kGennaio, "40.00", QStringLiteral("C2"), {{QStringLiteral("PAGATO"), 0}});
    archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIT (ID, TITOLO) VALUES (1, 'Distinta')"));
    archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIR (CODICETESTATA, CODICEINTERNO, NRIGA, DATADOCUMENTO, "
                                   "NUMERODOCUMENTO, CODICEPERSONA, DATASCADENZA, IMPORTORATA, PAGATO, TIPOPAGAMENTO) "
                                   "SELECT 1, CODICEINTERNO, CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, "
                                   "CODICEPERSONA, DATASCADENZA, IMPORTORATA, 0, TIPOPAGAMENTO FROM SCADCLI"));
    // The live installment 2 was paid after the snapshot.
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET PAGATO=1 WHERE CODICEINTERNO=2"));
    Sessione s(archivio.cartella());
    auto sessione = apri(s, 0, true);
    TContPagDati dati(*sessione);
    // The marks are sent to the live installments, not to the snapshot's rows.
    dati.Destinazione = DestinazioneMarca::Storico;
    ASSERT_TRUE(dati.CaricaAnteprima(avanzamento));
    // Both installments are previewed even though the snapshot holds them as unpaid.
    EXPECT_EQ(codici(dati), (std::vector<qint64>{1, 2}));
    dati.UnicaRegistrazione = false;
    ASSERT_TRUE(dati.Contabilizza(QStringLiteral("1"), avanzamento))
        << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dati.TabAnteprima.empty());
    const std::vector<int> &r = dati.Registrazioni();
    ASSERT_EQ(r.size(), 2u);
    // Each live installment carries its own entry.
    EXPECT_EQ(marche(0, QStringLiteral("SCADCLI")),
              (QStringList{QStringLiteral("1:1:%1").arg(r[0]), QStringLiteral("2:1:%1").arg(r[1])}));
    // The snapshot's rows stay as frozen.
    EXPECT_EQ(marche(sessione->CodiceSessione()), (QStringList{QStringLiteral("1:0:0"), QStringLiteral("2:0:0")}));
}

} // namespace
