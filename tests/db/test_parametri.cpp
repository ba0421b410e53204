// Parameters: names, positions, NULLs, and values that look like SQL.

#include "DbTest.h"
#include "Sql.h"
#include "StampaQt.h"
#include "Statement.h"
#include "Transaction.h"

#include <optional>
#include <vector>

using namespace test;

// Adds nothing to DbTest: the tests below use its ditta() connection and the helpers esegui,
// valoreSingolo and erroreDi.
class Parametri : public DbTest {};

// How named parameters are found in a statement's text.
TEST(ParametriNominali, OnlyRealParametersAreFound) {
    // Each case pairs an input text with the text expected after conversion and with the names
    // found, in placeholder order.
    struct Caso {
        QString sql;
        QString convertito;
        std::vector<QString> nomi;
    };
    // Names are upper-cased (":bx" gives "BX"), and a repeated name is listed each time. A "?"
    // gets an empty name so the list stays aligned with positions. Colons inside single-quoted
    // literals (doubled quotes included), double-quoted identifiers, line comments and block
    // comments are left alone. A name may contain "_", digits and "$". ":2" after a number is not
    // a name. An unclosed literal runs to the end, so nothing after its quote is converted.
    const Caso casi[] = {
        {QStringLiteral("SELECT * FROM T WHERE A = :A AND B = :bx"), QStringLiteral("SELECT * FROM T WHERE A = ? AND B = ?"),
         {QStringLiteral("A"), QStringLiteral("BX")}},
        {QStringLiteral("UPDATE T SET A = :V, B = :V WHERE K = :K"), QStringLiteral("UPDATE T SET A = ?, B = ? WHERE K = ?"),
         {QStringLiteral("V"), QStringLiteral("V"), QStringLiteral("K")}},
        {QStringLiteral("SELECT ? FROM T WHERE A = :A AND B = ?"), QStringLiteral("SELECT ? FROM T WHERE A = ? AND B = ?"),
         {QString(), QStringLiteral("A"), QString()}},
        {QStringLiteral("SELECT ':X', 'it''s :Y', \"a:b\" FROM T WHERE C = :C_1$"),
         QStringLiteral("SELECT ':X', 'it''s :Y', \"a:b\" FROM T WHERE C = ?"), {QStringLiteral("C_1$")}},
        {QStringLiteral("-- :NO\nSELECT :SI /* :NO */ FROM T"), QStringLiteral("-- :NO\nSELECT ? /* :NO */ FROM T"),
         {QStringLiteral("SI")}},
        {QStringLiteral("SELECT CAST('12:30' AS TIME), 1 :2 FROM T"), QStringLiteral("SELECT CAST('12:30' AS TIME), 1 :2 FROM T"),
         {}},
        {QStringLiteral("SELECT 'non chiuso :X"), QStringLiteral("SELECT 'non chiuso :X"), {}},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.sql.toStdString());
        // The vector starts with a stray entry, so the check also proves that
        // convertiParametriNominali replaces its contents rather than appending to them.
        std::vector<QString> nomi{QStringLiteral("residuo")};
        EXPECT_EQ(db::convertiParametriNominali(caso.sql, nomi), caso.convertito);
        EXPECT_EQ(nomi, caso.nomi);
    }
}

// One name used twice receives the value in both places; names are not case
// sensitive.
TEST_F(Parametri, NameUsedTwiceGetsTheValueInBothPlaces) {
    esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO) VALUES (1)"));
    db::Transaction tr(ditta());
    db::Statement st(ditta(), tr,
                     QStringLiteral("UPDATE SCADCLI SET NUMERORATA = :N, TOTALERATE = :n + 1 WHERE CODICEINTERNO = :K"));
    EXPECT_EQ(st.numeroParametri(), 3);
    // One entry per placeholder, upper-cased, so numeroParametri counts placeholders (3), not
    // distinct names (2).
    EXPECT_EQ(st.nomiParametri(), (QStringList{QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("K")}));
    // Setting "n" in lower case fills both N placeholders, giving NUMERORATA = 4 and TOTALERATE =
    // 4 + 1 = 5.
    st.set(QStringLiteral("n"), 4).set(QStringLiteral("k"), 1).execute();
    EXPECT_EQ(st.rowsAffected(), 1);
    tr.commit();
    // 4 * 10 + 5 = 45. This fails if either N placeholder missed the value.
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT NUMERORATA * 10 + TOTALERATE FROM SCADCLI")).toInt(), 45);
}

