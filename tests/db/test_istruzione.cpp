// Statements as values: conditions in the right place with their values in
// the right order, derived tables (counts, INSERT ... SELECT), and running
// them on a company database made from the schema.

#include "DbTest.h"
#include "Istruzione.h"
#include "Sql.h"
#include "StampaValori.h"
#include "Statement.h"
#include "Transaction.h"

#include <vector>

using namespace test;

namespace {

// Eight installments of four customers.
class IstruzioneDb : public DbTest {
protected:
    // Each customer code gets a run of amounts in cents, stored as euros through a double, so 1000
    // becomes 10.00; every row has installment number 1. The traces below rely on these eight
    // amounts.
    void SetUp() override {
        const struct {
            int codice;
            const char *persona;
            qint64 centesimi;
        } righe[] = {{1, "C1", 1000}, {2, "C1", 2000}, {3, "C1", 3000}, {4, "C2", 500},
                     {5, "C2", 5000}, {6, "C3", 7000}, {7, "C3", 8000}, {8, "C4", 9000}};
        // The three values fill the placeholders in order: code, customer, amount.
        for (const auto &r : righe)
            esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERORATA, CODICEPERSONA, IMPORTORATA) "
                                           "VALUES (?, 1, ?, ?)"),
                   {r.codice, QString::fromLatin1(r.persona), static_cast<double>(r.centesimi) / 100.0});
    }

    // The first column of every row, as text.
    QStringList colonna(const db::Istruzione &istruzione) {
        // Each read gets a transaction of its own, which ends when the helper returns.
        db::Transaction tr(ditta());
        // The cursor returned by apri is used only inside this scope, while its transaction still
        // exists.
        const auto q = istruzione.apri(ditta(), tr);
        QStringList out;
        while (q->fetch()) out << q->testo(0);
        return out;
    }
    // The count comes from istruzione.conta, which runs the statement wrapped as a count rather
    // than fetching its rows.
    qint64 conta(const db::Istruzione &istruzione) {
        db::Transaction tr(ditta());
        return istruzione.conta(ditta(), tr);
    }
};

} // namespace

