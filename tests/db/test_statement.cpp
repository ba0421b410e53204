// Statements: running, re-running, counting rows, describing the result and
// reporting errors.

#include "DbTest.h"
#include "Sql.h"
#include "StampaQt.h"
#include "Statement.h"
#include "Transaction.h"

#include <vector>

using namespace test;

namespace {

// Seeds keys 1 to 5 with NUMERORATA = k and IMPORTORATA = 10 * k, so key 1 has IMPORTORATA 10.0.
class Statement : public DbTest {
protected:
    void SetUp() override {
        for (int k = 1; k <= 5; ++k)
            esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERORATA, IMPORTORATA) VALUES (?, ?, ?)"),
                   {k, k, 10.0 * k});
    }
};

// Drains the cursor and collects column 0 of each row as an int, leaving the cursor past its end.
std::vector<int> chiavi(db::Statement &st) {
    std::vector<int> v;
    while (st.fetch()) v.push_back(st.intero(0));
    return v;
}

} // namespace

// rowsAffected counts what each kind of write changed.
TEST_F(Statement, RowsAffectedCountsWhatEachWriteChanged) {
    struct Caso {
        QString sql;
        int righe;
    };
    // All cases run in order in one transaction, so each sees the changes of those before it. The
    // repeated DELETE of key 5 finds 0 rows. A no-op update still counts its row. The INSERT ...
    // SELECT copies keys 1 and 2 to 101 and 102. UPDATE OR INSERT matches key 1 and counts 1.
    // MERGE updates key 1 and inserts 7, counting 2.
    const Caso casi[] = {
        {QStringLiteral("UPDATE SCADCLI SET PAGATO = 1 WHERE CODICEINTERNO <= 3"), 3},
        {QStringLiteral("UPDATE SCADCLI SET PAGATO = 1 WHERE CODICEINTERNO > 1000"), 0},
        {QStringLiteral("UPDATE SCADCLI SET CODICEINTERNO = CODICEINTERNO WHERE CODICEINTERNO = 4"), 1},
        {QStringLiteral("DELETE FROM SCADCLI WHERE CODICEINTERNO = 5"), 1},
        {QStringLiteral("DELETE FROM SCADCLI WHERE CODICEINTERNO = 5"), 0},
        {QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO) VALUES (6)"), 1},
        {QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERORATA) SELECT CODICEINTERNO + 100, 9 FROM SCADCLI "
                        "WHERE CODICEINTERNO <= 2"),
         2},
        {QStringLiteral("UPDATE OR INSERT INTO SCADCLI (CODICEINTERNO, PAGATO) VALUES (1, 2) MATCHING (CODICEINTERNO)"), 1},
        {QStringLiteral("MERGE INTO SCADCLI S USING (SELECT 1 AS K FROM RDB$DATABASE UNION ALL SELECT 7 FROM RDB$DATABASE) N "
                        "ON S.CODICEINTERNO = N.K WHEN MATCHED THEN UPDATE SET PAGATO = 3 "
                        "WHEN NOT MATCHED THEN INSERT (CODICEINTERNO) VALUES (N.K)"),
         2},
    };
    db::Transaction tr(ditta());
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.sql.toStdString());
        db::Statement st(ditta(), tr, caso.sql);
        st.execute();
        EXPECT_EQ(st.rowsAffected(), caso.righe);
    }
}

