#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The suite's data are Windows-1252 text: the files written as stored (the
// RiBa file) and the settings files of the installation. Conversion between
// those bytes and QString, with every character the code page lacks
// reported, never silently replaced.
namespace win1252 {

// A character of a text that Windows-1252 cannot write.
struct CarattereEscluso {
    qsizetype posizione = 0; // in the QString, from 0
    char32_t carattere = 0;  // the code point (a lone surrogate as itself)
    friend bool operator==(const CarattereEscluso &, const CarattereEscluso &) = default;
};

struct Codifica {
    QByteArray byte;                       // the text without the excluded characters
    std::vector<CarattereEscluso> esclusi; // in the order of the text
    bool completa() const { return esclusi.empty(); }
};

// Every byte has its character. The five bytes the code page leaves
// unassigned (81, 8D, 8F, 90, 9D) give the control characters of the same
// number, as Windows does, so that any file reads back as it was.
QString decodifica(const QByteArray &byte);

// The bytes of a text, one per character; the characters outside the code
// page are left out and listed.
Codifica codifica(const QString &testo);

// True when the code point has a character of its own in Windows-1252, as
// the databases store it: the C1 control characters that stand in for the
// five unassigned bytes do not count.
bool rappresentabile(char32_t carattere);

// The Italian description of the excluded characters, for a message:
// "Caratteri non ammessi: "ā" (U+0101) in posizione 4, ..." (positions from 1).
QString descriviEsclusi(const std::vector<CarattereEscluso> &esclusi);

} // namespace win1252
