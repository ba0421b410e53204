// Numbers, amounts, dates and timestamps, and the NULL-aware reads.

#include "DbTest.h"
#include "Sql.h"
#include "StampaQt.h"
#include "Statement.h"
#include "Transaction.h"

#include <cmath>

using namespace test;

namespace {

// Fixture whose helpers each open and commit their own transaction, so every read in a test sees
// what the previous write stored.
class Valori : public DbTest {
protected:
    // Stores an amount in IMPORTORATA (NUMERIC(15,2)) of a new installment.
    template <typename T> void scriviImporto(int chiave, T importo) {
        // The commit at the end makes the row visible to the separate transactions that
        // importoDelServer and importoLetto open.
        db::Transaction tr(ditta());
        db::Statement st(ditta(), tr, QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, IMPORTORATA) VALUES (?, ?)"));
        st.set(0, chiave).set(1, importo).execute();
        tr.commit();
    }
    // The stored amount as the server writes it, and as the client reads it.
    QString importoDelServer(int chiave) {
        // The CAST makes the server format the NUMERIC(15,2) with its own scale, so this check
        // does not go through the client's decoding of the amount.
        return valoreSingolo(ditta(),
                             QStringLiteral("SELECT CAST(IMPORTORATA AS VARCHAR(30)) FROM SCADCLI WHERE CODICEINTERNO = ?"),
                             {chiave})
            .toString();
    }
    Centesimi importoLetto(int chiave) {
        db::Transaction tr(ditta());
        db::Statement st(ditta(), tr, QStringLiteral("SELECT IMPORTORATA FROM SCADCLI WHERE CODICEINTERNO = ?"));
        st.set(0, chiave).execute();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(st.fetch());
        // Read through the cents reader, which is the counterpart of binding a Centesimi in
        // scriviImporto.
        return st.centesimi(0);
    }
};

} // namespace

// Exact cents both ways, checked against the server's own rendering of the
// stored value so that a wrong scale on the way in cannot hide behind the
// same mistake on the way out.
TEST_F(Valori, ExactCentsBothWays) {
    struct Caso {
        qint64 centesimi;
        QString server;
        QString testo;
    };
    // Cases cover the largest magnitudes NUMERIC(15,2) holds, both signs, single cents and zero,
    // which must render as 0.00 and not 0.
    const Caso casi[] = {
        {123456789012345, QStringLiteral("1234567890123.45"), QStringLiteral("1234567890123.45")},
        {-123456789012345, QStringLiteral("-1234567890123.45"), QStringLiteral("-1234567890123.45")},
        {999999999999999, QStringLiteral("9999999999999.99"), QStringLiteral("9999999999999.99")},
        {-1, QStringLiteral("-0.01"), QStringLiteral("-0.01")},
        {5, QStringLiteral("0.05"), QStringLiteral("0.05")},
        {0, QStringLiteral("0.00"), QStringLiteral("0.00")},
        {-150, QStringLiteral("-1.50"), QStringLiteral("-1.50")},
    };
    int chiave = 0;
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.server.toStdString());
        // Keys go 1, 2, 3 and so on, one new row per case, so no case reads a row left by another.
        scriviImporto(++chiave, Centesimi{caso.centesimi});
        EXPECT_EQ(importoDelServer(chiave), caso.server);
        EXPECT_EQ(importoLetto(chiave).valore(), caso.centesimi);
        db::Transaction tr(ditta());
        db::Statement st(ditta(), tr, QStringLiteral("SELECT IMPORTORATA FROM SCADCLI WHERE CODICEINTERNO = ?"));
        st.set(0, chiave).execute();
        ASSERT_TRUE(st.fetch());
        // testo renders the amount with exactly two decimals, so -150 cents reads as -1.50, not
        // -1.5.
        EXPECT_EQ(st.testo(0), caso.testo);
        // reale is compared with the cents divided by 100, e.g. -150 gives -1.5; EXPECT_DOUBLE_EQ
        // allows for the binary error of that division.
        EXPECT_DOUBLE_EQ(st.reale(0), static_cast<double>(caso.centesimi) / 100.0);
    }
}

// A double bound to an amount lands on the nearest cent, halves away from
// zero: the binary error of 0.1 + 0.2 or 19.99 * 3 does not reach the column.
TEST_F(Valori, DoubleIsRoundedToTheCent) {
    struct Caso {
        double valore;
        qint64 centesimi;
    };
    // Each double carries binary error: 0.1 + 0.2 is slightly above 0.3 and 19.99 * 3 slightly
    // below 59.97, yet both must land on 30 and 5997. 0.125 is exact, 12.5 cents, so it checks the
    // halfway case, 13 for positive and -13 for negative.
    const Caso casi[] = {
        {0.1 + 0.2, 30},    {19.99 * 3, 5997},   {-0.01, -1},   {1234567890123.45, 123456789012345},
        {0.125, 13},        {-0.125, -13},       {-19.99 * 3, -5997},
    };
    int chiave = 0;
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.valore);
        // The double overload of scriviImporto is used here, so the rounding to the cent happens
        // when the parameter is bound.
        scriviImporto(++chiave, caso.valore);
        EXPECT_EQ(importoLetto(chiave).valore(), caso.centesimi);
    }
}