// A statement is prepared once and run many times with new values; running
// it again while a cursor is still open starts over.
TEST_F(Statement, PreparedOnceRunManyTimes) {
    db::Transaction tr(ditta());
    db::Statement ins(ditta(), tr, QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERORATA) VALUES (:K, :K)"));
    // Inserts 200 rows with keys 10 to 209 and NUMERORATA equal to the key. They are visible
    // inside tr.
    for (int k = 10; k < 210; ++k) ins.set(QStringLiteral("K"), k).execute();

    db::Statement sel(ditta(), tr,
                      QStringLiteral("SELECT CODICEINTERNO FROM SCADCLI WHERE NUMERORATA BETWEEN ? AND ? ORDER BY 1"));
    // The range 1 to 5 matches only the seeded rows, so the first row is key 1.
    sel.set(0, 1).set(1, 5).execute();
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.intero(0), 1);
    sel.set(0, 200).set(1, 1000).execute(); // previous cursor still open
    // Of the inserted keys, only 200 to 209 fall in the range 200 to 1000.
    EXPECT_EQ(chiavi(sel), (std::vector<int>{200, 201, 202, 203, 204, 205, 206, 207, 208, 209}));
    EXPECT_FALSE(sel.fetch()); // past the end stays there
    // Running again without set reuses the values last bound (200 and 1000), so the same 10 rows
    // come back.
    sel.execute();
    EXPECT_EQ(chiavi(sel).size(), 10u);
    sel.set(0, 1).set(1, 3).execute();
    // close ends the cursor just opened, so fetch returns false at once.
    sel.close();
    EXPECT_FALSE(sel.fetch());
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt(), 5); // not committed
}

// Columns are found by alias or name, whatever the case; a missing column
// is an error naming it.
TEST_F(Statement, ResultColumnsAreFoundByAliasOrNameInAnyCase) {
    db::Transaction tr(ditta());
    db::Statement st(ditta(), tr,
                     QStringLiteral("SELECT CODICEINTERNO, IMPORTORATA AS IMPORTO, NUMERODOCUMENTO, COUNT(*) OVER () "
                                    "FROM SCADCLI ORDER BY CODICEINTERNO"));
    ASSERT_EQ(st.numeroColonne(), 4);
    EXPECT_EQ(st.nomeColonna(0), QStringLiteral("CODICEINTERNO"));
    EXPECT_EQ(st.nomeColonna(1), QStringLiteral("IMPORTO"));
    // Column lookup matches the alias whatever the case; the column's own name behind an alias is
    // not found and gives -1.
    EXPECT_EQ(st.indiceColonna(QStringLiteral("importo")), 1);
    EXPECT_EQ(st.indiceColonna(QStringLiteral("IMPORTORATA")), -1);
    // IMPORTORATA is described as a 64-bit integer with scale -2, so 10.0 is held as 1000
    // hundredths and read as Centesimi{1000}.
    EXPECT_EQ(st.tipoColonna(1), SQL_INT64);
    EXPECT_EQ(st.scalaColonna(1), -2);
    EXPECT_EQ(st.tipoColonna(2), SQL_VARYING);
    EXPECT_EQ(st.lunghezzaColonna(2), 21); // characters, not UTF8 bytes
    st.execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.centesimi(QStringLiteral("Importo")), Centesimi{1000});
    // COUNT(*) OVER () repeats the total row count, 5, on every row.
    EXPECT_EQ(st.intero(3), 5);
    // A missing column name throws with the name in the message. Index 4 is past the four columns
    // (0 to 3) and also throws.
    const auto errore = erroreDi([&] { (void)st.testo(QStringLiteral("NONESISTE")); });
    ASSERT_TRUE(errore.has_value());
    EXPECT_TRUE(errore->messaggio().contains(QStringLiteral("NONESISTE")));
    EXPECT_TRUE(erroreDi([&] { (void)st.isNull(4); }).has_value());
}

