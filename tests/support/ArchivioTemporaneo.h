#pragma once

#include "Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace test {

// Credentials used by every test database. Embedded access does not check
// the password; the server does (QUIRAL_SYSDBA_PASSWORD, default pendolino).
QString utenteSysdba();
QString passwordSysdba();

// Creates a database at the target (a file path or "server:path/alias") and
// applies the script to it; the connection stays attached.
void creaDaSchema(db::Connection &connessione, const QString &destinazione, const QString &script);

// Like creaDaSchema for a local file, but copies a database already built
// from the same script by the same test executable when there is one (kept
// in the temporary folder "quiral-test-modelli"), which saves the building
// of the schema in every test process. The copy is attached.
void creaDaModello(db::Connection &connessione, const QString &percorso, const QString &script);

// A temporary folder holding an installation's databases, removed with the
// object. The company database (archivio.fdb, from db::schemaDitta()) and the
// users database (user/user.fdb, from db::schemaUtenti()) are created on
// first use (through creaDaModello), so a test pays only for the ones it
// touches; once made, they are attached again after chiudi().
class ArchivioTemporaneo {
public:
    ArchivioTemporaneo();
    ArchivioTemporaneo(const ArchivioTemporaneo &) = delete;
    ArchivioTemporaneo &operator=(const ArchivioTemporaneo &) = delete;

    const QString &cartella() const { return cartella_; }
    // A path inside the folder (the file need not exist).
    QString percorso(const QString &relativo) const;

    QString percorsoDitta() const { return percorso(QStringLiteral("archivio.fdb")); }
    QString percorsoUtenti() const { return percorso(QStringLiteral("user/user.fdb")); }

    // Attached connections to the two databases, created when missing.
    db::Connection &ditta();
    db::Connection &utenti();
    // Closes the test's own attachments (another process opens the files).
    void chiudi();

    // A further attachment to a database of the folder, as another window of
    // the same process would open it.
    std::unique_ptr<db::Connection> nuovaConnessione(const QString &percorso) const;

private:
    QTemporaryDir dir_;
    QString cartella_;
    db::Connection ditta_;
    db::Connection utenti_;
};

} // namespace test