// A colon inside a literal stays text of the statement.
TEST_F(Parametri, ColonInsideALiteralIsNotAParameter) {
    db::Transaction tr(ditta());
    // Only the second :K becomes a placeholder; the one inside quotes stays part of the literal.
    db::Statement st(ditta(), tr, QStringLiteral("SELECT ':K' || CAST(:K AS VARCHAR(10)) FROM RDB$DATABASE"));
    ASSERT_EQ(st.numeroParametri(), 1);
    st.set(QStringLiteral("K"), QStringLiteral("=valore")).execute();
    ASSERT_TRUE(st.fetch());
    // The literal ":K" concatenated with the bound "=valore".
    EXPECT_EQ(st.testo(0), QStringLiteral(":K=valore"));
}

// Quotes, semicolons and comment marks in a value are data: they are stored
// and compared as written and never change the statement.
TEST_F(Parametri, ValuesThatLookLikeSqlAreData) {
    // The values hold a quote, a statement terminator with a comment mark, an always-true
    // comparison, a named-parameter mark and a block comment holding a placeholder.
    const QString valori[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("');DROP TABLE TABX;--"),
        QStringLiteral("' OR '1'='1"),
        QStringLiteral(":K"),
        QStringLiteral("/* ? */"),
    };
    // This extra row has a different NUMERODOCUMENTO, so each lookup by value below must match
    // exactly one row. The row is also counted in the final check.
    esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERODOCUMENTO) VALUES (100, 'altro')"));
    int chiave = 0;
    for (const QString &valore : valori) {
        SCOPED_TRACE(valore.toStdString());
        db::Transaction tr(ditta());
        db::Statement st(ditta(), tr,
                         QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERODOCUMENTO, NOTE) VALUES (:K, :V, :V)"));
        // Keys run 1 to 5, and the same value is bound to both :V placeholders.
        st.set(QStringLiteral("K"), ++chiave).set(QStringLiteral("V"), valore).execute();
        tr.commit();
        // The value is bound as a parameter in the lookup too. The key comes back only if the
        // stored text equals the value exactly.
        EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT CODICEINTERNO FROM SCADCLI WHERE NUMERODOCUMENTO = ?"),
                                {valore}),
                  QVariant(qlonglong(chiave)));
        EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT NOTE FROM SCADCLI WHERE CODICEINTERNO = ?"), {chiave}),
                  QVariant(valore));
    }
    // Five inserted rows plus row 100 give chiave + 1 = 6. A value that changed a statement would
    // change this count.
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt(), chiave + 1);
}

