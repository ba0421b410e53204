/*
 * Holds an INI file as its list of lines, loaded on construction, and answers case-insensitive
 * section and key lookups over them. Loading detects the encoding (UTF-16 or UTF-8 with BOM, UTF-8
 * when non-ASCII bytes decode as it, otherwise Windows-1252). A file that cannot be read leaves no
 * lines and a problem text instead. chiavi and righeIncomprensibili let a caller check the file's
 * structure before trusting valore. scrivi reloads the file, replaces or inserts one key and saves
 * it atomically in the encoding it was read in.
 */
#include "FileIni.h"

#include "Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

namespace {
// True for a trimmed line framed by brackets, with the trimmed name stored: "[ CONFIG ]" gives
// "CONFIG" and "[]" gives an empty name; on false *sezione is left untouched.
bool intestazione(const QString &riga, QString *sezione) {
    const QString t = riga.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
    *sezione = t.mid(1, t.size() - 2).trimmed();
    return true;
}
} // namespace

// A missing file is not a problem: it leaves no lines and an empty problem text.
FileIni::FileIni(QString percorso) : percorso_(std::move(percorso)) { carica(); }

namespace {
// A Windows share path names no file here: reading it or writing it would
// use a stray relative file of the working folder.
bool percorsoDiRete(const QString &percorso) { return percorso.startsWith(QStringLiteral("\\\\")); }
} // namespace

// Every field is reset first, because scrivi calls this again on an object already loaded.
void FileIni::carica() {
    righe_.clear();
    codifica_ = Codifica::Win1252;
    problema_.clear();
    if (percorsoDiRete(percorso_)) return;
    const QFileInfo info(percorso_);
    // A dangling symlink reports false for exists but true for isSymLink, so it goes on to fail at
    // open and is reported as a problem.
    if (!info.exists() && !info.isSymLink()) return;
    if (info.isDir()) {
        problema_ = QStringLiteral("\"%1\" è una cartella, non un file").arg(percorso_);
        return;
    }
    QFile f(percorso_);
    if (!f.open(QIODevice::ReadOnly)) {
        problema_ = QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(percorso_, f.errorString());
        return;
    }
    const QByteArray dati = f.readAll();
    // readAll can stop short after a successful open, so the device error is checked separately.
    if (f.error() != QFileDevice::NoError) {
        problema_ = QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(percorso_, f.errorString());
        return;
    }
    QString testo;
    // The decoder is stateless, so hasError reflects only invalid sequences in this one buffer;
    // salto skips the BOM bytes.
    const auto decodifica = [&](QStringConverter::Encoding codifica, qsizetype salto) {
        QStringDecoder d(codifica, QStringConverter::Flag::Stateless);
        testo = QString(d.decode(QByteArrayView(dati).sliced(salto)));
        return !d.hasError();
    };
    bool letto = true;
    if (dati.startsWith("\xFF\xFE")) {
        codifica_ = Codifica::Utf16LE;
        // An odd byte count cannot be UTF-16, so the file is refused without decoding.
        letto = dati.size() % 2 == 0 && decodifica(QStringConverter::Utf16LE, 2);
    } else if (dati.startsWith("\xFE\xFF")) {
        codifica_ = Codifica::Utf16BE;
        letto = dati.size() % 2 == 0 && decodifica(QStringConverter::Utf16BE, 2);
    } else if (dati.startsWith("\xEF\xBB\xBF")) {
        codifica_ = Codifica::Utf8Bom;
        letto = decodifica(QStringConverter::Utf8, 3);
    } else if (dati.contains('\0')) {
        // UTF-16 without its byte order mark, or not text at all.
        letto = false;
    } else if (decodifica(QStringConverter::Utf8, 0)) {
        // A file is UTF-8 only when it has other characters than ASCII and
        // they read as UTF-8.
        const bool ascii =
            std::all_of(dati.cbegin(), dati.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        // A pure-ASCII file is recorded as Windows-1252: "Nome Server=SRV" gives Win1252, bytes C3
        // A8 decode as UTF-8 and give Utf8, while a lone E8 fails UTF-8 and falls through to
        // Windows-1252.
        codifica_ = ascii ? Codifica::Win1252 : Codifica::Utf8;
    } else {
        testo = win1252::decodifica(dati);
    }
    // A NUL that survives decoding also marks the file as not text; the lines stay empty.
    if (!letto || testo.contains(QChar(0))) {
        problema_ = QStringLiteral("Il file \"%1\" non è un file di testo leggibile (codifiche ammesse: UTF-16 o UTF-8 "
                                   "con BOM, UTF-8, Windows-1252)")
                        .arg(percorso_);
        testo.clear();
        return;
    }
    // Dropping CR lets CRLF and LF files split alike; a final newline leaves one empty last line.
    testo.remove(QLatin1Char('\r'));
    righe_ = testo.split(QLatin1Char('\n'));
}

// Each entry holds the current section (empty before any header), the trimmed key and the whole
// trimmed line; lines starting with ';' or '#' and lines without '=' are skipped.
std::vector<FileIni::Chiave> FileIni::chiavi() const {
    std::vector<Chiave> l;
    QString corrente;
    for (const QString &riga : righe_) {
        if (intestazione(riga, &corrente)) continue;
        const QString t = riga.trimmed();
        if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) continue;
        const qsizetype uguale = riga.indexOf(QLatin1Char('='));
        if (uguale < 0) continue;
        l.push_back({corrente, riga.left(uguale).trimmed(), t});
    }
    return l;
}

