// Decoding of customers, suppliers, banks and payment terms from a company
// database built by the installation builder from the project's schema.

#include "DMQuiralF.h"
#include "Installazione.h"
#include "Sessione.h"
#include "Sql.h"
#include "StampaQt.h"
#include "TabX.h"

#include <DbError.h>

#include <QVariant>
#include <gtest/gtest.h>

#include <memory>

namespace {

using test::esegui;

// An installation with user 1's session and data module, as a window has
// them; every test adds the rows it reads.
class Anagrafiche : public ::testing::Test {
protected:
    // Returns the session's connection to the company database. The tests insert their rows
    // through it, and one test detaches it so that every later query fails.
    db::Connection &ditta() { return finestra.sessione->IBDatabase1; }

    // Members are built in declaration order, so the installation exists before the session is
    // built from its folder. Moving this member below finestra would give the session a folder
    // that is not ready yet.
    test::Installazione installazione;
    test::Sessione finestra{installazione.cartella()};
    // This is a reference to the session's own data-module pointer, so the tests call the same
    // module a window would use.
    std::unique_ptr<TDataModuleQuiralF> &dm = finestra.dm;
};

// The values are bound in column order. Unlike the supplier insert below, this one has INFO10, so
// it takes sixteen values against the supplier's fifteen.
const QString kInsertCliente = QStringLiteral(
    "INSERT INTO CLIENTI (CODICE, RAGSOC, PI, CF, INDIRIZZO, CITTA, CODICEBANCA, DESCRIZIONEBANCA, CODICEBANCAABI, "
    "CODICESPORTELLOCAB, CODICEIBAN, CODICEPAGAMENTO, CIN, INFO10, NCONTOCORRENTE, NSBANCA) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kInsertFornitore = QStringLiteral(
    "INSERT INTO FORNITO (CODICE, RAGSOC, PI, CF, INDIRIZZO, CITTA, CODICEBANCA, DESCRIZIONEBANCA, CODICEBANCAABI, "
    "CODICESPORTELLOCAB, CODICEIBAN, CODICEPAGAMENTO, CIN, NCONTOCORRENTE, NSBANCA) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// A record with every field set, to show that decoding starts from a reset.
TCliente clienteSporco() {
    // Every text is set to "x" and every code to 9. After a decode or reset, any field still
    // holding them shows that the call did not clear that field.
    TCliente r;
    r.Codice = r.RagSoc = r.PI = r.CF = r.Indirizzo = r.Citta = QStringLiteral("x");
    r.DescrizioneBanca = r.CodiceBancaABI = r.CodiceSportelloCAB = r.CodiceIBAN = r.CIN = QStringLiteral("x");
    r.Info10 = r.NContoCorrente = QStringLiteral("x");
    r.CodiceBanca = r.CodicePagamento = r.NsBanca = 9;
    return r;
}

// Codice is among the thirteen texts checked. A caller whose lookup succeeded must therefore clear
// Codice before calling this, as the null-columns test does.
void attendiVuoto(const TCliente &r) {
    for (const QString *t : {&r.Codice, &r.RagSoc, &r.PI, &r.CF, &r.Indirizzo, &r.Citta, &r.DescrizioneBanca,
                             &r.CodiceBancaABI, &r.CodiceSportelloCAB, &r.CodiceIBAN, &r.CIN, &r.Info10,
                             &r.NContoCorrente})
        EXPECT_TRUE(t->isEmpty()) << t->toStdString();
    EXPECT_EQ(r.CodiceBanca, 0);
    EXPECT_EQ(r.CodicePagamento, 0);
    EXPECT_EQ(r.NsBanca, 0);
}

// ---------------------------------------------------------------- customers and suppliers

TEST_F(Anagrafiche, CustomerDecodesEveryColumn) {
    // The values follow kInsertCliente's columns: 12 is CODICEBANCA, 7 is CODICEPAGAMENTO, "C002"
    // is INFO10 and 3 is NSBANCA. The accented city checks that non-ASCII text comes back
    // unchanged.
    esegui(ditta(), kInsertCliente,
           {QStringLiteral("C001"), QStringLiteral("Rossi & Figli S.r.l."), QStringLiteral("01234567890"),
            QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("Via Roma 1"), QStringLiteral("Forlì"), 12,
            QStringLiteral("Banca di Forlì"), QStringLiteral("05428"), QStringLiteral("11101"),
            QStringLiteral("IT60X0542811101000000123456"), 7, QStringLiteral("X"), QStringLiteral("C002"),
            QStringLiteral("000000123456"), 3});
    // Starting from the "x"/9 record means each expectation below holds only if that field was
    // overwritten from its column.
    TCliente r = clienteSporco();
    ASSERT_TRUE(dm->DecodificaCliente(QStringLiteral("C001"), r));
    EXPECT_EQ(r.Codice, QStringLiteral("C001"));
    EXPECT_EQ(r.RagSoc, QStringLiteral("Rossi & Figli S.r.l."));
    EXPECT_EQ(r.PI, QStringLiteral("01234567890"));
    EXPECT_EQ(r.CF, QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_EQ(r.Indirizzo, QStringLiteral("Via Roma 1"));
    EXPECT_EQ(r.Citta, QStringLiteral("Forlì"));
    EXPECT_EQ(r.CodiceBanca, 12);
    EXPECT_EQ(r.DescrizioneBanca, QStringLiteral("Banca di Forlì"));
    EXPECT_EQ(r.CodiceBancaABI, QStringLiteral("05428"));
    EXPECT_EQ(r.CodiceSportelloCAB, QStringLiteral("11101"));
    EXPECT_EQ(r.CodiceIBAN, QStringLiteral("IT60X0542811101000000123456"));
    EXPECT_EQ(r.CodicePagamento, 7);
    EXPECT_EQ(r.CIN, QStringLiteral("X"));
    EXPECT_EQ(r.Info10, QStringLiteral("C002"));
    EXPECT_EQ(r.NContoCorrente, QStringLiteral("000000123456"));
    EXPECT_EQ(r.NsBanca, 3);
}

TEST_F(Anagrafiche, SupplierDecodesEveryColumn) {
    esegui(ditta(), kInsertFornitore,
           {QStringLiteral("F01"), QStringLiteral("Bianchi SpA"), QStringLiteral("09876543210"), QStringLiteral("CF"),
            QStringLiteral("Corso Italia 5"), QStringLiteral("Cesena"), 4, QStringLiteral("Banca B"),
            QStringLiteral("03069"), QStringLiteral("09606"), QStringLiteral("IT40S0542811101000000123456"), 2,
            QStringLiteral("S"), QStringLiteral("CC77"), 5});
    TFornitore r;
    // A stale company name is preset, so the check on RagSoc shows it was replaced, not kept.
    r.RagSoc = QStringLiteral("vecchio");
    ASSERT_TRUE(dm->DecodificaFornitore(QStringLiteral("F01"), r));
    EXPECT_EQ(r.Codice, QStringLiteral("F01"));
    EXPECT_EQ(r.RagSoc, QStringLiteral("Bianchi SpA"));
    EXPECT_EQ(r.PI, QStringLiteral("09876543210"));
    EXPECT_EQ(r.CF, QStringLiteral("CF"));
    EXPECT_EQ(r.Indirizzo, QStringLiteral("Corso Italia 5"));
    EXPECT_EQ(r.Citta, QStringLiteral("Cesena"));
    EXPECT_EQ(r.CodiceBanca, 4);
    EXPECT_EQ(r.DescrizioneBanca, QStringLiteral("Banca B"));
    EXPECT_EQ(r.CodiceBancaABI, QStringLiteral("03069"));
    EXPECT_EQ(r.CodiceSportelloCAB, QStringLiteral("09606"));
    EXPECT_EQ(r.CodiceIBAN, QStringLiteral("IT40S0542811101000000123456"));
    EXPECT_EQ(r.CodicePagamento, 2);
    EXPECT_EQ(r.CIN, QStringLiteral("S"));
    EXPECT_EQ(r.NContoCorrente, QStringLiteral("CC77"));
    EXPECT_EQ(r.NsBanca, 5);
}

TEST_F(Anagrafiche, CustomerWithNullColumnsDecodesEmptyTextsAndZeros) {
    // Only CODICE is given, so every other column of the row is NULL.
    esegui(ditta(), QStringLiteral("INSERT INTO CLIENTI (CODICE) VALUES ('C9')"));
    TCliente r = clienteSporco();
    ASSERT_TRUE(dm->DecodificaCliente(QStringLiteral("C9"), r));
    EXPECT_EQ(r.Codice, QStringLiteral("C9"));
    // The code is the one field a found row must fill, so it is cleared to let attendiVuoto check
    // that every NULL became empty text or zero.
    r.Codice.clear();
    attendiVuoto(r);
}

TEST_F(Anagrafiche, UnknownOrEmptyCodeIsNotFoundAndLeavesTheRecordReset) {
    esegui(ditta(), QStringLiteral("INSERT INTO CLIENTI (CODICE, RAGSOC) VALUES ('C1', 'Uno')"));
    // The cases are an empty code, an absent code, the lowercase form of the stored "C1", and a
    // single space. None is found, so these cases show no trimming or case folding on lookup.
    for (const QString &codice : {QString(), QStringLiteral("C2"), QStringLiteral("c1"), QStringLiteral(" ")}) {
        SCOPED_TRACE(codice.toStdString());
        TCliente r = clienteSporco();
        EXPECT_FALSE(dm->DecodificaCliente(codice, r));
        attendiVuoto(r);
    }
    // "C1" exists only as a customer, so the supplier lookup fails. Its preset fields still come
    // back cleared, just as on the customer side.
    TFornitore f;
    f.RagSoc = QStringLiteral("x");
    f.NsBanca = 4;
    EXPECT_FALSE(dm->DecodificaFornitore(QStringLiteral("C1"), f));
    EXPECT_TRUE(f.RagSoc.isEmpty());
    EXPECT_EQ(f.NsBanca, 0);
}

// The code is a bound value: quotes in it are data, never SQL, and a code
// longer than the column is simply not found.
TEST_F(Anagrafiche, CodesWithApostrophesAreDataNotSql) {
    // Rows C1 and F1 exist so that, if a code's quotes ended the SQL string and "OR '1'='1'" ran,
    // a row would be found and EXPECT_FALSE would fail.
    esegui(ditta(), QStringLiteral("INSERT INTO CLIENTI (CODICE, RAGSOC) VALUES ('C1', 'Uno')"));
    esegui(ditta(), QStringLiteral("INSERT INTO FORNITO (CODICE, RAGSOC) VALUES ('F1', 'Uno')"));
    // Stored codes keep the apostrophe as the acute accent.
    esegui(ditta(), QStringLiteral("INSERT INTO CLIENTI (CODICE, RAGSOC) VALUES (?, 'Accento')"),
           {QStringLiteral("D\u00B4ANGELO")});
    // "D'ANGELO" is not found although the acute-accent form is stored, so lookup does not turn an
    // apostrophe into the accent. The last case, "C1" repeated 40 times, is 80 characters long.
    for (const QString &codice : {QStringLiteral("D'ANGELO"), QStringLiteral("'"), QStringLiteral("X' OR '1'='1"),
                                  QStringLiteral("C1' --"), QStringLiteral("C1").repeated(40)}) {
        SCOPED_TRACE(codice.toStdString());
        TCliente c = clienteSporco();
        // Wrapping the check in EXPECT_NO_THROW turns a database error from a malformed statement
        // into a reported failure, and the loop goes on to the next code.
        EXPECT_NO_THROW(EXPECT_FALSE(dm->DecodificaCliente(codice, c)));
        attendiVuoto(c);
        TFornitore f;
        EXPECT_NO_THROW(EXPECT_FALSE(dm->DecodificaFornitore(codice, f)));
        EXPECT_TRUE(f.RagSoc.isEmpty());
    }
    // The accent form itself is found, so the misses above come from the exact match on the bound
    // value and not from an empty table.
    TCliente c;
    ASSERT_TRUE(dm->DecodificaCliente(QStringLiteral("D\u00B4ANGELO"), c));
    EXPECT_EQ(c.RagSoc, QStringLiteral("Accento"));
}

// Each read has a transaction of its own, so it sees what other
// transactions committed after the data module was created.
TEST_F(Anagrafiche, EveryReadSeesTheLatestCommittedRow) {
    TCliente c;
    // This first miss comes before the other connection writes the row, so the later hit cannot
    // come from data that existed when the module read first.
    EXPECT_FALSE(dm->DecodificaCliente(QStringLiteral("NUOVO"), c));
    // A second connection to the same database target as administrator stands in for another
    // client. Its writes do not go through the data module's connection.
    auto altra = std::make_unique<db::Connection>();
    altra->attach(ditta().target(), QStringLiteral("SYSDBA"), finestra.sessione->PasswordAmministratore());
    esegui(*altra, QStringLiteral("INSERT INTO CLIENTI (CODICE, RAGSOC) VALUES ('NUOVO', 'Prima')"));
    ASSERT_TRUE(dm->DecodificaCliente(QStringLiteral("NUOVO"), c));
    EXPECT_EQ(c.RagSoc, QStringLiteral("Prima"));
    // The update must show on the very next read. A snapshot kept from the previous read would
    // still say "Prima".
    esegui(*altra, QStringLiteral("UPDATE CLIENTI SET RAGSOC='Dopo' WHERE CODICE='NUOVO'"));
    ASSERT_TRUE(dm->DecodificaCliente(QStringLiteral("NUOVO"), c));
    EXPECT_EQ(c.RagSoc, QStringLiteral("Dopo"));
    // The reads leave no transaction behind that would hold the session.
    altra->detach();
}

// ---------------------------------------------------------------- banks

TEST_F(Anagrafiche, BankDecodesEveryColumnAndCodeZeroIsNeverLookedUp) {
    esegui(ditta(),
           QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE, AGENZIA, CODICEBANCAABI, CODICESPORTELLOCAB, "
                          "CODICECIN, NSNUMCONTOCORRENTE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
           {3, QStringLiteral("Banca Popolare"), QStringLiteral("Ag. 2"), QStringLiteral("05428"),
            QStringLiteral("11101"), QStringLiteral("X"), QStringLiteral("0000123456")});
    // A bank with code 0 exists, yet code 0 means "no bank".
    esegui(ditta(), QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE) VALUES (0, 'Zero')"));
    // Bank 4 is given only its code, so its other columns are NULL. They are expected to decode as
    // empty texts.
    esegui(ditta(), QStringLiteral("INSERT INTO BANCHE (CODICE) VALUES (4)"));

    TBanca b;
    ASSERT_TRUE(dm->DecodificaBanca(3, b));
    EXPECT_EQ(b.Codice, 3);
    EXPECT_EQ(b.Descrizione, QStringLiteral("Banca Popolare"));
    EXPECT_EQ(b.Agenzia, QStringLiteral("Ag. 2"));
    EXPECT_EQ(b.CodiceBancaABI, QStringLiteral("05428"));
    EXPECT_EQ(b.CodiceSportelloCAB, QStringLiteral("11101"));
    EXPECT_EQ(b.CodiceCIN, QStringLiteral("X"));
    EXPECT_EQ(b.NsNumContoCorrente, QStringLiteral("0000123456"));

    // The record still holds bank 3's texts, so the empty texts checked next show that decoding
    // resets the record before filling it.
    ASSERT_TRUE(dm->DecodificaBanca(4, b));
    EXPECT_EQ(b.Codice, 4);
    for (const QString *t : {&b.Descrizione, &b.Agenzia, &b.CodiceBancaABI, &b.CodiceSportelloCAB, &b.CodiceCIN,
                             &b.NsNumContoCorrente})
        EXPECT_TRUE(t->isEmpty());

    // Code 0 exists in the table yet is refused; 5 and -3 exist nowhere. In every case the values
    // preset just before the call come back as 0 and empty.
    for (int codice : {0, 5, -3}) {
        SCOPED_TRACE(codice);
        b.Codice = 9;
        b.Descrizione = QStringLiteral("x");
        EXPECT_FALSE(dm->DecodificaBanca(codice, b));
        EXPECT_EQ(b.Codice, 0);
        EXPECT_TRUE(b.Descrizione.isEmpty());
    }
}

// Empty and zero codes return before any database work: with the company
// database gone they still answer, while a real code reports the failure.
TEST_F(Anagrafiche, EmptyCodesNeverTouchTheDatabaseAndDatabaseErrorsPropagate) {
    // After the detach, any call that actually queries the database fails. A call that still
    // returns false without throwing must have returned before querying.
    ditta().detach();
    TCliente c = clienteSporco();
    EXPECT_FALSE(dm->DecodificaCliente(QString(), c));
    attendiVuoto(c);
    TFornitore f;
    EXPECT_FALSE(dm->DecodificaFornitore(QString(), f));
    TBanca b;
    EXPECT_FALSE(dm->DecodificaBanca(0, b));
    TPagamento p;
    // The 2 preset here comes back as the reset value -1, so code 0 still resets the record before
    // the early return.
    p.Decorrenza = 2;
    EXPECT_FALSE(dm->DecodificaPagamento(0, p));
    EXPECT_EQ(p.Decorrenza, -1);

    // Non-empty and non-zero codes reach the database, and the failure surfaces as db::DbError
    // rather than as a plain "not found".
    EXPECT_THROW(dm->DecodificaCliente(QStringLiteral("C1"), c), db::DbError);
    EXPECT_THROW(dm->DecodificaFornitore(QStringLiteral("F1"), f), db::DbError);
    EXPECT_THROW(dm->DecodificaBanca(1, b), db::DbError);
    EXPECT_THROW(dm->DecodificaPagamento(1, p), db::DbError);
}

// ---------------------------------------------------------------- payment terms

TEST_F(Anagrafiche, PaymentTermsDecodeEveryColumn) {
    // The values follow the column list in order. For example, "250.55" goes to VALOREMINIMORATA
    // and 30 to DIFFGGRATA1DADECORR, and the three flag columns get 1.
    esegui(ditta(),
           QStringLiteral("INSERT INTO PAGAMENT (CODICE, DESCRIZIONE, TIPOPAGAMENTO, DECORRENZA, GIORNODECORRENZA, "
                          "RICHIEDENCONTOCORRENTE, VALOREMINIMORATA, NUMERORATE, MESEESCLUSO1, TIPOESCLUSIONE1, "
                          "GIORNOPOSTICIPO1, MESEESCLUSO2, TIPOESCLUSIONE2, GIORNOPOSTICIPO2, MESEESCLUSO3, "
                          "TIPOESCLUSIONE3, GIORNOPOSTICIPO3, DIFFGGRATA1DADECORR, INTERVALLOMESITRARATE, "
                          "IVASUPRIMARATA, PRIMARATASOLOIVA, CONDIZIONIPAGAMENTO, MODALITAPAGAMENTO) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {21, QStringLiteral("RiBa 30/60/90 FM"), 3, 2, 15, 1, QStringLiteral("250.55"), 3, 8, 1, 10, 12, 0, 0, 7,
            2, 20, 30, 1, 1, 1, QStringLiteral("TP01"), QStringLiteral("MP12")});
    TPagamento p;
    ASSERT_TRUE(dm->DecodificaPagamento(21, p));
    EXPECT_EQ(p.Codice, 21);
    EXPECT_EQ(p.Descrizione, QStringLiteral("RiBa 30/60/90 FM"));
    EXPECT_EQ(p.TipoPagamento, 3);
    EXPECT_EQ(p.Decorrenza, 2);
    EXPECT_EQ(p.GiornoDecorrenza, 15);
    EXPECT_TRUE(p.RichiedeNContoCorrente);
    // The minimum installment of 250.55 is decoded as Centesimi(25055), the amount multiplied by
    // 100.
    EXPECT_EQ(p.ValoreMinimoRata, Centesimi(25055));
    EXPECT_EQ(p.NumeroRate, 3);
    EXPECT_EQ(p.MeseEscluso1, 8);
    EXPECT_EQ(p.TipoEsclusione1, 1);
    EXPECT_EQ(p.GiornoPosticipo1, 10);
    EXPECT_EQ(p.MeseEscluso2, 12);
    EXPECT_EQ(p.TipoEsclusione2, 0);
    EXPECT_EQ(p.GiornoPosticipo2, 0);
    EXPECT_EQ(p.MeseEscluso3, 7);
    EXPECT_EQ(p.TipoEsclusione3, 2);
    EXPECT_EQ(p.GiornoPosticipo3, 20);
    EXPECT_EQ(p.DiffGGRata1DaDecorr, 30);
    EXPECT_EQ(p.IntervalloMesiTraRate, 1);
    EXPECT_TRUE(p.IvaSuPrimaRata);
    EXPECT_TRUE(p.PrimaRataSoloIva);
    EXPECT_EQ(p.CondizioniPagamento, QStringLiteral("TP01"));
    EXPECT_EQ(p.ModalitaPagamento, QStringLiteral("MP12"));
}

TEST_F(Anagrafiche, PaymentTermsWithNullColumnsStartFromTheDocumentDate) {
    esegui(ditta(), QStringLiteral("INSERT INTO PAGAMENT (CODICE) VALUES (5)"));
    TPagamento p;
    p.Descrizione = p.CondizioniPagamento = p.ModalitaPagamento = QStringLiteral("x");
    // Nonzero numbers, true flags and "x" texts are preset, so each check below shows that a NULL
    // column overwrote the field rather than leaving it as it was.
    p.NumeroRate = p.MeseEscluso3 = p.GiornoPosticipo2 = p.IntervalloMesiTraRate = 4;
    p.ValoreMinimoRata = Centesimi(100);
    p.IvaSuPrimaRata = p.PrimaRataSoloIva = p.RichiedeNContoCorrente = true;
    ASSERT_TRUE(dm->DecodificaPagamento(5, p));
    EXPECT_EQ(p.Codice, 5);
    // A NULL start kind is the document date (0), not the reset value -1.
    EXPECT_EQ(p.Decorrenza, 0);
    EXPECT_EQ(p.NumeroRate, 0);
    EXPECT_EQ(p.ValoreMinimoRata, Centesimi());
    EXPECT_EQ(p.MeseEscluso3, 0);
    EXPECT_EQ(p.GiornoPosticipo2, 0);
    EXPECT_EQ(p.IntervalloMesiTraRate, 0);
    EXPECT_FALSE(p.IvaSuPrimaRata);
    EXPECT_FALSE(p.PrimaRataSoloIva);
    EXPECT_FALSE(p.RichiedeNContoCorrente);
    EXPECT_TRUE(p.Descrizione.isEmpty());
    EXPECT_TRUE(p.CondizioniPagamento.isEmpty());
    EXPECT_TRUE(p.ModalitaPagamento.isEmpty());
}

// Each flag column gets the same value in each case. Only 1 gives true, while 2, 0, -1 and NULL
// give false, so the decoder compares with 1 instead of testing for non-zero.
TEST_F(Anagrafiche, PaymentFlagsAreSetOnlyByTheValueOne) {
    const struct {
        QVariant valore;
        bool atteso;
    } casi[] = {{1, true}, {2, false}, {0, false}, {-1, false}, {QVariant(), false}};
    int codice = 100;
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.valore.toString().toStdString());
        // Each case writes and reads its own row, codes 101 to 105, so an earlier row cannot
        // answer for a later case.
        ++codice;
        esegui(ditta(),
               QStringLiteral("INSERT INTO PAGAMENT (CODICE, RICHIEDENCONTOCORRENTE, IVASUPRIMARATA, PRIMARATASOLOIVA) "
                              "VALUES (?, ?, ?, ?)"),
               {codice, caso.valore, caso.valore, caso.valore});
        TPagamento p;
        ASSERT_TRUE(dm->DecodificaPagamento(codice, p));
        EXPECT_EQ(p.RichiedeNContoCorrente, caso.atteso);
        EXPECT_EQ(p.IvaSuPrimaRata, caso.atteso);
        EXPECT_EQ(p.PrimaRataSoloIva, caso.atteso);
    }
}

// Resetting sets codes, texts and flags to zero, empty and false. The one exception is Decorrenza,
// which becomes -1 so that a reset record differs from one whose terms start at the document date
// (0).
TEST_F(Anagrafiche, ResetEmptiesEveryRecordAndPaymentStartKindIsMinusOne) {
    TPagamento p;
    p.Codice = 3;
    p.Descrizione = QStringLiteral("x");
    p.Decorrenza = 1;
    p.DiffGGRata1DaDecorr = 30;
    p.PrimaRataSoloIva = true;
    dm->ResetPagamento(p);
    EXPECT_EQ(p.Codice, 0);
    EXPECT_TRUE(p.Descrizione.isEmpty());
    EXPECT_EQ(p.Decorrenza, -1);
    EXPECT_EQ(p.DiffGGRata1DaDecorr, 0);
    EXPECT_FALSE(p.PrimaRataSoloIva);
    // Unknown terms leave the record reset, start kind included.
    p.Decorrenza = 0;
    EXPECT_FALSE(dm->DecodificaPagamento(77, p));
    EXPECT_EQ(p.Decorrenza, -1);

    // The record comes filled with "x" and 9, so attendiVuoto shows that ResetCliente clears all
    // sixteen fields it checks.
    TCliente c = clienteSporco();
    dm->ResetCliente(c);
    attendiVuoto(c);
    TBanca b;
    // Both a code and a text are preset, so the reset is seen to clear each kind of field in the
    // bank record.
    b.Codice = 2;
    b.NsNumContoCorrente = QStringLiteral("x");
    dm->ResetBanca(b);
    EXPECT_EQ(b.Codice, 0);
    EXPECT_TRUE(b.NsNumContoCorrente.isEmpty());
    TFornitore f;
    // The supplier record gets the same check: a preset payment code and city must come back as 0
    // and empty.
    f.CodicePagamento = 1;
    f.Citta = QStringLiteral("x");
    dm->ResetFornitore(f);
    EXPECT_EQ(f.CodicePagamento, 0);
    EXPECT_TRUE(f.Citta.isEmpty());
}

} // namespace