// Sums of amounts stay exact: ten times 0.10 is exactly 1.00.
TEST_F(Valori, SumOfAmountsIsExact) {
    // Ten rows of 10 cents plus one of -1 cent, so the total is 99 cents.
    for (int i = 1; i <= 10; ++i) scriviImporto(i, Centesimi{10});
    scriviImporto(11, Centesimi{-1});
    db::Transaction tr(ditta());
    db::Statement st(ditta(), tr, QStringLiteral("SELECT SUM(IMPORTORATA) AS TOTALE FROM SCADCLI"));
    st.execute();
    ASSERT_TRUE(st.fetch());
    // The column is looked up by its alias TOTALE. SUM of a NUMERIC(15,2) keeps scale 2, so the
    // exact total is 99 cents.
    EXPECT_EQ(st.centesimi(QStringLiteral("TOTALE")), Centesimi{99});
    EXPECT_EQ(st.testo(QStringLiteral("TOTALE")), QStringLiteral("0.99"));
}

// Values with more decimals (rates, NUMERIC(9,4)) read as cents and as whole
// numbers are rounded halves away from zero; a value in cents bound to such
// a column keeps its scale.
TEST_F(Valori, OtherScalesAreRoundedToTheCent) {
    struct Caso {
        QString aliquota;
        qint64 centesimi;
        qint64 intero;
    };
    // NUMERIC(9,4) values: 1.2350 is 123.5 cents, rounded away from zero to 124; 1.2349 is 123.49,
    // rounded to 123; 0.0050 is half a cent, rounded to 1; -0.0049 is -0.49 cents, rounded to 0.
    // As whole numbers, 2.5 gives 3 and -2.5 gives -3.
    const Caso casi[] = {
        {QStringLiteral("1.2350"), 124, 1},   {QStringLiteral("-1.2350"), -124, -1}, {QStringLiteral("1.2349"), 123, 1},
        {QStringLiteral("22.0000"), 2200, 22}, {QStringLiteral("2.5000"), 250, 3},    {QStringLiteral("-2.5000"), -250, -3},
        {QStringLiteral("0.0050"), 1, 0},     {QStringLiteral("-0.0049"), 0, 0},
    };
    int chiave = 0;
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.aliquota.toStdString());
        // The rate goes in as text and the server converts it to NUMERIC(9,4); keys are
        // pre-incremented here as well.
        esegui(ditta(), QStringLiteral("INSERT INTO CODIVA (CODICE, ALIQUOTA) VALUES (?, ?)"), {++chiave, caso.aliquota});
        db::Transaction tr(ditta());
        db::Statement st(ditta(), tr, QStringLiteral("SELECT ALIQUOTA FROM CODIVA WHERE CODICE = ?"));
        st.set(0, chiave).execute();
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.centesimi(0).valore(), caso.centesimi);
        EXPECT_EQ(st.intero64(0), caso.intero);
        // testo keeps the column's own scale of four decimals, unlike the reads as cents and whole
        // numbers.
        EXPECT_EQ(st.testo(0), caso.aliquota);
    }

    db::Transaction tr(ditta());
    db::Statement ins(ditta(), tr, QStringLiteral("INSERT INTO CODIVA (CODICE, ALIQUOTA) VALUES (100, ?)"));
    // 2150 cents is 21.50; the server widens it to the column's scale, giving 21.5000.
    ins.set(0, Centesimi{2150}).execute();
    tr.commit();
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT CAST(ALIQUOTA AS VARCHAR(20)) FROM CODIVA WHERE CODICE = 100")),
              QVariant(QStringLiteral("21.5000")));
}

