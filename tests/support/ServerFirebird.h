#pragma once

#include "Connection.h"

#include <QString>

namespace test {

// The server's test database as .ci/firebird-server.sh registers it: the
// alias and the file path behind it, both through the loopback server.
// QUIRAL_TEST_SERVER_HOST replaces "localhost" (for a server on another port,
// "localhost/3051").
QString destinazioneServerAlias();    // localhost:quiraltest
QString destinazioneServerPercorso(); // localhost:/var/lib/quiral-test/test.fdb

// True when the server tests must run (QUIRAL_TEST_SERVER=1, as CI sets it):
// an unreachable server is then a failure, not a reason to skip.
bool serverObbligatorio();

// Attaches to a database of the server; when the database does not exist yet
// it is created there from the company schema. Errors that say the server is
// out of reach or refuses the login propagate as they are.
void apriDatabaseServer(db::Connection &connessione, const QString &destinazione);

// Empty when the server's test database can be opened, otherwise the reason.
QString motivoServerNonDisponibile();

// The server's host as a dati.ini names it ("localhost").
QString nomeServer();

// An installation's company database shared through the server, as an
// office runs it: the installation's folder and database opened to the
// server's own user, and the dati.ini of every installation named in
// 'installazioni' pointing at that folder on the server. False (with the
// reason in 'errore') when a file could not be changed.
bool condividiSulServer(const QString &cartellaDitta, const QString &fileDitta, const QStringList &installazioni,
                        QString &errore);

} // namespace test
