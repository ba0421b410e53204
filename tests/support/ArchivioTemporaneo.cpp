#include "ArchivioTemporaneo.h"

#include "Schema.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace test {

QString utenteSysdba() { return QStringLiteral("SYSDBA"); }

QString passwordSysdba() {
    const QString env = qEnvironmentVariable("QUIRAL_SYSDBA_PASSWORD");
    return env.isEmpty() ? QStringLiteral("pendolino") : env;
}

void creaDaSchema(db::Connection &connessione, const QString &destinazione, const QString &script) {
    connessione.create(destinazione, utenteSysdba(), passwordSysdba());
    db::applicaScript(connessione, script);
}

ArchivioTemporaneo::ArchivioTemporaneo() : dir_(QDir::tempPath() + QStringLiteral("/quiral-test-XXXXXX")) {
    if (!dir_.isValid())
        throw std::runtime_error("cartella temporanea non creata: " + dir_.errorString().toStdString());
    cartella_ = dir_.path();
}

QString ArchivioTemporaneo::percorso(const QString &relativo) const { return cartella_ + QLatin1Char('/') + relativo; }

db::Connection &ArchivioTemporaneo::ditta() {
    if (!ditta_.connected()) creaDaSchema(ditta_, percorsoDitta(), db::schemaDitta());
    return ditta_;
}

db::Connection &ArchivioTemporaneo::utenti() {
    if (!utenti_.connected()) {
        QDir().mkpath(QFileInfo(percorsoUtenti()).absolutePath());
        creaDaSchema(utenti_, percorsoUtenti(), db::schemaUtenti());
    }
    return utenti_;
}

std::unique_ptr<db::Connection> ArchivioTemporaneo::nuovaConnessione(const QString &percorso) const {
    auto c = std::make_unique<db::Connection>();
    c->attach(percorso, utenteSysdba(), passwordSysdba());
    return c;
}

} // namespace test