// Dates across the whole range, checked against the server's rendering.
TEST_F(Valori, DatesBothWays) {
    // Cases cover the first and last years a DATE accepts, leap days in 2024 and 2000, and
    // 2100-03-01, which follows a February with no 29th because 2100 is not a leap year.
    const QDate casi[] = {
        QDate(1900, 1, 1),   QDate(2024, 2, 29), QDate(9999, 12, 31), QDate(1, 1, 1),
        QDate(1858, 11, 17), QDate(1858, 11, 16), QDate(2000, 2, 29),  QDate(2100, 3, 1),
    };
    int chiave = 0;
    for (const QDate &data : casi) {
        SCOPED_TRACE(data.toString(Qt::ISODate).toStdString());
        esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, DATASCADENZA) VALUES (?, ?)"), {++chiave, data});
        // The expected text pads the year to four digits and the month and day to two, so year 1
        // must appear as 0001-01-01.
        EXPECT_EQ(valoreSingolo(ditta(),
                                QStringLiteral("SELECT CAST(DATASCADENZA AS VARCHAR(10)) FROM SCADCLI WHERE CODICEINTERNO = ?"),
                                {chiave})
                      .toString(),
                  QStringLiteral("%1-%2-%3")
                      .arg(data.year(), 4, 10, QLatin1Char('0'))
                      .arg(data.month(), 2, 10, QLatin1Char('0'))
                      .arg(data.day(), 2, 10, QLatin1Char('0')));

        db::Transaction tr(ditta());
        db::Statement st(ditta(), tr, QStringLiteral("SELECT DATASCADENZA FROM SCADCLI WHERE CODICEINTERNO = ?"));
        st.set(0, chiave).execute();
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.data(0), data);
        // dataOra on a DATE column gives that day at midnight.
        EXPECT_EQ(st.dataOra(0), QDateTime(data, QTime(0, 0)));
        // testo renders a date as dd/MM/yyyy, not in the server's ISO form.
        EXPECT_EQ(st.testo(0), data.toString(QStringLiteral("dd/MM/yyyy")));
    }
}

// The server's date arithmetic agrees with the bound dates.
TEST_F(Valori, DatesInTheServersExpressionsAgree) {
    db::Transaction tr(ditta());
    db::Statement st(ditta(), tr,
                     QStringLiteral("SELECT CAST(:D AS DATE) + 1, DATEDIFF(DAY FROM DATE '1900-01-01' TO CAST(:D AS DATE)), "
                                    "EXTRACT(WEEKDAY FROM CAST(:D AS DATE)) FROM RDB$DATABASE"));
    // The named parameter D appears three times in the SQL and is set once by name.
    st.set(QStringLiteral("D"), QDate(2024, 2, 28)).execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.data(0), QDate(2024, 2, 29));
    // The server's DATEDIFF in days must match Qt's daysTo over the same span, 1900-01-01 to
    // 2024-02-28.
    EXPECT_EQ(st.intero64(1), QDate(1900, 1, 1).daysTo(QDate(2024, 2, 28)));
    // The server's WEEKDAY counts from Sunday as 0.
    EXPECT_EQ(st.intero(2), 3); // Wednesday
}

// Timestamps keep their milliseconds; the server stores tenths of a
// millisecond.
TEST_F(Valori, TimestampsBothWays) {
    struct Caso {
        QDateTime valore;
        QString server;
    };
    // The server keeps four decimal digits of a second, so 999 ms is 0.9990 and 7 ms is 0.0070.
    // The cases stay within whole milliseconds, so reading back gives the same QDateTime.
    const Caso casi[] = {
        {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)), QStringLiteral("2024-02-29 23:59:59.9990")},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QStringLiteral("1900-01-01 00:00:00.0000")},
        {QDateTime(QDate(9999, 12, 31), QTime(12, 30, 5, 7)), QStringLiteral("9999-12-31 12:30:05.0070")},
    };
    int chiave = 0;
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.server.toStdString());
        // Timestamps go through the utenti connection and its VESKOLOGFUNZ table, not through
        // ditta.
        esegui(utenti(), QStringLiteral("INSERT INTO VESKOLOGFUNZ (IDFINESTRA, DATAORA) VALUES (?, ?)"),
               {++chiave, caso.valore});
        EXPECT_EQ(valoreSingolo(utenti(),
                                QStringLiteral("SELECT CAST(DATAORA AS VARCHAR(30)) FROM VESKOLOGFUNZ WHERE IDFINESTRA = ?"),
                                {chiave})
                      .toString(),
                  caso.server);
        db::Transaction tr(utenti());
        db::Statement st(utenti(), tr, QStringLiteral("SELECT DATAORA FROM VESKOLOGFUNZ WHERE IDFINESTRA = ?"));
        st.set(0, chiave).execute();
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.dataOra(0), caso.valore);
        // data on a TIMESTAMP column drops the time of day.
        EXPECT_EQ(st.data(0), caso.valore.date());
    }
}

// Invalid dates and timestamps are bound as NULL.
TEST_F(Valori, InvalidDateIsNull) {
    // A default-constructed QDate and QDateTime are invalid, and binding them must store NULL in
    // both columns.
    esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, DATASCADENZA, DATADOCUMENTO) VALUES (1, ?, ?)"),
           {QDate(), QDateTime()});
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT COUNT(*) FROM SCADCLI "
                                                    "WHERE DATASCADENZA IS NULL AND DATADOCUMENTO IS NULL"))
                  .toInt(),
              1);
}

