// Texts: Windows-1252 storage behind a UTF8 connection, CHAR padding, BLOBs.

#include "DbTest.h"
#include "Sql.h"
#include "StampaQt.h"
#include "Statement.h"
#include "Transaction.h"

using namespace test;

namespace {

constexpr long kTransliteration = 335544565L; // isc_transliteration_failed
constexpr long kStringTruncation = 335544914L; // isc_string_truncation

class Testi : public DbTest {
protected:
    // Writes a text into the document number (VARCHAR(21)) and the notes
    // (BLOB SUB_TYPE TEXT) of one installment.
    void scrivi(int chiave, const QString &testo) {
        db::Transaction tr(ditta());
        db::Statement st(ditta(), tr,
                         QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERODOCUMENTO, NOTE) VALUES (:K, :T, :T)"));
        st.set(QStringLiteral("K"), chiave).set(QStringLiteral("T"), testo).execute();
        tr.commit();
    }
    // The bytes the database file holds for a column.
    QByteArray byteSalvati(const QString &espressione, int chiave) {
        const QVariant v = valoreSingolo(
            ditta(),
            QStringLiteral("SELECT CAST(%1 AS VARCHAR(32000) CHARACTER SET OCTETS) FROM SCADCLI WHERE CODICEINTERNO = ?")
                .arg(espressione),
            {chiave});
        return v.toString().toLatin1();
    }
};

} // namespace

// The acute accent that stands for the apostrophe, and the accented letters,
// travel as UTF8 but are stored as single Windows-1252 bytes, as the other
// programs of the suite read them.
TEST_F(Testi, TextIsStoredAsWindows1252Bytes) {
    struct Caso {
        QString testo;
        QByteArray byte;
    };
    const Caso casi[] = {
        {QStringLiteral("´"), QByteArray::fromHex("b4")},
        {QStringLiteral("à"), QByteArray::fromHex("e0")},
        {QStringLiteral("O´Brien"), QByteArray("O\xb4" "Brien")},
        {QStringLiteral("perché è così"), QByteArray("perch\xe9 \xe8 cos\xec")},
        {QStringLiteral("€ 10"), QByteArray("\x80 10")},
        {QStringLiteral(""), QByteArray()},
    };
    int chiave = 0;
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.testo.toStdString());
        scrivi(++chiave, caso.testo);
        EXPECT_EQ(byteSalvati(QStringLiteral("NUMERODOCUMENTO"), chiave), caso.byte);
        EXPECT_EQ(byteSalvati(QStringLiteral("NOTE"), chiave), caso.byte);
        EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT OCTET_LENGTH(NOTE) FROM SCADCLI WHERE CODICEINTERNO = ?"),
                                {chiave})
                      .toInt(),
                  caso.byte.size());

        db::Transaction tr(ditta());
        db::Statement st(ditta(), tr,
                         QStringLiteral("SELECT NUMERODOCUMENTO, NOTE FROM SCADCLI WHERE CODICEINTERNO = ?"));
        st.set(0, chiave).execute();
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.testo(QStringLiteral("NUMERODOCUMENTO")), caso.testo);
        EXPECT_EQ(st.testo(QStringLiteral("NOTE")), caso.testo);
    }
}

// Bytes written by another program (here given to the server as raw
// Windows-1252 bytes) read back as the characters they stand for.
TEST_F(Testi, Windows1252BytesReadAsTheirCharacters) {
    esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERODOCUMENTO, NOTE) "
                                   "VALUES (1, _WIN1252 x'4FB4427269656E', _WIN1252 x'63697474E0')"));
    db::Transaction tr(ditta());
    db::Statement st(ditta(), tr, QStringLiteral("SELECT NUMERODOCUMENTO, NOTE FROM SCADCLI"));
    st.execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.testo(0), QStringLiteral("O´Brien"));
    EXPECT_EQ(st.testo(1), QStringLiteral("città"));
}

// A character Windows-1252 cannot hold is refused, never stored as "?".
TEST_F(Testi, CharacterOutsideWindows1252IsRefused) {
    const auto errore = erroreDi([&] { scrivi(1, QStringLiteral("Жук")); });
    ASSERT_TRUE(errore.has_value());
    EXPECT_TRUE(errore->contieneCodice(kTransliteration)) << descrivi(*errore);
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt(), 0);
}

// The limit of a VARCHAR counts characters, not UTF8 bytes: 21 accented
// letters fit a VARCHAR(21), 22 do not.
TEST_F(Testi, VarcharLengthCountsCharacters) {
    EXPECT_NO_THROW(scrivi(1, QString(21, QChar(0xE0))));
    const auto errore = erroreDi([&] { scrivi(2, QString(22, QChar(0xE0))); });
    ASSERT_TRUE(errore.has_value());
    EXPECT_TRUE(errore->contieneCodice(kStringTruncation)) << descrivi(*errore);
}

