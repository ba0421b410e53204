// "Contabilizza Insoluto" on a real company database: the charges split
// over a group, the entries with two or three lines, the summary and the
// proposed date, the marks (a head's with no identifier), the member
// redirected to its head, the refusals, and an entry and its mark as one
// unit of work when a failure stops the run between two entries.

#include "ContabInsoluto.h"
#include "DMQuiralF.h"
#include "RateInsoluto.h"
#include "TabX.h"

#include <Istruzione.h>
#include <Transaction.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using test::ArchivioDitta;
using test::Sessione;
using Tipo = MessaggiRegistrati::Tipo;
// The date the dialog answers by default; it shows up as the registration date 2024-04-15 in the
// expected entries.
const QDate kData(2024, 4, 15);

// What the dialog was shown, and its answer.
struct Dialogo {
    // Setting it to nullopt makes the dialog answer No.
    std::optional<QDate> risposta = kData;
    // Zero means the run was refused before the summary was shown.
    int volte = 0;
    // Only the last summary is kept; each call overwrites it.
    TRiepilogoInsoluto visto;
    // The callback captures this, so the Dialogo must outlive every Esegui it is passed to.
    ChiediDataInsoluto chiedi() {
        return [this](const TRiepilogoInsoluto &r) {
            ++volte;
            visto = r;
            return risposta;
        };
    }
};

// Each share is the charges divided by the count, and the leftover cents go one each to the last
// shares. For example, 1003 over 7 is 143 with 2 left over, so the last two shares get 144, and
// 5×143 + 2×144 = 1003. Zero shares give an empty list.
TEST(RipartizioneSpese, SplitsTheChargesIntoSharesNeverBelowZeroThatAddUpExactly) {
    struct Caso {
        qint64 spese;
        size_t n;
        std::vector<qint64> quote;
    };
    const Caso casi[] = {
        {1000, 3, {333, 333, 334}}, {450, 1, {450}}, {0, 3, {0, 0, 0}}, {1, 3, {0, 0, 1}},
        {200, 3, {66, 67, 67}},     {1000, 4, {250, 250, 250, 250}},    {500, 0, {}},
        {2, 4, {0, 0, 1, 1}},       {3, 4, {0, 1, 1, 1}},               {1003, 7, {143, 143, 143, 143, 143, 144, 144}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.spese);
        std::vector<qint64> quote;
        // Compared as raw cents through valore().
        for (Centesimi q : insoluti::RipartisciSpese(Centesimi(c.spese), c.n)) quote.push_back(q.valore());
        EXPECT_EQ(quote, c.quote);
    }
}

// The account is cut to eleven characters. The amount is written with a thousands dot and a
// decimal comma, right-aligned in the Dare column for D and in the Avere column for A. So 123450
// cents reads 1.234,50, zero reads 0,00, and an empty description leaves the line ending in the
// separator.
TEST(RiepilogoInsoluto, PutsTheAmountInTheColumnOfItsSide) {
    EXPECT_EQ(insoluti::RigaMovimento(QStringLiteral("04001000015"), QStringLiteral("D"), Centesimi(123450),
                                      QStringLiteral("Cliente C1")),
              QStringLiteral("04001000015 |      1.234,50 |               | Cliente C1"));
    EXPECT_EQ(insoluti::RigaMovimento(QStringLiteral("05001000001XYZ"), QStringLiteral("A"), Centesimi(0), QString()),
              QStringLiteral("05001000001 |               |          0,00 | "));
}

class Insoluto : public test::SessioneInsoluto {
protected:
    // Opens the session for unpaid postings; the tests for payments after an unpaid return use
    // PagamentoInsoluto instead.
    Insoluto() : SessioneInsoluto(TipoContabilizzazione::Insoluto) {}
    // Passed by reference to every run: after a confirmed posting it holds the confirmed date, and
    // under UltimaRegistrazioneScherm it is the date proposed.
    QDate dataSchermo = QDate::currentDate();

    // The installments are written before apri so that the session's rows are built from them.
    void SetUp() override {
        test::RateInsoluto(archivio);
        apri();
    }

