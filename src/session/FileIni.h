#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// A Windows-style INI file: sections and keys compared without regard to
// case, values taken as written (after the first "=", trimmed). Writing
// keeps every other line of the file as it was.
class FileIni {
public:
    explicit FileIni(QString percorso);

    QString valore(const QString &sezione, const QString &chiave) const;
    // Sets a key and writes the file at once (created when missing);
    // false when it cannot be written.
    bool scrivi(const QString &sezione, const QString &chiave, const QString &valore);

private:
    void carica();
    QString percorso_;
    QStringList righe_;
    bool win1252_ = true; // written as Windows-1252 text (not UTF-8) when the value fits
};