// Where a condition goes and where its values go among the statement's own:
// they follow the "?" before the condition and precede those after it.
TEST(Istruzione, ConditionGoesInItsPlaceWithItsValuesInOrder) {
    // Every case adds the same condition "(X = ?)" with the value 9. The place of 9 in attesi
    // therefore shows where the condition's value landed among the statement's own values. The
    // lines in righe are joined with newlines in the expected text.
    struct Caso {
        const char *descrizione;
        QStringList righe;
        db::Valori valori;
        QString atteso;
        db::Valori attesi;
    } casi[] = {
        {"no WHERE: one is started", {"SELECT *", "FROM", "  SCADCLI"}, {}, "SELECT *\nFROM\n  SCADCLI\nWHERE(X = ?)", {9}},
        {"after the statement's WHERE",
         {"SELECT *", "FROM SCADCLI", "WHERE", "  CODICEINTERNO > ?"},
         {1},
         "SELECT *\nFROM SCADCLI\nWHERE\n  CODICEINTERNO > ?\nAND(X = ?)",
         {1, 9}},
        {"a WHERE in a sub-query is not the statement's",
         {"SELECT A.*, (SELECT MAX(B.ID) FROM B WHERE B.ID=A.ID) AS M", "FROM A"},
         {},
         "SELECT A.*, (SELECT MAX(B.ID) FROM B WHERE B.ID=A.ID) AS M\nFROM A\nWHERE(X = ?)",
         {9}},
        {"nor is one in a quoted text", {"SELECT 'WHERE' AS W FROM A"}, {}, "SELECT 'WHERE' AS W FROM A\nWHERE(X = ?)", {9}},
        {"a top-level OR is closed in parentheses",
         {"SELECT * FROM A", "WHERE A.X=? OR A.Y=2"},
         {1},
         "SELECT * FROM A\nWHERE( A.X=? OR A.Y=2)\nAND(X = ?)",
         {1, 9}},
        {"before GROUP BY, its value before the HAVING's",
         {"SELECT A.K, COUNT(*) FROM A", "WHERE A.X=?", "GROUP BY A.K", "HAVING COUNT(*) > ?"},
         {1, 5},
         "SELECT A.K, COUNT(*) FROM A\nWHERE A.X=?\nAND(X = ?)\nGROUP BY A.K\nHAVING COUNT(*) > ?",
         {1, 9, 5}},
        {"before ORDER BY, its value before the order's",
         {"SELECT * FROM A", "ORDER BY IIF(A.K=?,0,1), A.K"},
         {3},
         "SELECT * FROM A\nWHERE(X = ?)\nORDER BY IIF(A.K=?,0,1), A.K",
         {9, 3}},
        {"before ROWS on the same line",
         {"SELECT * FROM A WHERE A.X=? ROWS ?"},
         {1, 2},
         "SELECT * FROM A WHERE A.X=?\nAND(X = ?)\nROWS ?",
         {1, 9, 2}},
        {"a ? in quotes or comments is no parameter",
         {"SELECT '?' AS Q, A.* FROM A /* ? */", "WHERE A.X=? -- ?", "ORDER BY A.K"},
         {1},
         "SELECT '?' AS Q, A.* FROM A /* ? */\nWHERE A.X=? -- ?\nAND(X = ?)\nORDER BY A.K",
         {1, 9}},
        {"a derived table's WHERE is its own",
         {"SELECT * FROM (SELECT * FROM A WHERE A.X=?) T", "ORDER BY T.K"},
         {1},
         "SELECT * FROM (SELECT * FROM A WHERE A.X=?) T\nWHERE(X = ?)\nORDER BY T.K",
         {1, 9}},
    };
    for (const Caso &c : casi) {
        // The description names the failing case, since all of them share one loop.
        SCOPED_TRACE(c.descrizione);
        db::Istruzione i(c.righe, c.valori);
        i.aggiungiCondizione(QStringLiteral("(X = ?)"), {9});
        EXPECT_EQ(i.testo(), c.atteso);
        EXPECT_EQ(i.parametri(), c.attesi);
    }
}

// The qualifier is the alias after the table name, with or without AS, and the table name is
// matched regardless of case. A table with no alias yields its own name, and an absent table
// yields an empty string. nominaTabellaDopoFrom is false both for a derived table and for a
// statement with no FROM.
TEST(Istruzione, FindsTheTableQualifierAndTellsDerivedTables) {
    const QString sql = QStringLiteral("SELECT AA.* FROM SCADCLI AA\nLEFT JOIN CLIENTI AS BB ON AA.CODICEPERSONA=BB.CODICE\nWHERE AA.X=1");
    EXPECT_EQ(db::qualificatoreTabella(sql, QStringLiteral("SCADCLI")), QStringLiteral("AA"));
    EXPECT_EQ(db::qualificatoreTabella(sql, QStringLiteral("clienti")), QStringLiteral("BB"));
    EXPECT_EQ(db::qualificatoreTabella(sql, QStringLiteral("FORNITO")), QString());
    EXPECT_EQ(db::qualificatoreTabella(QStringLiteral("SELECT * FROM SCADCLI\nWHERE 1=1"), QStringLiteral("SCADCLI")),
              QStringLiteral("SCADCLI"));
    EXPECT_EQ(db::qualificatoreTabella(QStringLiteral("SELECT * FROM A, SCADCLI S ORDER BY 1"), QStringLiteral("SCADCLI")),
              QStringLiteral("S"));
    EXPECT_TRUE(db::nominaTabellaDopoFrom(QStringLiteral("SELECT * FROM SCADCLI")));
    EXPECT_FALSE(db::nominaTabellaDopoFrom(QStringLiteral("SELECT * FROM (SELECT 1 AS X FROM RDB$DATABASE)")));
    EXPECT_FALSE(db::nominaTabellaDopoFrom(QStringLiteral("SELECT 1")));
}