    // The main transaction sees what was committed since it started.
    void rinfresca() {
        // Whatever is pending on the main transaction is committed, not rolled back, before the
        // restart.
        db::Transaction &tr = s->sessione->IBTransaction1;
        if (tr.active()) tr.commit();
        tr.start();
    }
    // When c is given, the caller's object runs, so its Registrazioni can be read afterwards;
    // otherwise a fresh object is used and dropped.
    TContabInsoluto::Esito esegui(qint64 codice, Dialogo &d, TContabInsoluto *c = nullptr) {
        TContabInsoluto proprio(*sessione);
        return (c ? *c : proprio).Esegui(codice, dataSchermo, d.chiedi());
    }
    // The entry's head and lines: "causale;date;doc;IMPORTO;customer;descr" then "conto;side;amount".
    QStringList registrazione(int codice) {
        QStringList r = test::colonna(
            archivio,
            QStringLiteral("SELECT CAUSALE || ';' || DATAREGISTRAZIONE || ';' || NDOCUMENTO || ';' || DATADOCUMENTO || "
                           "';' || IMPORTO || ';' || CODICECLIENTE || ';' || DESCRIZIONESUPPLEMENTARE || ';' || ESERCIZIO "
                           "FROM PNOTA WHERE CODICEINTERNO=?"),
            {codice});
        // The head comes first, then the movement lines from movimenti, so an expected list can be
        // built as a head plus righe.
        return r + movimenti(codice);
    }
    // With charges, the customer is Dare for the full amount, the bank account Avere for the
    // installment and the charges account Avere for the charges, e.g. 504.50 = 500.00 + 4.50. With
    // spese null, a single Avere line carries the whole amount.
    static QStringList righe(const char *importo, const char *rata, const char *spese) {
        QStringList r{test::kCliente + QStringLiteral(";D;") + QLatin1String(importo)};
        if (spese) {
            r << kConto1 + QStringLiteral(";A;") + QLatin1String(rata) << test::kContoSpese + QStringLiteral(";A;") + QLatin1String(spese);
        } else {
            r << kConto1 + QStringLiteral(";A;") + QLatin1String(importo);
        }
        return r;
    }
    // The account that the refusal test's baseline sets as CONTO1 of the causale.
    static inline const QString kConto1 = test::kContoInsoluti;
};

TEST_F(Insoluto, PostsOneInstallmentWithTheChargesOnConto2AndMarksIt) {
    Dialogo d;
    // Installment 1: 500,00 plus the bank's 4,50 of charges.
    const auto esito = esegui(1, d);
    ASSERT_TRUE(esito.scritto) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    // The run stays on the installment it was asked for; a group member moves to its head instead.
    EXPECT_EQ(esito.posizione, 1);
    EXPECT_TRUE(s->messaggi.testi().isEmpty()) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d.volte, 1);
    EXPECT_EQ(d.visto.CausaleCodice, QStringLiteral("50"));
    EXPECT_EQ(d.visto.CausaleDescrizione, QStringLiteral("Insoluto"));
    EXPECT_EQ(d.visto.ClienteCodice, QStringLiteral("C1"));
    EXPECT_EQ(d.visto.ClienteRagSoc, QStringLiteral("Cliente C1"));
    EXPECT_FALSE(d.visto.NotaCredito);
    // Nine summary lines; the customer's 504,50 Dare equals the bank's 500,00 plus the charges'
    // 4,50 Avere.
    const QStringList memo{
        QStringLiteral("Documento n° F1 del 10/01/2024 (linea FT)"),
        QStringLiteral("Rata n° 1 in scadenza al 31/03/2024"),
        QString(),
        QStringLiteral("Descrizione aggiuntiva: *INS1*"),
        QStringLiteral("Conto              Dare           Avere"),
        QStringLiteral("04001000015 |        504,50 |               | Cliente C1"),
        QStringLiteral("05001000001 |               |        500,00 | Banca d'Italia c/c"),
        QStringLiteral("20003000001 |               |          4,50 | Spese bancarie"),
        QString(77, QLatin1Char('_')),
    };
    EXPECT_EQ(d.visto.Righe, memo);

    TContabInsoluto c(*sessione);
    ASSERT_EQ(registrazioni(), 1);
    // The only entry in PNOTA, so no filter is needed.
    const int codice = archivio.valore(QStringLiteral("SELECT CODICEINTERNO FROM PNOTA")).toInt();
    // Causale 50, the dialog's date, the document's number and date, 504.50, customer C1, the
    // extra description and the financial year code.
    EXPECT_EQ(registrazione(codice), QStringList{QStringLiteral("50;2024-04-15;F1;2024-01-10;504.50;C1;*INS1*;C")} +
                                         righe("504.50", "500.00", "4.50"));
    // Each string is code:mark:entry, with -1 when no entry is linked; only installment 1 is
    // marked.
    QStringList attese{QStringLiteral("1:1:%1").arg(codice), QStringLiteral("2:0:-1"), QStringLiteral("3:0:-1"),
                       QStringLiteral("4:0:-1"), QStringLiteral("5:0:-1"), QStringLiteral("6:0:-1")};
    EXPECT_EQ(marche(), attese);
    // The session's own changes went to the installments before the entry.
    EXPECT_FALSE(sessione->Modificato);
    // Written through to the installments with the entry.
    EXPECT_EQ(marcheVive(), marche());
    // The confirmed date is left in dataSchermo.
    EXPECT_EQ(dataSchermo, kData);

    // A second click is refused: nothing is posted twice.
    Dialogo d2;
    // Refused because of the mark set by the first run.
    EXPECT_FALSE(esegui(1, d2).scritto);
    EXPECT_EQ(s->messaggi.testi(), QStringList{QStringLiteral("La scadenza selezionata ha già l'insoluto contabilizzato")});
    EXPECT_EQ(registrazioni(), 1);
}