// A text too long for any non-BLOB parameter is refused with an error (the
// length field of a parameter is 16 bits), whether it goes to a column or
// into a search; where the parameter is a BLOB the same text is fine, and the
// connection stays usable.
TEST_F(Testi, TextBeyondTheLimitOfAParameterIsRefused) {
    const QString lungo(40000, QLatin1Char('a'));
    const QString casi[] = {
        QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERODOCUMENTO) VALUES (1, ?)"),
        QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE NUMERODOCUMENTO CONTAINING ?"),
    };
    for (const QString &sql : casi) {
        SCOPED_TRACE(sql.toStdString());
        const auto errore = erroreDi([&] { esegui(ditta(), sql, {lungo}); });
        ASSERT_TRUE(errore.has_value());
        EXPECT_TRUE(errore->contieneCodice(kStringTruncation)) << descrivi(*errore);
    }
    esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NOTE) VALUES (2, ?)"), {lungo});
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE NOTE CONTAINING ?"), {lungo})
                  .toInt(),
              1);
}

// CHAR values come back without the padding the server adds; VARCHAR values
// and leading blanks are kept as written.
TEST_F(Testi, CharPaddingIsDropped) {
    struct Caso {
        QString espressione;
        QString valore;
        QString atteso;
    };
    const Caso casi[] = {
        {QStringLiteral("CAST(? AS CHAR(10))"), QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("CAST(? AS CHAR(10))"), QStringLiteral("  abc"), QStringLiteral("  abc")},
        {QStringLiteral("CAST(? AS CHAR(10))"), QStringLiteral("àè"), QStringLiteral("àè")},
        {QStringLiteral("CAST(? AS CHAR(3) CHARACTER SET WIN1252)"), QStringLiteral("´"), QStringLiteral("´")},
        {QStringLiteral("CAST(? AS VARCHAR(10))"), QStringLiteral("abc  "), QStringLiteral("abc  ")},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE((caso.espressione + QLatin1Char(' ') + caso.valore).toStdString());
        EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(caso.espressione), {caso.valore}),
                  QVariant(caso.atteso));
    }
}

// An empty text is a value, distinct from NULL.
TEST_F(Testi, EmptyTextIsNotNull) {
    db::Transaction tr(ditta());
    db::Statement st(ditta(), tr,
                     QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NUMERODOCUMENTO, NOTE) VALUES (?, ?, ?)"));
    st.set(0, 1).set(1, QString()).set(2, QStringLiteral("")).execute();
    st.set(0, 2).setNull(1).setNull(2).execute();
    tr.commit();
    EXPECT_EQ(valoreSingolo(ditta(),
                            QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE NUMERODOCUMENTO = '' AND NOTE IS NOT NULL"))
                  .toInt(),
              1);
    EXPECT_EQ(valoreSingolo(ditta(),
                            QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE NUMERODOCUMENTO IS NULL AND NOTE IS NULL"))
                  .toInt(),
              1);
}

// BLOB texts longer than one segment, both ways, and texts the server itself
// concatenates from them.
TEST_F(Testi, LongBlobTravelsInSeveralSegments) {
    QString lungo;
    for (int i = 0; lungo.size() < 100000; ++i) lungo += QStringLiteral("riga %1: però l´importo è già pagato\n").arg(i);
    db::Transaction tr(ditta());
    db::Statement ins(ditta(), tr, QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NOTE) VALUES (1, ?)"));
    ins.set(0, lungo).execute();
    db::Statement agg(ditta(), tr,
                      QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NOTE) SELECT 2, NOTE || ? FROM SCADCLI "
                                     "WHERE CODICEINTERNO = 1"));
    agg.set(0, QStringLiteral("fine´")).execute();
    tr.commitRetaining();

    db::Statement sel(ditta(), tr,
                      QStringLiteral("SELECT NOTE, CHAR_LENGTH(NOTE), OCTET_LENGTH(NOTE) FROM SCADCLI ORDER BY CODICEINTERNO"));
    sel.execute();
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.testo(0), lungo);
    EXPECT_EQ(sel.intero64(1), lungo.size());
    EXPECT_EQ(sel.intero64(2), lungo.size()); // one byte per character in the file
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.testo(0), lungo + QStringLiteral("fine´"));
    EXPECT_FALSE(sel.fetch());
}

// A BLOB can be compared and searched by the server like the text it holds.
TEST_F(Testi, BlobIsComparedAsText) {
    esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, NOTE) VALUES (1, ?)"),
           {QStringLiteral("Dare precedenza all´incasso")});
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT CODICEINTERNO FROM SCADCLI WHERE NOTE CONTAINING ?"),
                            {QStringLiteral("all´incasso")}),
              QVariant(qlonglong(1)));
}