// Statement errors carry the gds codes of the status vector and the server's
// text; none of them is mistaken for a lock conflict.
TEST_F(Statement, ErrorsCarryTheCodesAndTheServersText) {
    struct Caso {
        QString sql;
        long codice;
        QString nelTesto;
    };
    // The lambda below prepares, executes and fetches every row, so each error is caught at
    // whatever step it arises. Key 1 already exists from SetUp, which makes the first INSERT a
    // duplicate.
    const Caso casi[] = {
        {QStringLiteral("SELEC 1 FROM RDB$DATABASE"), 335544569L /* isc_dsql_error */, QStringLiteral("SELEC")},
        {QStringLiteral("SELECT * FROM NONESISTE"), 335544580L /* isc_dsql_relation_err */, QStringLiteral("NONESISTE")},
        {QStringLiteral("SELECT NONCOLONNA FROM SCADCLI"), 335544578L /* isc_dsql_field_err */, QStringLiteral("NONCOLONNA")},
        {QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO) VALUES (1)"), 335544665L /* isc_unique_key_violation */,
         QStringLiteral("SCADCLI_PK")},
        {QStringLiteral("INSERT INTO SCADCLI (NUMERORATA) VALUES (1)"), 335544347L /* isc_not_valid */,
         QStringLiteral("CODICEINTERNO")},
        {QStringLiteral("SELECT 1 / 0 FROM RDB$DATABASE"), 335544778L /* isc_exception_integer_divide_by_zero */,
         QStringLiteral("divide")},
        {QStringLiteral("UPDATE SCADCLI SET NUMERORATA = 100000"), 335544321L /* isc_arith_except */,
         QStringLiteral("overflow")},
    };
    db::Transaction tr(ditta());
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.sql.toStdString());
        db::Statement st(ditta(), tr);
        const auto errore = erroreDi([&] {
            st.prepare(caso.sql);
            st.execute();
            while (st.fetch()) {
            }
        });
        ASSERT_TRUE(errore.has_value());
        EXPECT_TRUE(errore->contieneCodice(caso.codice)) << descrivi(*errore);
        EXPECT_TRUE(errore->messaggio().contains(caso.nelTesto, Qt::CaseInsensitive)) << descrivi(*errore);
        EXPECT_LT(errore->sqlcode(), 0);
        EXPECT_FALSE(errore->conflittoDiLock());
        // what() carries the same text as messaggio.
        EXPECT_STREQ(errore->what(), errore->messaggio().toStdString().c_str());
    }
    // The transaction survives the failed statements.
    db::Statement st(ditta(), tr, QStringLiteral("SELECT COUNT(*) FROM SCADCLI"));
    // The failed statements did not end tr: the five seeded rows are still counted.
    st.execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.intero(0), 5);
}

// A statement whose preparation failed can be prepared again; one never
// prepared refuses to run.
TEST_F(Statement, PreparesAgainAfterAnError) {
    db::Transaction tr(ditta());
    db::Statement st(ditta(), tr);
    // Running a statement that was never prepared throws.
    EXPECT_TRUE(erroreDi([&] { st.execute(); }).has_value());
    EXPECT_TRUE(erroreDi([&] { st.prepare(QStringLiteral("SELECT * FROM NONESISTE")); }).has_value());
    // A failed prepare leaves the statement unprepared, and it can still be prepared with new
    // text.
    EXPECT_FALSE(st.prepared());
    st.prepare(QStringLiteral("SELECT MAX(CODICEINTERNO) FROM SCADCLI"));
    st.execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.intero(0), 5);
}

// A statement can move to another transaction of the same connection.
TEST_F(Statement, MovesToAnotherTransaction) {
    db::Transaction prima(ditta());
    db::Transaction seconda(ditta());
    db::Statement st(ditta(), prima, QStringLiteral("DELETE FROM SCADCLI WHERE CODICEINTERNO = ?"));
    st.set(0, 1).execute();
    // After setTransazione, the second DELETE belongs to seconda. So rolling back prima restores
    // key 1, and committing seconda removes key 2, leaving 1,3,4,5.
    st.setTransazione(seconda);
    st.set(0, 2).execute();
    prima.rollback();
    seconda.commit();
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT LIST(CODICEINTERNO) FROM (SELECT CODICEINTERNO FROM SCADCLI "
                                                    "ORDER BY 1)")),
              QVariant(QStringLiteral("1,3,4,5")));
}