// Values and placeholders that do not match are refused when the statement
// is made, not found out when it runs; a refused addition leaves the
// statement as it was.
TEST(Istruzione, MismatchedValuesAreRefused) {
    // A placeholder with no value is refused by the constructor itself.
    EXPECT_THROW(db::Istruzione(QStringLiteral("SELECT * FROM A WHERE A.X=?")), db::DbError);
    EXPECT_THROW(db::Istruzione(QStringLiteral("SELECT * FROM A"), {1}), db::DbError);
    db::Istruzione i(QStringLiteral("SELECT * FROM A WHERE A.X=?"), {1});
    // The copy is compared afterwards with operator==, to prove that both refused additions left
    // the statement unchanged.
    const db::Istruzione prima = i;
    EXPECT_THROW(i.aggiungi(QStringLiteral("AND A.Y=?")), db::DbError);
    // Two values offered for a single placeholder are refused just like a missing one.
    EXPECT_THROW(i.aggiungiCondizione(QStringLiteral("(A.Z=?)"), {1, 2}), db::DbError);
    EXPECT_EQ(i, prima);
}

// The count wrapper drops the inner ORDER BY but keeps every value. The INSERT wrapper keeps the
// order and puts the expression values first, so 77 comes before the statement's two values.
TEST(Istruzione, WrapsAsDerivedTablesAndDescribesItsValues) {
    const db::Istruzione i(QStringList{"SELECT * FROM A", "WHERE A.N=? AND A.D=?", "ORDER BY A.K"},
                           {QStringLiteral("D'Amico"), QDate(2024, 3, 1)});
    const db::Istruzione conteggio = i.conteggio();
    EXPECT_EQ(conteggio.testo(), QStringLiteral("SELECT\n  COUNT(*) AS TOT\nFROM\n  (\nSELECT * FROM A\nWHERE A.N=? AND A.D=?\n  )"));
    EXPECT_EQ(conteggio.parametri(), i.parametri());

    const db::Istruzione inserimento =
        i.inserimentoIn(QStringLiteral("EDITASCA"), {"CODICESESSIONE", "CODICEINTERNO"}, {"CAST(? AS INTEGER)", "K"}, {77});
    EXPECT_EQ(inserimento.testo(), QStringLiteral("INSERT INTO EDITASCA (CODICESESSIONE, CODICEINTERNO)\nSELECT\n"
                                                  "  CAST(? AS INTEGER), K\nFROM\n  (\nSELECT * FROM A\n"
                                                  "WHERE A.N=? AND A.D=?\nORDER BY A.K\n  )"));
    EXPECT_EQ(inserimento.parametri(), (db::Valori{77, QStringLiteral("D'Amico"), QDate(2024, 3, 1)}));

    // The value is set under the name "i", yet the description prints it as ":I". In the
    // description, text is quoted with doubled apostrophes, dates use day/month/year, and -1050
    // cents is shown as -10.50.
    db::Istruzione nominata = i;
    nominata.aggiungiCondizione(QStringLiteral("(A.I = :I)"));
    nominata.imposta(QStringLiteral("i"), Centesimi(-1050));
    EXPECT_EQ(nominata.descrizione(), QStringLiteral("SELECT * FROM A\nWHERE A.N=? AND A.D=?\nAND(A.I = :I)\nORDER BY A.K\n\n"
                                                     "-- Valori dei parametri:\n-- ?1 = 'D''Amico'\n-- ?2 = 01/03/2024\n"
                                                     "-- :I = -10.50"));
}

