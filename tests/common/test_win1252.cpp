// The Windows-1252 codec, byte by byte, and the settings files read and
// written through it.

#include "FileIni.h"
#include "StampaQt.h"
#include "Win1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray leggi(const QString &percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void scriviFile(const QString &percorso, const QByteArray &dati) {
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

} // namespace

// The bytes that differ from Latin-1 and a few that do not, both ways.
TEST(Win1252, CharactersMapToTheirBytesBothWays) {
    const struct {
        unsigned char byte;
        char16_t carattere;
    } casi[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192},
        {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030},
        {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8E, 0x017D}, {0x91, 0x2018}, {0x92, 0x2019},
        {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC},
        {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9E, 0x017E}, {0x9F, 0x0178},
        // Unassigned: the control character of the same number.
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
        // The acute accent stored in place of apostrophes, and Latin-1 letters.
        {0xA0, 0x00A0}, {0xB4, 0x00B4}, {0xE0, 0x00E0}, {0xE8, 0x00E8}, {0xFF, 0x00FF},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        const QByteArray byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(win1252::decodifica(byte), QString(QChar(c.carattere)));
        const win1252::Codifica codifica = win1252::codifica(QString(QChar(c.carattere)));
        EXPECT_TRUE(codifica.completa());
        EXPECT_EQ(codifica.byte, byte);
    }

    // Every byte reads back as it was.
    QByteArray tutti;
    for (int b = 0; b < 256; ++b) tutti.append(static_cast<char>(b));
    const QString testo = win1252::decodifica(tutti);
    EXPECT_EQ(testo.size(), 256);
    EXPECT_EQ(win1252::codifica(testo).byte, tutti);
}

// Characters outside the code page are listed with their place, never
// replaced: the bytes hold only the others.
TEST(Win1252, CharactersOutsideTheCodePageAreReported) {
    const struct {
        const char *descrizione;
        QString testo;
        QByteArray byte;
        std::vector<win1252::CarattereEscluso> esclusi;
    } casi[] = {
        {"Italian text fits", QString::fromUtf8("Citt\u00E0 d\u00B4Italia \u2013 10 \u20AC"), QByteArray("Citt\xE0 d\xB4Italia \x96 10 \x80"),
         {}},
        {"a C1 control with a character of its own", QString(QChar(0x0080)), {}, {{0, 0x0080}}},
        {"a letter of another code page", QString::fromUtf8("Lodz \u0141\u00F3d\u017A"), QByteArray("Lodz \xF3""d"),
         {{5, 0x0141}, {8, 0x017A}}},
        {"a character beyond the basic plane counts once", QString::fromUtf8("a\U0001F600b"), QByteArray("ab"), {{1, 0x1F600}}},
        {"a lone surrogate", QString(QChar(0xD800)) + QLatin1Char('x'), QByteArray("x"), {{0, 0xD800}}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.descrizione);
        const win1252::Codifica r = win1252::codifica(c.testo);
        EXPECT_EQ(r.byte, c.byte);
        EXPECT_EQ(r.esclusi, c.esclusi);
        EXPECT_EQ(r.completa(), c.esclusi.empty());
    }
    EXPECT_EQ(win1252::descriviEsclusi(win1252::codifica(QString::fromUtf8("Lodz \u0141\u00F3d\u017A")).esclusi),
              QString::fromUtf8("Caratteri non ammessi dalla codifica Windows-1252: \"\u0141\" (U+0141) in posizione 6, "
                                "\"\u017A\" (U+017A) in posizione 9"));
    EXPECT_EQ(win1252::descriviEsclusi({{0, 0xD800}}),
              QStringLiteral("Carattere non ammesso dalla codifica Windows-1252: (U+D800) in posizione 1"));
    EXPECT_EQ(win1252::descriviEsclusi({}), QString());
}

// A settings file of the suite is Windows-1252 text: read as such and
// written back the same way; a UTF-8 file stays UTF-8; a value the code
// page lacks turns the file to UTF-8 rather than being lost.
TEST(Win1252, IniFilesAreReadAndWrittenInTheirOwnEncoding) {
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString percorso = cartella.filePath(QStringLiteral("dati.ini"));

    scriviFile(percorso, QByteArray("[CONFIG]\r\nNome Server=Societ\xE0\r\nNota=10 \x80\r\n"));
    FileIni ini(percorso);
    EXPECT_EQ(ini.valore(QStringLiteral("config"), QStringLiteral("nota")), QString::fromUtf8("10 \u20AC"));
    ASSERT_TRUE(ini.scrivi(QStringLiteral("CONFIG"), QStringLiteral("Alias"), QString::fromUtf8("Caff\u00E8")));
    EXPECT_EQ(leggi(percorso), QByteArray("[CONFIG]\r\nNome Server=Societ\xE0\r\nNota=10 \x80\r\nAlias=Caff\xE8\r\n"));

    ASSERT_TRUE(ini.scrivi(QStringLiteral("CONFIG"), QStringLiteral("Alias"), QString::fromUtf8("\u0141\u00F3d\u017A")));
    EXPECT_EQ(FileIni(percorso).valore(QStringLiteral("CONFIG"), QStringLiteral("Nota")), QString::fromUtf8("10 \u20AC"));
    EXPECT_EQ(FileIni(percorso).valore(QStringLiteral("CONFIG"), QStringLiteral("Alias")), QString::fromUtf8("\u0141\u00F3d\u017A"));

    const QString utf8 = cartella.filePath(QStringLiteral("utf8.ini"));
    scriviFile(utf8, QString::fromUtf8("[A]\nK=Citt\u00E0\n").toUtf8());
    ASSERT_TRUE(FileIni(utf8).scrivi(QStringLiteral("A"), QStringLiteral("J"), QString::fromUtf8("\u00E8")));
    EXPECT_EQ(leggi(utf8), QString::fromUtf8("[A]\r\nK=Citt\u00E0\r\nJ=\u00E8\r\n").toUtf8());

    const QString nuovo = cartella.filePath(QStringLiteral("nuovo.ini"));
    ASSERT_TRUE(FileIni(nuovo).scrivi(QStringLiteral("CONFIG"), QStringLiteral("Nome Server"), QString::fromUtf8("Societ\u00E0")));
    EXPECT_EQ(leggi(nuovo), QByteArray("[CONFIG]\r\nNome Server=Societ\xE0\r\n"));
}
