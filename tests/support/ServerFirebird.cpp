/*
 * Finds the Firebird test database on a host read from the environment, attaches to it, creating
 * it from the company schema when the server answers but lacks it, and reports why it cannot be
 * reached. condividiSulServer then opens an installation's files to the server's user and rewrites
 * each listed installation's dati.ini to reach that folder through the server host.
 */
#include "ServerFirebird.h"

#include "ArchivioTemporaneo.h"
#include "DbError.h"
#include "Schema.h"

#include <QFile>
#include <QStringList>

namespace test {

namespace {
constexpr long kNetworkError = 335544721L; // isc_network_error
constexpr long kLoginError = 335544472L;   // isc_login

QString host() {
    const QString h = qEnvironmentVariable("QUIRAL_TEST_SERVER_HOST");
    return h.isEmpty() ? QStringLiteral("localhost") : h;
}
} // namespace

// Both targets are host, colon, then alias or path; a host value such as "localhost/3051" is used
// as given, port part included.
QString destinazioneServerAlias() { return host() + QStringLiteral(":quiraltest"); }
QString destinazioneServerPercorso() { return host() + QStringLiteral(":/var/lib/quiral-test/test.fdb"); }

bool serverObbligatorio() { return qEnvironmentVariable("QUIRAL_TEST_SERVER") == QLatin1String("1"); }

void apriDatabaseServer(db::Connection &connessione, const QString &destinazione) {
    try {
        connessione.attach(destinazione, utenteSysdba(), passwordSysdba());
    } catch (const db::DbError &e) {
        // Only network and login failures are rethrown; any other attach error is taken as a
        // missing database, and errors from creaDaSchema propagate from here.
        if (e.contieneCodice(kNetworkError) || e.contieneCodice(kLoginError)) throw;
        // The server answered but has no such database yet.
        creaDaSchema(connessione, destinazione, db::schemaDitta());
    }
}

QString motivoServerNonDisponibile() {
    try {
        db::Connection c;
        apriDatabaseServer(c, destinazioneServerAlias());
        return {};
    } catch (const db::DbError &e) {
        return QStringLiteral("server Firebird non disponibile su %1 (avviarlo con .ci/firebird-server.sh): %2")
            .arg(destinazioneServerAlias(), e.messaggio());
    }
}

// Keeps the text before the first colon: "localhost:quiraltest" gives "localhost", and
// "localhost/3051:quiraltest" gives "localhost/3051".
QString nomeServer() { return destinazioneServerAlias().section(QLatin1Char(':'), 0, 0); }

bool condividiSulServer(const QString &cartellaDitta, const QString &fileDitta, const QStringList &installazioni,
                        QString &errore) {
    // The server runs as its own user: it must reach the folder and the file.
    const auto tutti = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                       QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                       QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Folder and file both get read, write and execute for everyone; the first one that fails ends
    // the call.
    for (const QString &f : {cartellaDitta, fileDitta})
        if (!QFile::setPermissions(f, tutti)) {
            errore = QStringLiteral("permessi non impostati su ") + f;
            return false;
        }
    for (const QString &cartella : installazioni) {
        QFile f(cartella + QStringLiteral("/dati.ini"));
        // Truncate replaces any existing dati.ini whole; a folder that cannot be written stops the
        // loop, with the earlier ones already rewritten.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            errore = QStringLiteral("impossibile scrivere ") + f.fileName();
            return false;
        }
        f.write(QStringLiteral("[CONFIG]\nNome Server=%1\nPercorso Nel Server=%2\n").arg(nomeServer(), cartellaDitta).toUtf8());
    }
    return true;
}

} // namespace test