// The values of the grouped and limited statement reach the right
// placeholders: a misplaced value would find other rows or fail.
TEST_F(IstruzioneDb, ConditionOnGroupedAndLimitedRowsBindsTheRightValues) {
    // Trace with the threshold 9.00: C1 has 3 rows above it, C2 has 1 (50.00), C3 has 2 and C4 has
    // 1. HAVING at least 2 leaves C1 and C3. Excluding C1 leaves only C3, so the count is 1.
    db::Istruzione gruppi(QStringList{"SELECT CODICEPERSONA, COUNT(*) AS N FROM SCADCLI", "WHERE IMPORTORATA > ?",
                                      "GROUP BY CODICEPERSONA", "HAVING COUNT(*) >= ?", "ORDER BY CODICEPERSONA"},
                          {Centesimi(900), 2});
    EXPECT_EQ(colonna(gruppi), (QStringList{"C1", "C3"}));
    gruppi.aggiungiCondizione(QStringLiteral("(CODICEPERSONA <> ?)"), {QStringLiteral("C1")});
    EXPECT_EQ(colonna(gruppi), (QStringList{"C3"}));
    EXPECT_EQ(conta(gruppi), 1);

    // Rows of at least 20.00 are codes 2, 3, 5, 6, 7 and 8, and ROWS 3 keeps 2, 3 and 5. The added
    // condition sits before ROWS, so the limit applies after C1 is filtered out, which gives 5, 6
    // and 7.
    db::Istruzione prime(QStringList{"SELECT CODICEINTERNO FROM SCADCLI WHERE IMPORTORATA >= ? ORDER BY CODICEINTERNO ROWS ?"},
                         {Centesimi(2000), 3});
    EXPECT_EQ(colonna(prime), (QStringList{"2", "3", "5"}));
    prime.aggiungiCondizione(QStringLiteral("(CODICEPERSONA <> ?)"), {QStringLiteral("C1")});
    EXPECT_EQ(colonna(prime), (QStringList{"5", "6", "7"}));
    EXPECT_EQ(conta(prime), 3);
}

// The server counts the rows; an order that does not change them is left
// out with its values, one that picks them stays.
TEST_F(IstruzioneDb, CountsTheRowsLeavingOutAnOrderThatDoesNotPickThem) {
    struct Caso {
        const char *descrizione;
        db::Istruzione istruzione;
        qint64 righe;
        bool conOrdine;
    };
    // Customer C3 owns codes 6 and 7, so the expected count is 2.
    db::Istruzione nominata(QStringLiteral("SELECT * FROM SCADCLI WHERE CODICEPERSONA=:P ORDER BY CODICEINTERNO"));
    nominata.imposta(QStringLiteral("P"), QStringLiteral("C3"));
    // In the count, the ORDER BY with a value is dropped together with its value, and all 8 rows
    // remain. FIRST 2 depends on the order, so its order stays. The colon inside a quoted text is
    // not a named parameter. The SQL-looking text matches no customer, so the count is 0. The
    // union yields the distinct C1 to C4 plus C9, five rows.
    const Caso casi[] = {
        {"order with a value",
         db::Istruzione(QStringLiteral("SELECT * FROM SCADCLI ORDER BY IIF(CODICEPERSONA=?,0,1), CODICEINTERNO"),
                        {QStringLiteral("C2")}),
         8, false},
        {"FIRST keeps the order", db::Istruzione(QStringLiteral("SELECT FIRST 2 * FROM SCADCLI ORDER BY IMPORTORATA DESC")), 2,
         true},
        {"named value", nominata, 2, false},
        {"\":\" in a text without named values",
         db::Istruzione(QStringLiteral("SELECT * FROM SCADCLI WHERE CODICEPERSONA <> 'ore 10:30'")), 8, false},
        {"a value that looks like SQL stays a value",
         db::Istruzione(QStringLiteral("SELECT * FROM SCADCLI WHERE CODICEPERSONA=CAST(? AS VARCHAR(255))"),
                        {QStringLiteral("x' OR '1'='1")}),
         0, false},
        {"a union", db::Istruzione(QStringLiteral("SELECT CODICEPERSONA FROM SCADCLI UNION SELECT 'C9' FROM RDB$DATABASE ORDER BY 1")),
         5, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.descrizione);
        EXPECT_EQ(conta(c.istruzione), c.righe);
        // Only the presence of "ORDER BY" in the count's text is checked, not where it appears.
        EXPECT_EQ(c.istruzione.conteggio().testo().contains(QLatin1String("ORDER BY")), c.conOrdine);
    }
}