// Parameters never set, or cleared, are NULL; setNull overrides a value.
TEST_F(Parametri, UnsetOrClearedParametersAreNull) {
    db::Transaction tr(ditta());
    db::Statement st(ditta(), tr,
                     QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERODOCUMENTO, IMPORTORATA, DATASCADENZA, NOTE) "
                                    "VALUES (:K, :D, :I, :S, :N)"));
    // Row 1: only K is set, so the four other columns get NULL.
    st.set(QStringLiteral("K"), 1).execute();

    st.set(QStringLiteral("K"), 2)
        .set(QStringLiteral("D"), QStringLiteral("x"))
        .set(QStringLiteral("I"), Centesimi{1})
        .set(QStringLiteral("S"), QDate(2024, 1, 1))
        .set(QStringLiteral("N"), QStringLiteral("y"));
    // clearParametri drops every value set just above, so row 2 is written with only the K set
    // after it.
    st.clearParametri();
    st.set(QStringLiteral("K"), 2).execute();

    st.set(QStringLiteral("K"), 3)
        .set(QStringLiteral("D"), QStringLiteral("x"))
        .set(QStringLiteral("I"), Centesimi{1})
        .set(QStringLiteral("S"), QDate(2024, 1, 1))
        .set(QStringLiteral("N"), QStringLiteral("y"));
    // setNull after set replaces the values, so row 3 is also all NULL.
    st.setNull(QStringLiteral("D")).setNull(QStringLiteral("I")).setNull(QStringLiteral("S")).setNull(QStringLiteral("N"));
    st.execute();
    tr.commit();

    // All three rows must have all four columns NULL.
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE NUMERODOCUMENTO IS NULL "
                                                    "AND IMPORTORATA IS NULL AND DATASCADENZA IS NULL AND NOTE IS NULL"))
                  .toInt(),
              3);
}

// QVariant and std::optional values bind as the value they hold, or NULL.
TEST_F(Parametri, VariantAndOptionalBindWhatTheyHoldOrNull) {
    struct Caso {
        QString colonna;
        QVariant valore;
        QString letto; // CAST(... AS VARCHAR) of the stored value, empty for NULL
    };
    // The cases are an int, a qlonglong at the 32-bit maximum, a bool read back as "1", a double,
    // a leap-day date and non-ASCII text. The last one, an invalid QVariant, must be stored as
    // NULL.
    const Caso casi[] = {
        {QStringLiteral("NUMERORATA"), QVariant(7), QStringLiteral("7")},
        {QStringLiteral("IDDOCUMENTO"), QVariant(qlonglong(2147483647)), QStringLiteral("2147483647")},
        {QStringLiteral("PAGATO"), QVariant(true), QStringLiteral("1")},
        {QStringLiteral("IMPORTORATA"), QVariant(12.34), QStringLiteral("12.34")},
        {QStringLiteral("DATASCADENZA"), QVariant(QDate(2024, 2, 29)), QStringLiteral("2024-02-29")},
        {QStringLiteral("NUMERODOCUMENTO"), QVariant(QStringLiteral("à´")), QStringLiteral("à´")},
        {QStringLiteral("NUMERODOCUMENTO"), QVariant(), QString()},
    };
    int chiave = 0;
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.colonna.toStdString() + " " + caso.valore.toString().toStdString());
        // The column name is spliced into the text with arg; the value always goes through a
        // placeholder.
        esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, %1) VALUES (?, ?)").arg(caso.colonna),
               {++chiave, caso.valore});
        const QVariant letto = valoreSingolo(
            ditta(), QStringLiteral("SELECT CAST(%1 AS VARCHAR(30)) FROM SCADCLI WHERE CODICEINTERNO = ?").arg(caso.colonna),
            {chiave});
        // The null-ness must match. toString of a null QVariant is empty, which is what the NULL
        // case expects.
        EXPECT_EQ(letto.isNull(), caso.valore.isNull());
        EXPECT_EQ(letto.toString(), caso.letto);
    }

    db::Transaction tr(ditta());
    db::Statement st(ditta(), tr, QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERORATA) VALUES (?, ?)"));
    // An engaged optional binds its value (row 100 gets 5); an empty one binds NULL (row 101).
    st.set(0, 100).set(1, std::optional<int>(5)).execute();
    st.set(0, 101).set(1, std::optional<int>()).execute();
    tr.commit();
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT NUMERORATA FROM SCADCLI WHERE CODICEINTERNO = 100")),
              QVariant(qlonglong(5)));
    EXPECT_TRUE(valoreSingolo(ditta(), QStringLiteral("SELECT NUMERORATA FROM SCADCLI WHERE CODICEINTERNO = 101")).isNull());
}