// Without CONTO2 the bank's account takes the charges; with CONTO2 and no
// charges the third line is still there, at zero.
TEST_F(Insoluto, BuildsTwoOrThreeLinesFromTheCausaleAndTheCharges) {
    struct Caso {
        const char *nome;
        const char *sql;
        QStringList righe;
    };
    // Without CONTO2, the whole 504.50 goes Avere on the bank account; without charges, the spese
    // line is still written, at 0.00.
    const Caso casi[] = {
        {"without CONTO2", "UPDATE CAUSALI SET CONTO2=NULL, DA2=NULL", righe("504.50", nullptr, nullptr)},
        {"CONTO2 without charges", "UPDATE BANCHE SET SPESEINSOLUTO=NULL", righe("500.00", "500.00", "0.00")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // A new session on the installment made unposted again.
        sessione.reset();
        s.reset();
        // Movement lines are deleted before heads, leaving PNOTA empty so the single row read
        // below is this case's entry.
        archivio.esegui(QStringLiteral("DELETE FROM PNOTAMOV"));
        archivio.esegui(QStringLiteral("DELETE FROM PNOTA"));
        // Unmarks installment 1, which the previous case posted, so it is not refused as already
        // posted.
        archivio.esegui(QStringLiteral("UPDATE SCADCLI SET CONTABILIZZATO_INS=0, ID_CONTABILIZZATO_INS=NULL WHERE CODICEINTERNO=1"));
        // Charges and CONTO2 are restored on each pass, since each case undoes one of them.
        archivio.esegui(QStringLiteral("UPDATE BANCHE SET SPESEINSOLUTO=4.50 WHERE CODICE=5"));
        archivio.esegui(QStringLiteral("UPDATE CAUSALI SET CONTO2=?, DA2='A'"), {test::kContoSpese});
        archivio.esegui(QLatin1String(c.sql));
        // A new session picks up the reset rows.
        apri();
        Dialogo d;
        ASSERT_TRUE(esegui(1, d).scritto) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
        const int codice = archivio.valore(QStringLiteral("SELECT CODICEINTERNO FROM PNOTA")).toInt();
        EXPECT_EQ(registrazione(codice).mid(1), c.righe);
        // Six summary lines surround the movement lines: eight lines in all with two movement
        // lines, nine with three.
        EXPECT_EQ(d.visto.Righe.size(), 6 + c.righe.size());
    }
}

// A member asks to move to its head; Yes posts the head's members, one
// entry each bearing its share of the charges, and marks the head with no
// identifier. No ends the click.
TEST_F(Insoluto, PostsAGroupAsItsMembersWithTheChargesSplit) {
    // 10,00 of charges for three members: 3,33, 3,33 and 3,34.
    archivio.esegui(QStringLiteral("UPDATE BANCHE SET SPESEINSOLUTO=10 WHERE CODICE=5"));
    const QString domanda = QStringLiteral("Scadenza raggruppata: impossibile contabilizzare l'insoluto della singola "
                                           "scadenza. Mi posiziono sulla scadenza capogruppo?");
    Dialogo no;
    // No to moving to the head: nothing is written and the dialog is never shown.
    s->messaggi.rispondi(false);
    EXPECT_FALSE(esegui(5, no).scritto);
    EXPECT_EQ(s->messaggi.testi(), QStringList{domanda});
    EXPECT_EQ(no.volte, 0);
    s->messaggi.svuota();

    Dialogo d;
    s->messaggi.rispondi(true);
    TContabInsoluto c(*sessione);
    // Runs through c so that its Registrazioni can be read.
    const auto esito = c.Esegui(5, dataSchermo, d.chiedi(), [] {});
    ASSERT_TRUE(esito.scritto) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    // The run ends on the head, code 3.
    EXPECT_EQ(esito.posizione, 3);
    EXPECT_EQ(s->messaggi.testi(), QStringList{domanda});
    // One entry per member, 4, 5 and 6, in that order.
    ASSERT_EQ(c.Registrazioni().size(), 3u);
    const auto &r = c.Registrazioni();
    // Member F4's 100,00 plus its 3,33 share.
    EXPECT_EQ(registrazione(r[0]), QStringList{QStringLiteral("50;2024-04-15;F4;2024-01-10;103.33;C1;*INS1*;C")} +
                                       righe("103.33", "100.00", "3.33"));
    EXPECT_EQ(registrazione(r[1]).mid(1), righe("203.33", "200.00", "3.33"));
    // The last member takes the leftover cent.
    EXPECT_EQ(registrazione(r[2]).mid(1), righe("303.34", "300.00", "3.34"));
    // The head is marked with -1 as its identifier; each member carries its own entry.
    EXPECT_EQ(marche(), (QStringList{QStringLiteral("1:0:-1"), QStringLiteral("2:0:-1"), QStringLiteral("3:1:-1"),
                                     QStringLiteral("4:1:%1").arg(r[0]), QStringLiteral("5:1:%1").arg(r[1]),
                                     QStringLiteral("6:1:%1").arg(r[2])}));
    // The summary lists the three, with their document lines ("NO LINEA"
    // is the head's, the members have their own).
    EXPECT_EQ(d.visto.Righe.count(QString(77, QLatin1Char('_'))), 3);
    // The summary opens with the first member's document.
    EXPECT_EQ(d.visto.Righe.value(0), QStringLiteral("Documento n° F4 del 10/01/2024 (linea FT)"));
    // The head and its members are marked on the installments with the
    // entries. The program dies here, its session never closed: another
    // user's session finds the group posted, and nothing is posted again.
    EXPECT_EQ(marcheVive(), marche());
    // The marks are kept to compare with what the new session reads.
    const QStringList postate = marche();
    // Destroyed without Chiudi, the edit session before the test session it was built on.
    sessione.reset();
    s.reset();
    s = std::make_unique<test::Sessione>(archivio.cartella(), 2);
    sessione = std::make_unique<TSessioneEditaScad>(*s->dm, 0, false);
    s->messaggi.rispondi(true);
    // The new session on the same folder reopens interrogation 1.
    ASSERT_TRUE(sessione->Apri(1, avanzamento)) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    s->messaggi.svuota();
    EXPECT_EQ(marche(), postate);
    Dialogo ancora;
    // Asking on the head itself is refused at once: no dialog and no fourth entry.
    EXPECT_FALSE(esegui(3, ancora).scritto);
    EXPECT_EQ(ancora.volte, 0);
    EXPECT_EQ(s->messaggi.testi(),
              QStringList{QStringLiteral("La scadenza selezionata ha già l'insoluto contabilizzato")});
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTA")).toInt(), 3);
}

TEST_F(Insoluto, RefusesWhatCannotBePostedWithItsWarning) {
    struct Caso {
        qint64 codice;
        const char *sql; // on the session's row or the master data
        const char *avviso;
    };
    // Installment 2 is not unpaid; every other case breaks one rule on installment 1, in the
    // session's row or in the master data.
    const Caso casi[] = {
        {2, nullptr, "La scadenza selezionata non risulta insoluta"},
        {1, "UPDATE EDITASCA SET CODICEPAGAMENTO=NULL WHERE CODICEINTERNO=1",
         "La scadenza selezionata non ha un pagamento assegnato"},
        {1, "UPDATE EDITASCA SET CODICENSBANCA=NULL WHERE CODICEINTERNO=1",
         "La scadenza selezionata non ha la ns. banca impostata"},
        {1, "UPDATE EDITASCA SET CODICEPAGAMENTO=2 WHERE CODICEINTERNO=1",
         "La scadenza selezionata ha il pagamento \"2\" che non è di tipo Riba (MP12)"},
        {1, "UPDATE EDITASCA SET CODICEPAGAMENTO=99 WHERE CODICEINTERNO=1",
         "La scadenza selezionata ha il pagamento \"99\" che non risulta codificato"},
        {1, "UPDATE EDITASCA SET CODICEPERSONA='C9' WHERE CODICEINTERNO=1",
         "La scadenza selezionata ha il cliente \"C9\" che non risulta codificato"},
        {1, "UPDATE EDITASCA SET CODICEPERSONA='C3' WHERE CODICEINTERNO=1",
         "La scadenza selezionata ha il cliente \"C3\" che non ha un conto impostato"},
        {1, "UPDATE CLIENTI SET CONTO='04001000099' WHERE CODICE='C1'",
         "La scadenza selezionata ha il cliente \"C1\" che ha il conto \"04001000099\" che non è codificato"},
        {1, "UPDATE EDITASCA SET CODICENSBANCA=8 WHERE CODICEINTERNO=1",
         "La scadenza selezionata ha la ns. banca \"8\" che non risulta codificata"},
        {1, "UPDATE BANCHE SET CAUSALECONTABILEINSOLUTO=NULL WHERE CODICE=5",
         "La scadenza selezionata ha la ns. banca \"5\" che non ha una causale contabile configurata per gli insoluti"},
        {1, "UPDATE BANCHE SET CAUSALECONTABILEINSOLUTO=51 WHERE CODICE=5",
         "La scadenza selezionata ha la ns. banca \"5\" che ha una causale contabile configurata per gli insoluti \"51\" "
         "che non è codificata"},
        {1, "UPDATE CAUSALI SET DATADOCUMENTO=0",
         "La causale \"50\" impostata nella ns. banca per gli insoluti non prevede la visualizzazione della data documento"},
        {1, "UPDATE CAUSALI SET CLIENTE=NULL",
         "La causale \"50\" impostata nella ns. banca per gli insoluti non prevede la visualizzazione del cliente"},
        {1, "UPDATE CAUSALI SET DACLIFOR='A'",
         "La causale \"50\" impostata nella ns. banca per gli insoluti non prevede il segno Dare nel cliente"},
        {1, "UPDATE CAUSALI SET CONTROLLOIMPORTI=0",
         "La causale \"50\" impostata nella ns. banca per gli insoluti non prevede il controllo sugli importi nulli"},
        {1, "UPDATE CAUSALI SET CONTO1=NULL", "La causale \"50\" impostata nella ns. banca per gli insoluti non ha il conto 1 impostato"},
        {1, "UPDATE CAUSALI SET DA1='D'",
         "La causale \"50\" impostata nella ns. banca per gli insoluti non ha il segno Avere per il conto 1"},
        {1, "UPDATE CAUSALI SET CONTO2='20003000099'",
         "La causale \"50\" impostata nella ns. banca per gli insoluti ha il conto 2 \"20003000099\" che non è codificato"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.avviso);
        // The baseline is rewritten on each pass, so one case's change does not carry into the
        // next.
        archivio.esegui(QStringLiteral("UPDATE EDITASCA SET CODICEPAGAMENTO=1, CODICENSBANCA=5, CODICEPERSONA='C1'"));
        archivio.esegui(QStringLiteral("UPDATE CLIENTI SET CONTO=? WHERE CODICE='C1'"), {test::kCliente});
        archivio.esegui(QStringLiteral("UPDATE BANCHE SET CAUSALECONTABILEINSOLUTO=50 WHERE CODICE=5"));
        archivio.esegui(QStringLiteral("UPDATE CAUSALI SET DATADOCUMENTO=1, CLIENTE=1, DACLIFOR='D', CONTROLLOIMPORTI=1, "
                                       "CONTO1=?, DA1='A', CONTO2=?"),
                        {test::kContoInsoluti, test::kContoSpese});
        if (c.sql) archivio.esegui(QLatin1String(c.sql));
        // The main transaction must see the changes made through the archive's connection.
        rinfresca();
        // Cleared so voci holds only this case's warning.
        s->messaggi.svuota();
        Dialogo d;
        EXPECT_FALSE(esegui(c.codice, d).scritto);
        // Exactly one warning, and it comes before the dialog.
        ASSERT_EQ(s->messaggi.voci().size(), 1u);
        EXPECT_EQ(s->messaggi.voci()[0].tipo, Tipo::Avviso);
        EXPECT_EQ(s->messaggi.voci()[0].testo, QString::fromUtf8(c.avviso));
        EXPECT_EQ(d.volte, 0);
    }
    // No case posted anything, and the session is left unmodified.
    EXPECT_EQ(registrazioni(), 0);
    EXPECT_FALSE(sessione->Modificato);
}

// A credit note is posted with its stored amount; the dialog is told.
TEST_F(Insoluto, PostsACreditNoteWithItsStoredAmount) {
    // TIPODOC 1 makes the session's row a credit note.
    archivio.esegui(QStringLiteral("UPDATE EDITASCA SET TIPODOC=1 WHERE CODICEINTERNO=1"));
    rinfresca();
    Dialogo d;
    ASSERT_TRUE(esegui(1, d).scritto);
    EXPECT_TRUE(d.visto.NotaCredito);
    EXPECT_EQ(d.visto.Righe.value(0), QStringLiteral("Documento n° F1 del 10/01/2024 (linea FT)    *** NOTA CREDITO ***"));
    const int codice = archivio.valore(QStringLiteral("SELECT CODICEINTERNO FROM PNOTA")).toInt();
    // The lines match the invoice's: the stored amount is posted with the same sides.
    EXPECT_EQ(registrazione(codice).mid(1), righe("504.50", "500.00", "4.50"));
}

// "No" in the dialog writes nothing; the proposed date follows the
// parameter: by default the date of the entry inserted last, with
// "UltimaRegistrazioneScherm" the date confirmed last in this window.
TEST_F(Insoluto, ProposesTheDateAndWritesNothingOnNo) {
    Dialogo no;
    // No: the dialog is shown once, and no entry or mark is written.
    no.risposta = std::nullopt;
    EXPECT_FALSE(esegui(1, no).scritto);
    EXPECT_EQ(no.volte, 1);
    EXPECT_EQ(registrazioni(), 0);
    EXPECT_EQ(marche().value(0), QStringLiteral("1:0:-1"));

    Dialogo d;
    // Posting once gives the last inserted entry the date kData.
    ASSERT_TRUE(esegui(1, d).scritto);
    // Unmarked directly on the session's row so it can be run again.
    archivio.esegui(QStringLiteral("UPDATE EDITASCA SET CONTABILIZZATO_INS=0 WHERE CODICEINTERNO=1"));
    rinfresca();
    Dialogo dopo;
    dopo.risposta = std::nullopt;
    // Answers No only to read the proposed date, which is the date of the entry inserted last.
    esegui(1, dopo);
    EXPECT_EQ(dopo.visto.DataProposta, kData);

    // From here on, the proposal is the date held by dataSchermo.
    s->sessione->SettaValoreTabX(QStringLiteral("DataRegistrazione"), QStringLiteral("UltimaRegistrazioneScherm"));
    dataSchermo = QDate(2024, 5, 2);
    esegui(1, dopo);
    EXPECT_EQ(dopo.visto.DataProposta, QDate(2024, 5, 2));
}

// Another user holds the second member's row: the first member's entry
// and mark are committed together, the second gets neither, nor does the
// third, and the head stays unmarked. Once the row is free the next run
// posts only the two left, with their own shares of the charges, and marks
// the head.
TEST_F(Insoluto, AFailureBetweenTwoEntriesLeavesEveryEntryWithItsMarkAndNothingElse) {
    // 10,00 of charges for three members.
    archivio.esegui(QStringLiteral("UPDATE BANCHE SET SPESEINSOLUTO=10 WHERE CODICE=5"));
    TContabInsoluto c(*sessione);
    {
        // The other transaction updates member 5's row and holds it until its rollback, so the run
        // meets a locked row at the second member.
        db::Transaction altro(archivio.ditta(), db::kMascheraConcurrencyNoWait);
        altro.start();
        db::Istruzione(QStringLiteral("UPDATE EDITASCA SET NOTE='mia' WHERE CODICESESSIONE=? AND CODICEINTERNO=5"),
                       {sessione->CodiceSessione()})
            .esegui(archivio.ditta(), altro);
        Dialogo d;
        // Run on the head: member 4 is written before the failure, so the result reports a write.
        const auto esito = c.Esegui(3, dataSchermo, d.chiedi());
        EXPECT_TRUE(esito.scritto);
        ASSERT_EQ(s->messaggi.voci().size(), 1u);
        EXPECT_EQ(s->messaggi.voci()[0].tipo, Tipo::Errore);
        EXPECT_TRUE(s->messaggi.voci()[0].testo.startsWith(
            QStringLiteral("Errore interno durante l'aggiornamento delle scadenze:\r")))
            << s->messaggi.voci()[0].testo.toStdString();
        // Frees the row for the second run.
        altro.rollback();
    }
    // Nothing pending on the main transaction: its next commit adds nothing.
    s->sessione->IBTransaction1.commitRetaining();
    ASSERT_EQ(c.Registrazioni().size(), 1u);
    const int prima = c.Registrazioni()[0];
    EXPECT_EQ(registrazioni(), 1);
    // Member 4's entry with its 3,33 share.
    EXPECT_EQ(registrazione(prima).mid(1), righe("103.33", "100.00", "3.33"));
    // Only member 4 is marked; the head, 5 and 6 stay unmarked.
    EXPECT_EQ(marche(), (QStringList{QStringLiteral("1:0:-1"), QStringLiteral("2:0:-1"), QStringLiteral("3:0:-1"),
                                     QStringLiteral("4:1:%1").arg(prima), QStringLiteral("5:0:-1"),
                                     QStringLiteral("6:0:-1")}));
    // Written through to the installments with the entry.
    EXPECT_EQ(marcheVive(), marche());

    s->messaggi.svuota();
    Dialogo d;
    // Same object and same head, with the row now free.
    ASSERT_TRUE(c.Esegui(3, dataSchermo, d.chiedi()).scritto) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(s->messaggi.testi().isEmpty());
    // Registrazioni holds this run's entries only.
    ASSERT_EQ(c.Registrazioni().size(), 2u);
    const auto &r = c.Registrazioni();
    // The shares are still thirds of the 10,00 of charges, 3,33 and 3,34, not halves of it.
    EXPECT_EQ(registrazione(r[0]).mid(1), righe("203.33", "200.00", "3.33"));
    EXPECT_EQ(registrazione(r[1]).mid(1), righe("303.34", "300.00", "3.34"));
    // The summary lists only the two members left.
    EXPECT_EQ(d.visto.Righe.count(QString(77, QLatin1Char('_'))), 2);
    EXPECT_EQ(registrazioni(), 3);
    EXPECT_EQ(marche(), (QStringList{QStringLiteral("1:0:-1"), QStringLiteral("2:0:-1"), QStringLiteral("3:1:-1"),
                                     QStringLiteral("4:1:%1").arg(prima), QStringLiteral("5:1:%1").arg(r[0]),
                                     QStringLiteral("6:1:%1").arg(r[1])}));
}

// An entry the database refuses takes its mark away with it.
TEST_F(Insoluto, AFailedEntryLeavesNoMark) {
    // A trigger that fails the insert of the entry with document F1, which is installment 1's.
    archivio.esegui(QStringLiteral("CREATE EXCEPTION GUASTO_PROVA 'guasto di prova'"));
    archivio.esegui(QStringLiteral("CREATE TRIGGER PNOTA_GUASTO FOR PNOTA BEFORE INSERT AS BEGIN "
                                   "IF (NEW.NDOCUMENTO = 'F1') THEN EXCEPTION GUASTO_PROVA; END"));
    rinfresca();
    Dialogo d;
    // Refused with an error naming the installment.
    EXPECT_FALSE(esegui(1, d).scritto);
    ASSERT_EQ(s->messaggi.voci().size(), 1u);
    EXPECT_EQ(s->messaggi.voci()[0].tipo, Tipo::Errore);
    EXPECT_TRUE(s->messaggi.voci()[0].testo.startsWith(
        QStringLiteral("Errore interno durante il salvataggio della registrazione insoluto per la scadenza cod.Int. 1:\r")))
        << s->messaggi.voci()[0].testo.toStdString();
    // Nothing is left pending: committing here writes neither an entry nor a mark.
    s->sessione->IBTransaction1.commitRetaining();
    EXPECT_EQ(registrazioni(), 0);
    EXPECT_EQ(marche().value(0), QStringLiteral("1:0:-1"));
    // The failed run does not leave the session modified.
    EXPECT_FALSE(sessione->Modificato);
}

} // namespace
