// The opener through the Firebird server on loopback: a database behind an
// alias the server does not know is never created, and the configuration
// the refusals advise ("Nome Server" with "Percorso Nel Server") opens.

#include "DbTest.h"
#include "Installazione.h"
#include "Messaggi.h"
#include "Quiral.h"
#include "TabX.h"

#include <Schema.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

namespace {

using test::ServerDbTest;

constexpr long kAperturaFile = 335544734L; // the server could not open the file

// The server as the tests reach it ("localhost", or QUIRAL_TEST_SERVER_HOST).
QString server() { return test::destinazioneServerAlias().section(QLatin1Char(':'), 0, 0); }

void scriviDatiIni(const QString &cartella, const QString &testo) {
    QFile f(cartella + QStringLiteral("/dati.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(testo.toUtf8());
}

class AperturaServer : public ServerDbTest {};

// An alias the server does not know must not turn into an empty company
// database that the command then works on as if it were the company's.
TEST_F(AperturaServer, UnknownAliasCreatesNothingAndExitsOne) {
    const QString alias = QStringLiteral("quiral_manca_") + QUuid::createUuid().toString(QUuid::Id128);
    test::Installazione installazione;
    const QString ditta = QFileInfo(installazione.archivio()).absolutePath();
    scriviDatiIni(ditta, QStringLiteral("[CONFIG]\nNome Server=%1\nAlias=%2\n").arg(server(), alias));

    const test::EsitoComando e = test::eseguiQuiral({QStringLiteral("genera-scadenze"), QStringLiteral("--tipo"),
                                                     QStringLiteral("0"), QStringLiteral("--installazione"),
                                                     installazione.cartella()});
    const QString &uscita = e.uscita, &errori = e.errori;
    EXPECT_EQ(e.codice, 1) << uscita.toStdString() << errori.toStdString();
    EXPECT_TRUE(errori.startsWith(QStringLiteral("Errore apertura archivio:\nIl server \"%1\" non trova o non può aprire "
                                                 "il database \"%2\".\n")
                                      .arg(server(), alias)))
        << errori.toStdString();
    EXPECT_FALSE(uscita.contains(QStringLiteral("Effettuata creazione data base")));
    EXPECT_FALSE(uscita.contains(QStringLiteral("Totale documenti")));

    // The users database may be created where it is missing, but not
    // behind an alias either.
    MessaggiRegistrati messaggi;
    ApertoreDatabase apertore(messaggi, test::passwordSysdba());
    db::Connection connessione;
    EXPECT_FALSE(apertore.ApriOCreaDatabase(ditta + QLatin1Char('/'), QString(), connessione, db::schemaUtenti()));
    EXPECT_TRUE(messaggi.voci().empty()) << messaggi.testi().join(QLatin1Char('|')).toStdString();

    db::Connection verifica;
    const auto errore = test::erroreDi(
        [&] { verifica.attach(server() + QLatin1Char(':') + alias, test::utenteSysdba(), test::passwordSysdba()); });
    ASSERT_TRUE(errore.has_value()) << "a database was created behind the alias";
    EXPECT_TRUE(errore->contieneCodice(kAperturaFile)) << test::descrivi(*errore);
}

TEST_F(AperturaServer, ServerWithTheDatabaseFolderOrAliasOpens) {
    // The server's test database: its folder and file as the server sees them.
    const QString percorso = test::destinazioneServerPercorso().section(QLatin1Char(':'), 1);
    const QString cartellaNelServer = QFileInfo(percorso).path();
    const QString file = QFileInfo(percorso).fileName();
    const std::pair<QString, QString> casi[] = {
        {QStringLiteral("Nome Server=%1\nPercorso Nel Server=%2\n").arg(server(), cartellaNelServer),
         server() + QLatin1Char(':') + cartellaNelServer + QLatin1Char('/') + file},
        {QStringLiteral("Nome Server=%1\nAlias=%2\n").arg(server(), test::destinazioneServerAlias().section(QLatin1Char(':'), 1)),
         test::destinazioneServerAlias()},
    };
    QTemporaryDir dir;
    for (const auto &[ini, target] : casi) {
        scriviDatiIni(dir.path(), QStringLiteral("[CONFIG]\n") + ini);
        MessaggiRegistrati messaggi;
        ApertoreDatabase apertore(messaggi, test::passwordSysdba());
        db::Connection connessione;
        EXPECT_TRUE(apertore.ApriDatabase(dir.path() + QLatin1Char('/'), file, connessione))
            << apertore.motivoErrore().toStdString();
        EXPECT_EQ(apertore.tentativi(), QStringList{target});
        EXPECT_TRUE(messaggi.voci().empty());
    }
    // Nothing was written beside dati.ini.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("dati.ini")});
}

} // namespace
