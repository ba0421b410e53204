/*
 * Converts between Windows-1252 bytes and QString with one fixed table for bytes 80 to 9F; every
 * other byte has the code point of its own number. decodifica never fails, while codifica drops
 * the characters that have no byte and lists them with their positions. descriviEsclusi turns that
 * list into the message shown to the user.
 */
#include "Win1252.h"

#include <QStringList>

namespace win1252 {

namespace {

// Zero can mark a gap because no byte from 80 to 9F decodes to code point zero.
constexpr char16_t kNonAssegnato = 0;

// The characters of bytes 80 to 9F; the unassigned ones are marked.
constexpr char16_t kDa80[32] = {
    0x20AC, kNonAssegnato, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030,        0x0160, 0x2039, 0x0152, kNonAssegnato, 0x017D, kNonAssegnato,   // 88-8F
    kNonAssegnato, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,                  // 90-97
    0x02DC, 0x2122,        0x0161, 0x203A, 0x0153, kNonAssegnato, 0x017E, 0x0178,           // 98-9F
};

char16_t carattereDi(unsigned char b) {
    // Bytes below 80 and from A0 to FF are their own code point, and an unassigned byte of the
    // table's range falls back to the same.
    if (b < 0x80 || b >= 0xA0) return b;
    const char16_t c = kDa80[b - 0x80];
    return c == kNonAssegnato ? b : c;
}

// The byte of a character, or -1 when the code page lacks it.
int byteDi(char32_t c) {
    // Below 80 and from A0 to FF the byte is the code point itself; anything else must be found
    // among the 32 table entries.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i) {
        const char16_t x = kDa80[i];
        // An unassigned byte stands for the control character of its number.
        if (x == c || (x == kNonAssegnato && c == static_cast<char32_t>(0x80 + i))) return 0x80 + i;
    }
    return -1;
}

} // namespace

QString decodifica(const QByteArray &byte) {
    // Each table entry lies below U+10000, so each byte gives one UTF-16 unit and the string has
    // the byte count as its length.
    QString s(byte.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    for (qsizetype i = 0; i < byte.size(); ++i) out[i] = carattereDi(static_cast<unsigned char>(byte[i]));
    return s;
}

Codifica codifica(const QString &testo) {
    Codifica r;
    // One byte at most per character, written in place: the files of tens
    // of thousands of records go through here.
    r.byte.resize(testo.size());
    char *out = r.byte.data();
    qsizetype scritti = 0;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        // Taken before a pair advances i, so a pair is reported at the index of its first unit.
        const qsizetype posizione = i;
        char32_t c = testo[i].unicode();
        // A surrogate pair becomes one code point; a lone surrogate goes on as itself and byteDi
        // rejects it.
        if (QChar::isHighSurrogate(c) && i + 1 < testo.size() && testo[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(testo[i], testo[i + 1]);
            ++i;
        }
        const int b = byteDi(c);
        if (b < 0) r.esclusi.push_back({posizione, c});
        else out[scritti++] = static_cast<char>(b);
    }
    r.byte.truncate(scritti);
    return r;
}

bool rappresentabile(char32_t c) {
    // U+0080 to U+009F never count, even the five that byteDi maps back to unassigned bytes.
    if (c >= 0x80 && c < 0xA0) return false;
    return byteDi(c) >= 0;
}

QString descriviEsclusi(const std::vector<CarattereEscluso> &esclusi) {
    if (esclusi.empty()) return {};
    QStringList voci;
    for (const CarattereEscluso &e : esclusi) {
        const bool stampabile = !QChar::isSurrogate(e.carattere) && QChar::isPrint(e.carattere);
        const QString codice = QStringLiteral("U+%1").arg(static_cast<uint>(e.carattere), 4, 16, QLatin1Char('0')).toUpper();
        const QString carattere = stampabile ? QStringLiteral("\"") + QString::fromUcs4(&e.carattere, 1) + QStringLiteral("\" ")
                                             : QString();
        // Positions are shown from 1, so index 3 becomes "in posizione 4"; an unprintable
        // character shows only its code.
        voci << QStringLiteral("%1(%2) in posizione %3").arg(carattere, codice).arg(e.posizione + 1);
    }
    return (esclusi.size() == 1 ? QStringLiteral("Carattere non ammesso dalla codifica Windows-1252: ")
                                : QStringLiteral("Caratteri non ammessi dalla codifica Windows-1252: ")) +
           voci.join(QStringLiteral(", "));
}

} // namespace win1252