// A NULL of any type reads as the empty value of each reader, and is told
// apart from a stored zero or empty text.
TEST_F(Valori, ReadsAreNullAware) {
    // Row 1 sets only the key, so every column listed below is NULL; row 2 stores zero, empty text
    // or a date in each of those columns.
    esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO) VALUES (1)"));
    esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERODOCUMENTO, NUMERORATA, IDDOCUMENTO, "
                                   "IMPORTORATA, DATASCADENZA, NOTE, PAGATO) "
                                   "VALUES (2, '', 0, 0, 0, DATE '2024-01-31', '', 0)"));
    const QStringList colonne = {QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("NUMERORATA"),
                                 QStringLiteral("IDDOCUMENTO"),     QStringLiteral("IMPORTORATA"),
                                 QStringLiteral("DATASCADENZA"),    QStringLiteral("NOTE"),
                                 QStringLiteral("PAGATO")};
    db::Transaction tr(ditta());
    db::Statement st(ditta(), tr, QStringLiteral("SELECT * FROM SCADCLI ORDER BY CODICEINTERNO"));
    st.execute();

    ASSERT_TRUE(st.fetch());
    for (const QString &c : colonne) {
        SCOPED_TRACE(c.toStdString());
        // On the NULL row every reader returns its empty value, so only isNull and a null valore
        // tell a NULL apart from the stored zeros of row 2.
        EXPECT_TRUE(st.isNull(c));
        EXPECT_EQ(st.testo(c), QString());
        EXPECT_EQ(st.intero64(c), 0);
        EXPECT_EQ(st.intero(c), 0);
        EXPECT_EQ(st.reale(c), 0.0);
        EXPECT_EQ(st.centesimi(c), Centesimi{});
        EXPECT_FALSE(st.data(c).isValid());
        EXPECT_FALSE(st.dataOra(c).isValid());
        EXPECT_TRUE(st.valore(c).isNull());
    }

    ASSERT_TRUE(st.fetch());
    for (const QString &c : colonne) {
        SCOPED_TRACE(c.toStdString());
        EXPECT_FALSE(st.isNull(c));
        EXPECT_FALSE(st.valore(c).isNull());
    }
    // A stored 0 in PAGATO reads as a 64-bit integer 0; an empty stored text reads as an empty
    // QString, and neither counts as NULL.
    EXPECT_EQ(st.valore(QStringLiteral("PAGATO")), QVariant(qlonglong(0)));
    EXPECT_EQ(st.valore(QStringLiteral("NUMERODOCUMENTO")), QVariant(QString()));
}

// valore() gives each column type its natural Qt type.
TEST_F(Valori, ValueHasItsQtType) {
    // Inserts one row per table, so the queries below without a WHERE each return a single value.
    esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERODOCUMENTO, NUMERORATA, IMPORTORATA, "
                                   "DATASCADENZA, NOTE) VALUES (42, 'F1/2024', 2, 1234.56, DATE '2024-12-31', 'nota')"));
    esegui(utenti(), QStringLiteral("INSERT INTO VESKOLOGFUNZ (IDFINESTRA, DATAORA) VALUES (1, TIMESTAMP '2024-05-06 07:08:09')"));
    struct Caso {
        db::Connection *connessione;
        QString sql;
        QVariant atteso;
    };
    const Caso casi[] = {
        {&ditta(), QStringLiteral("SELECT CODICEINTERNO FROM SCADCLI"), QVariant(qlonglong(42))},
        {&ditta(), QStringLiteral("SELECT NUMERORATA FROM SCADCLI"), QVariant(qlonglong(2))},
        {&ditta(), QStringLiteral("SELECT IMPORTORATA FROM SCADCLI"), QVariant(1234.56)},
        {&ditta(), QStringLiteral("SELECT NUMERODOCUMENTO FROM SCADCLI"), QVariant(QStringLiteral("F1/2024"))},
        {&ditta(), QStringLiteral("SELECT NOTE FROM SCADCLI"), QVariant(QStringLiteral("nota"))},
        {&ditta(), QStringLiteral("SELECT DATASCADENZA FROM SCADCLI"), QVariant(QDate(2024, 12, 31))},
        {&ditta(), QStringLiteral("SELECT CAST(1.5 AS DOUBLE PRECISION) FROM RDB$DATABASE"), QVariant(1.5)},
        {&ditta(), QStringLiteral("SELECT TRUE FROM RDB$DATABASE"), QVariant(true)},
        {&utenti(), QStringLiteral("SELECT DATAORA FROM VESKOLOGFUNZ"),
         QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)))},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.sql.toStdString());
        const QVariant v = valoreSingolo(*caso.connessione, caso.sql);
        // The type id is compared on its own because QVariant equality alone may compare values of
        // different types after conversion.
        EXPECT_EQ(v.typeId(), caso.atteso.typeId());
        EXPECT_EQ(v, caso.atteso);
    }
}
