#include "ArchivioTemporaneo.h"

#include "Schema.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <unistd.h>

namespace test {

namespace {

// The model of a script for this build of the running executable: a
// rebuilt executable (changed database code) gets models of its own.
QString modello(const QString &script) {
    const QFileInfo eseguibile(QStringLiteral("/proc/self/exe"));
    const QString cartella = QDir::tempPath() + QStringLiteral("/quiral-test-modelli");
    const QByteArray chiave = script.toUtf8() + eseguibile.symLinkTarget().toUtf8() +
                              QByteArray::number(eseguibile.lastModified().toMSecsSinceEpoch());
    const QString nome = QString::fromLatin1(QCryptographicHash::hash(chiave, QCryptographicHash::Sha1).toHex().left(20));
    const QString percorso = cartella + QLatin1Char('/') + nome + QStringLiteral(".fdb");
    if (QFileInfo::exists(percorso)) return percorso;

    if (!QDir().mkpath(cartella)) return {};
    // Models made more than a day ago belong to builds long gone.
    const QDateTime vecchio = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo &f : QDir(cartella).entryInfoList(QDir::Files))
        if (f.lastModified() < vecchio) QFile::remove(f.absoluteFilePath());

    // Built under a name of this process and renamed when complete, so that
    // another process never copies a half-made file.
    const QString provvisorio = percorso + QStringLiteral(".%1.tmp").arg(::getpid());
    {
        db::Connection c;
        creaDaSchema(c, provvisorio, script);
    }
    if (!QFile::rename(provvisorio, percorso)) QFile::remove(provvisorio); // another process made it first
    return QFileInfo::exists(percorso) ? percorso : QString();
}

} // namespace

QString utenteSysdba() { return QStringLiteral("SYSDBA"); }

QString passwordSysdba() {
    const QString env = qEnvironmentVariable("QUIRAL_SYSDBA_PASSWORD");
    return env.isEmpty() ? QStringLiteral("pendolino") : env;
}

void creaDaSchema(db::Connection &connessione, const QString &destinazione, const QString &script) {
    connessione.create(destinazione, utenteSysdba(), passwordSysdba());
    db::applicaScript(connessione, script);
}

void creaDaModello(db::Connection &connessione, const QString &percorso, const QString &script) {
    const QString origine = modello(script);
    if (!origine.isEmpty() && QFile::copy(origine, percorso)) {
        connessione.attach(percorso, utenteSysdba(), passwordSysdba());
        return;
    }
    creaDaSchema(connessione, percorso, script);
}

ArchivioTemporaneo::ArchivioTemporaneo() : dir_(QDir::tempPath() + QStringLiteral("/quiral-test-XXXXXX")) {
    if (!dir_.isValid())
        throw std::runtime_error("cartella temporanea non creata: " + dir_.errorString().toStdString());
    cartella_ = dir_.path();
}

QString ArchivioTemporaneo::percorso(const QString &relativo) const { return cartella_ + QLatin1Char('/') + relativo; }

namespace {
// Attaches to the database at 'percorso', making it from the script first
// when it is not there yet.
void apriOCrea(db::Connection &connessione, const QString &percorso, const QString &script) {
    if (connessione.connected()) return;
    if (QFileInfo::exists(percorso)) {
        connessione.attach(percorso, utenteSysdba(), passwordSysdba());
        return;
    }
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    creaDaModello(connessione, percorso, script);
}
} // namespace

db::Connection &ArchivioTemporaneo::ditta() {
    apriOCrea(ditta_, percorsoDitta(), db::schemaDitta());
    return ditta_;
}

db::Connection &ArchivioTemporaneo::utenti() {
    apriOCrea(utenti_, percorsoUtenti(), db::schemaUtenti());
    return utenti_;
}

void ArchivioTemporaneo::chiudi() {
    if (ditta_.connected()) ditta_.detach();
    if (utenti_.connected()) utenti_.detach();
}

std::unique_ptr<db::Connection> ArchivioTemporaneo::nuovaConnessione(const QString &percorso) const {
    auto c = std::make_unique<db::Connection>();
    c->attach(percorso, utenteSysdba(), passwordSysdba());
    return c;
}

} // namespace test