// Asking for a parameter that is not there is an error naming it, never a
// silent no-op.
TEST_F(Parametri, MissingParameterIsAnError) {
    db::Transaction tr(ditta());
    db::Statement st(ditta(), tr, QStringLiteral("SELECT CODICEINTERNO FROM SCADCLI WHERE CODICEINTERNO = :K"));
    // No parameter is named CHIAVE (only K), so set must throw with the missing name in its
    // message.
    const auto perNome = erroreDi([&] { st.set(QStringLiteral("CHIAVE"), 1); });
    ASSERT_TRUE(perNome.has_value());
    EXPECT_TRUE(perNome->messaggio().contains(QStringLiteral("CHIAVE"))) << descrivi(*perNome);
    EXPECT_TRUE(erroreDi([&] { st.setNull(QStringLiteral("X")); }).has_value());
    // The statement has one parameter, at index 0; index 1 is past the end and -1 is negative, and
    // both must throw.
    EXPECT_TRUE(erroreDi([&] { st.set(1, 1); }).has_value());
    EXPECT_TRUE(erroreDi([&] { st.set(-1, 1); }).has_value());
}

// With names off, ":" is plain text: an EXECUTE BLOCK can use its own
// variables while taking its input through "?". A block with outputs is a
// cursor that returns one row per SUSPEND.
TEST_F(Parametri, ExecuteBlockRunsWithNamesOff) {
    db::Transaction tr(ditta());
    // Built without text, then prepared explicitly so that named conversion can be turned off.
    db::Statement st(ditta(), tr);
    // The false argument skips named-parameter conversion. :X stays the block's own variable
    // reference, and only the "?" is counted as a parameter.
    st.prepare(QStringLiteral("EXECUTE BLOCK (X INTEGER = ?) RETURNS (DOPPIO INTEGER) AS\n"
                              "BEGIN\n"
                              "  DOPPIO = :X * 2;\n"
                              "  SUSPEND;\n"
                              "END"),
               false);
    ASSERT_EQ(st.numeroParametri(), 1);
    st.set(0, 21).execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.intero(QStringLiteral("DOPPIO")), 42);
    // One SUSPEND yields exactly one row, so the second fetch ends the cursor.
    EXPECT_FALSE(st.fetch());

    // The same Statement object is prepared again with new text.
    st.prepare(QStringLiteral("EXECUTE BLOCK (N INTEGER = ?) RETURNS (I INTEGER) AS\n"
                              "BEGIN\n"
                              "  I = 1;\n"
                              "  WHILE (I <= :N) DO BEGIN SUSPEND; I = I + 1; END\n"
                              "END"),
               false);
    st.set(0, 3).execute();
    std::vector<int> righe;
    while (st.fetch()) righe.push_back(st.intero(0));
    EXPECT_EQ(righe, (std::vector<int>{1, 2, 3}));
}

// EXECUTE PROCEDURE returns its single row of outputs through fetch().
TEST_F(Parametri, ExecuteProcedureReturnsOneRow) {
    // The procedure is created directly on the connection, before any transaction of this test.
    ditta().executeImmediate(QStringLiteral("CREATE PROCEDURE PROVA_RADDOPPIA (X INTEGER) RETURNS (DOPPIO INTEGER) AS\n"
                                            "BEGIN\n"
                                            "  DOPPIO = X * 2;\n"
                                            "END"));
    db::Transaction tr(ditta());
    // Named parameters are on here, so :X is converted to a placeholder.
    db::Statement st(ditta(), tr, QStringLiteral("EXECUTE PROCEDURE PROVA_RADDOPPIA(:X)"));
    for (int x : {21, -4}) {
        SCOPED_TRACE(x);
        st.set(QStringLiteral("X"), x).execute();
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.intero(QStringLiteral("DOPPIO")), 2 * x);
        // A second fetch finds no more rows. The loop re-executes the same statement for -4 to
        // show that it can be run again.
        EXPECT_FALSE(st.fetch());
    }
}
