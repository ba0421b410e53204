#include "FileIni.h"

#include "Win1252.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>

namespace {
bool intestazione(const QString &riga, QString *sezione) {
    const QString t = riga.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
    *sezione = t.mid(1, t.size() - 2).trimmed();
    return true;
}
} // namespace

FileIni::FileIni(QString percorso) : percorso_(std::move(percorso)) { carica(); }

namespace {
// A Windows share path names no file here: reading it or writing it would
// use a stray relative file of the working folder.
bool percorsoDiRete(const QString &percorso) { return percorso.startsWith(QStringLiteral("\\\\")); }
} // namespace

void FileIni::carica() {
    righe_.clear();
    win1252_ = true;
    if (percorsoDiRete(percorso_)) return;
    QFile f(percorso_);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray dati = f.readAll();
    // INI files of the suite are Windows-1252 text; UTF-8 is accepted too.
    // A file is UTF-8 only when it has other characters than ASCII and they
    // read as UTF-8; it is written back the same way.
    QString testo = QString::fromUtf8(dati);
    const bool nonUtf8 = testo.contains(QChar::ReplacementCharacter);
    win1252_ = nonUtf8 ||
               std::all_of(dati.cbegin(), dati.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (nonUtf8) testo = win1252::decodifica(dati);
    testo.remove(QLatin1Char('\r'));
    righe_ = testo.split(QLatin1Char('\n'));
}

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

bool FileIni::scrivi(const QString &sezione, const QString &chiave, const QString &valore) {
    if (percorsoDiRete(percorso_)) return false;
    carica();
    while (!righe_.isEmpty() && righe_.back().trimmed().isEmpty()) righe_.removeLast();
    const QString nuova = chiave + QLatin1Char('=') + valore;
    QString corrente;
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
            int dove = fine;
            while (dove > inizio + 1 && righe_[dove - 1].trimmed().isEmpty()) --dove;
            righe_.insert(dove, nuova);
        }
    } else {
        if (!righe_.isEmpty()) righe_ << QString();
        righe_ << QLatin1Char('[') + sezione + QLatin1Char(']') << nuova;
    }
    QSaveFile f(percorso_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // A file is written back in its own encoding, as long as the new value
    // fits it: the suite's programs read it too.
    const QString testo = righe_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const win1252::Codifica codifica = win1252::codifica(testo);
    f.write(win1252_ && codifica.completa() ? codifica.byte : testo.toUtf8());
    return f.commit();
}