// A line counts only if it is not blank, not a ';' or '#' comment, not a header and has no '='.
QStringList FileIni::righeIncomprensibili() const {
    QStringList l;
    QString sezione;
    for (const QString &riga : righe_) {
        const QString t = riga.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')) || intestazione(riga, &sezione) ||
            riga.contains(QLatin1Char('=')))
            continue;
        l << t;
    }
    return l;
}

// Only ';' comments are skipped here, and the first matching key in file order wins, even across
// repeated sections; a missing key and an empty value both return an empty string.
QString FileIni::valore(const QString &sezione, const QString &chiave) const {
    QString corrente;
    bool dentro = false;
    for (const QString &riga : righe_) {
        if (intestazione(riga, &corrente)) {
            dentro = corrente.compare(sezione, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dentro) continue;
        const qsizetype uguale = riga.indexOf(QLatin1Char('='));
        if (uguale < 0 || riga.trimmed().startsWith(QLatin1Char(';'))) continue;
        if (riga.left(uguale).trimmed().compare(chiave, Qt::CaseInsensitive) == 0) return riga.mid(uguale + 1).trimmed();
    }
    return {};
}

// Returns false for a share path, a file that exists but could not be read, or a failed open;
// otherwise it returns the result of the commit.
bool FileIni::scrivi(const QString &sezione, const QString &chiave, const QString &valore) {
    if (percorsoDiRete(percorso_)) return false;
    // The file is reloaded so that edits made since construction are kept and the encoding is
    // current.
    carica();
    // A file that is there but was not read is never replaced.
    if (!problema_.isEmpty()) return false;
    while (!righe_.isEmpty() && righe_.back().trimmed().isEmpty()) righe_.removeLast();
    const QString nuova = chiave + QLatin1Char('=') + valore;
    QString corrente;
    // inizio is the header of the first matching section and fine is the next header, or the end
    // of the lines.
    int inizio = -1, fine = static_cast<int>(righe_.size());
    for (int i = 0; i < righe_.size(); ++i) {
        if (intestazione(righe_[i], &corrente)) {
            if (inizio >= 0) {
                fine = i;
                break;
            }
            if (corrente.compare(sezione, Qt::CaseInsensitive) == 0) inizio = i;
        }
    }
    bool fatto = false;
    if (inizio >= 0) {
        for (int i = inizio + 1; i < fine; ++i) {
            const qsizetype uguale = righe_[i].indexOf(QLatin1Char('='));
            if (uguale >= 0 && righe_[i].left(uguale).trimmed().compare(chiave, Qt::CaseInsensitive) == 0) {
                righe_[i] = nuova;
                fatto = true;
                break;
            }
        }
        if (!fatto) {
            // The new key goes before the section's trailing blank lines: with the header at 0, a
            // key at 1, a blank at 2 and the next header at 3, dove moves from 3 to 2.
            int dove = fine;
            while (dove > inizio + 1 && righe_[dove - 1].trimmed().isEmpty()) --dove;
            righe_.insert(dove, nuova);
        }
    } else {
        // A new section is appended after one blank line, unless the file is empty.
        if (!righe_.isEmpty()) righe_ << QString();
        righe_ << QLatin1Char('[') + sezione + QLatin1Char(']') << nuova;
    }
    // QSaveFile writes to a temporary file and replaces the original only on commit, so a failed
    // write leaves the old file whole.
    QSaveFile f(percorso_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // A file is written back in its own encoding, as long as the new value
    // fits it: the suite's programs read it too.
    const QString testo = righe_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    switch (codifica_) {
    case Codifica::Utf16LE:
    case Codifica::Utf16BE: {
        // WriteBom puts back the byte order mark that loading stripped.
        QStringEncoder e(codifica_ == Codifica::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                         QStringConverter::Flag::WriteBom);
        const QByteArray byte = e.encode(testo);
        f.write(byte);
        break;
    }
    case Codifica::Utf8Bom: f.write(QByteArray("\xEF\xBB\xBF") + testo.toUtf8()); break;
    case Codifica::Utf8: f.write(testo.toUtf8()); break;
    case Codifica::Win1252: {
        const win1252::Codifica codifica = win1252::codifica(testo);
        // If any character has no Windows-1252 byte, the whole file is written as UTF-8 without a
        // BOM, so the next load detects it as Utf8.
        f.write(codifica.completa() ? codifica.byte : testo.toUtf8());
        break;
    }
    }
    return f.commit();
}
