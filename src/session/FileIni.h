#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// A Windows-style INI file: sections and keys compared without regard to
// case, values taken as written (after the first "=", trimmed). Writing
// keeps every other line of the file as it was.
//
// Read in the encodings Windows editors save: UTF-16 (little or big
// endian) and UTF-8 with their byte order mark, UTF-8 without it, and
// otherwise Windows-1252.
class FileIni {
public:
    explicit FileIni(QString percorso);

    QString valore(const QString &sezione, const QString &chiave) const;
    // Sets a key and writes the file at once (created when missing), in
    // the encoding it was read in; false when it cannot be written.
    bool scrivi(const QString &sezione, const QString &chiave, const QString &valore);

    // Why a file that is there cannot be read (a folder, no permission, an
    // encoding that does not decode), in Italian; empty when it was read or
    // is missing.
    const QString &problema() const { return problema_; }
    // Every "key=value" line with the section it stands in (empty before
    // the first section), and every other line that is neither blank, a
    // comment (";" or "#") nor a section header.
    struct Chiave {
        QString sezione, chiave, riga;
    };
    std::vector<Chiave> chiavi() const;
    QStringList righeIncomprensibili() const;

private:
    enum class Codifica { Win1252, Utf8, Utf8Bom, Utf16LE, Utf16BE };
    void carica();
    QString percorso_;
    QStringList righe_;
    Codifica codifica_ = Codifica::Win1252; // written back the same way (Windows-1252 only when the value fits)
    QString problema_;
};
