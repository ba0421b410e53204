#include "ServerFirebird.h"

#include "ArchivioTemporaneo.h"
#include "DbError.h"
#include "Schema.h"

namespace test {

namespace {
constexpr long kNetworkError = 335544721L; // isc_network_error
constexpr long kLoginError = 335544472L;   // isc_login

QString host() {
    const QString h = qEnvironmentVariable("QUIRAL_TEST_SERVER_HOST");
    return h.isEmpty() ? QStringLiteral("localhost") : h;
}
} // namespace

QString destinazioneServerAlias() { return host() + QStringLiteral(":quiraltest"); }
QString destinazioneServerPercorso() { return host() + QStringLiteral(":/var/lib/quiral-test/test.fdb"); }

bool serverObbligatorio() { return qEnvironmentVariable("QUIRAL_TEST_SERVER") == QLatin1String("1"); }

void apriDatabaseServer(db::Connection &connessione, const QString &destinazione) {
    try {
        connessione.attach(destinazione, utenteSysdba(), passwordSysdba());
    } catch (const db::DbError &e) {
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

} // namespace test