// A statement wrapped as INSERT ... SELECT copies the rows it selects, its
// own values after the expressions'.
TEST_F(IstruzioneDb, InsertsFromTheDerivedTable) {
    // C1 owns codes 1, 2 and 3, so each insert copies three rows.
    const db::Istruzione scelte(QStringList{"SELECT CODICEINTERNO, NUMERORATA, CODICEPERSONA FROM SCADCLI",
                                            "WHERE CODICEPERSONA=?", "ORDER BY CODICEINTERNO"},
                                {QStringLiteral("C1")});
    db::Transaction tr(ditta());
    // The cast gives the session value 77 a type for the inserted column.
    EXPECT_EQ(scelte
                  .inserimentoIn(QStringLiteral("EDITASCA"), {"CODICESESSIONE", "CODICEINTERNO", "NUMERORATA", "CODICEPERSONA"},
                                 {"CAST(? AS INTEGER)", "CODICEINTERNO", "NUMERORATA", "CODICEPERSONA"}, {77})
                  .esegui(ditta(), tr),
              3);
    // No expressions are given here, only the target columns.
    EXPECT_EQ(scelte.inserimentoIn(QStringLiteral("SCADFOR"), {"CODICEINTERNO", "NUMERORATA", "CODICEPERSONA"}).esegui(ditta(), tr),
              3);
    // The commit comes before the checks below read the copied rows.
    tr.commit();
    // LIST over an ordered sub-select makes the result exactly "1,2,3".
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT LIST(CODICEINTERNO) FROM (SELECT CODICEINTERNO FROM EDITASCA "
                                                    "WHERE CODICESESSIONE=77 ORDER BY CODICEINTERNO)")),
              QVariant(QStringLiteral("1,2,3")));
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT COUNT(*) FROM SCADFOR WHERE CODICEPERSONA='C1'")), QVariant(qint64(3)));
}

// Every kind of value reaches the server as the type it is, NULL as NULL;
// a named parameter without its value is refused before the statement runs.
TEST_F(IstruzioneDb, EveryKindOfValueReachesTheServerAsItsType) {
    // The milliseconds check that the timestamp survives the trip at full precision.
    const QDateTime ora(QDate(2024, 3, 5), QTime(13, 45, 12, 345));
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so getting it back proves
    // it travelled as a 64-bit integer. db::Valore() is the NULL value.
    const db::Istruzione i(
        QStringLiteral("SELECT CAST(? AS VARCHAR(20)), CAST(? AS BIGINT), CAST(? AS DOUBLE PRECISION), "
                       "CAST(? AS NUMERIC(15,2)), CAST(? AS DATE), CAST(? AS TIMESTAMP), CAST(? AS INTEGER) FROM RDB$DATABASE"),
        {QString::fromUtf8("l\u00B4a \u20AC"), qint64(9007199254740993), 0.5, Centesimi(-123456), QDate(2024, 2, 29), ora,
         db::Valore()});
    db::Transaction tr(ditta());
    const auto q = i.apri(ditta(), tr);
    ASSERT_TRUE(q->fetch());
    EXPECT_EQ(q->testo(0), QString::fromUtf8("l\u00B4a \u20AC"));
    EXPECT_EQ(q->intero64(1), 9007199254740993);
    EXPECT_EQ(q->reale(2), 0.5);
    EXPECT_EQ(q->centesimi(3), Centesimi(-123456));
    EXPECT_EQ(q->data(4), QDate(2024, 2, 29));
    EXPECT_EQ(q->dataOra(5), ora);
    EXPECT_TRUE(q->isNull(6));
    // The cursor is closed before the same transaction is reused below.
    q->close();

    // Only :P gets a value, so opening the statement must fail and name :N, the parameter still
    // missing.
    db::Istruzione nominata(QStringLiteral("SELECT * FROM SCADCLI WHERE CODICEPERSONA=:P AND NUMERORATA=:N"));
    nominata.imposta(QStringLiteral("P"), QStringLiteral("C1"));
    const auto errore = erroreDi([&] { nominata.apri(ditta(), tr); });
    ASSERT_TRUE(errore.has_value());
    EXPECT_EQ(errore->messaggio(), QStringLiteral("Valore mancante per il parametro \":N\" dell'istruzione"));
}
