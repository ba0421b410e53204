// Attaching, creating and closing databases.

#include "DbTest.h"
#include "Schema.h"
#include "Sql.h"
#include "StampaQt.h"
#include "Statement.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

using namespace test;

namespace {

constexpr long kIoError = 335544344L;      // isc_io_error
constexpr long kNetworkError = 335544721L; // isc_network_error

QSet<QString> nomiNelloScript(const QString &script, const QString &tipo) {
    QSet<QString> nomi;
    const QRegularExpression re(QStringLiteral("^CREATE %1 (\\w+)").arg(tipo), QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(script); it.hasNext();) nomi.insert(it.next().captured(1).toUpper());
    return nomi;
}

QSet<QString> nomiNelDatabase(db::Connection &c, const QString &sql) {
    QSet<QString> nomi;
    db::Transaction tr(c);
    db::Statement st(c, tr, sql);
    st.execute();
    while (st.fetch()) nomi.insert(st.testo(0).trimmed());
    return nomi;
}

} // namespace

class Connessione : public DbTest {};

class Creazione : public DbTest {
protected:
    // Fresh databases built here, not copies of the fixture's models.
    void SetUp() override {
        creaDaSchema(ditta_, archivio().percorso(QStringLiteral("ditta-nuova.fdb")), db::schemaDitta());
        creaDaSchema(utenti_, archivio().percorso(QStringLiteral("utenti-nuovo.fdb")), db::schemaUtenti());
    }
    db::Connection ditta_;
    db::Connection utenti_;
};

// Both databases of an installation are made the way the suite expects:
// 4096-byte pages, dialect 3 and Windows-1252 as the default character set.
TEST_F(Creazione, DatabasesAreCreatedWithPageSizeDialectAndCharacterSet) {
    for (db::Connection *c : {&ditta_, &utenti_}) {
        SCOPED_TRACE(c->target().toStdString());
        EXPECT_EQ(formatoDatabase(*c), QStringLiteral("4096 3 WIN1252"));
    }
}

// Every table and generator of the schema scripts ends up in the database.
TEST_F(Creazione, SchemaCreatesEveryTableAndGenerator) {
    struct Caso {
        db::Connection *connessione;
        QString script;
    };
    for (const Caso &caso : {Caso{&ditta_, db::schemaDitta()}, Caso{&utenti_, db::schemaUtenti()}}) {
        SCOPED_TRACE(caso.connessione->target().toStdString());
        const QSet<QString> tabelle = nomiNelloScript(caso.script, QStringLiteral("TABLE"));
        const QSet<QString> generatori = nomiNelloScript(caso.script, QStringLiteral("GENERATOR"));
        ASSERT_FALSE(tabelle.isEmpty());
        EXPECT_EQ(nomiNelDatabase(*caso.connessione,
                                  QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0")),
                  tabelle);
        EXPECT_EQ(nomiNelDatabase(*caso.connessione,
                                  QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0")),
                  generatori);
    }
}

TEST_F(Connessione, MissingFileGivesAnErrorWithCodeAndFileName) {
    db::Connection c;
    const QString mancante = archivio().percorso(QStringLiteral("non-esiste.fdb"));
    const auto errore = erroreDi([&] { c.attach(mancante, utenteSysdba(), passwordSysdba()); });
    ASSERT_TRUE(errore.has_value());
    EXPECT_TRUE(errore->contieneCodice(kIoError)) << descrivi(*errore);
    EXPECT_TRUE(errore->messaggio().contains(mancante)) << descrivi(*errore);
    EXPECT_FALSE(errore->conflittoDiLock());
    EXPECT_FALSE(c.connected());
    // A failed attach never creates the file.
    EXPECT_FALSE(QFileInfo::exists(mancante));
}

TEST_F(Connessione, CreatingOverAnExistingFileFailsWithoutTouchingIt) {
    esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO) VALUES (1)"));
    db::Connection c;
    EXPECT_TRUE(erroreDi([&] { c.create(archivio().percorsoDitta(), utenteSysdba(), passwordSysdba()); }).has_value());
    EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt(), 1);
}

// A server target that nobody answers reports the network failure as it is,
// not as a problem of the local lock folder.
TEST_F(Connessione, UnreachableServerGivesANetworkError) {
    db::Connection c;
    const auto errore =
        erroreDi([&] { c.attach(QStringLiteral("127.0.0.1/1:archivio"), utenteSysdba(), passwordSysdba()); });
    ASSERT_TRUE(errore.has_value());
    EXPECT_TRUE(errore->contieneCodice(kNetworkError)) << descrivi(*errore);
    EXPECT_FALSE(errore->messaggio().contains(QStringLiteral("FIREBIRD_LOCK"))) << descrivi(*errore);
}

// The engine's lock folder is fixed when the engine starts, so this case runs
// in a child process started with a folder that cannot be created.
TEST_F(Connessione, UnwritableLockFolderGivesAClearMessage) {
    QProcess figlio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral("/quiral-non-esiste/lock"));
    figlio.setProcessEnvironment(env);
    figlio.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--crea-database"), archivio().percorso(QStringLiteral("lock.fdb"))});
    ASSERT_TRUE(figlio.waitForFinished(60000)) << "il processo figlio non termina";
    const QString uscita = QString::fromUtf8(figlio.readAllStandardOutput());
    EXPECT_EQ(figlio.exitCode(), 3) << uscita.toStdString();
    EXPECT_TRUE(uscita.contains(QStringLiteral("/quiral-non-esiste/lock"))) << uscita.toStdString();
    EXPECT_TRUE(uscita.contains(QStringLiteral("impostare FIREBIRD_LOCK"))) << uscita.toStdString();
}

// Closing a connection ends what is still open on it: its transactions are
// rolled back (so their row locks go) and the handles are left inactive, even
// when the transaction objects outlive the connection.
TEST_F(Connessione, ClosingWithAnOpenTransactionRollsItBackAndReleasesTheLock) {
    esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO) VALUES (7)"));
    const QString blocca = QStringLiteral("UPDATE SCADCLI SET CODICEINTERNO = CODICEINTERNO WHERE CODICEINTERNO = ?");

    for (const bool distruggi : {false, true}) {
        SCOPED_TRACE(distruggi ? "connessione distrutta" : "detach");
        auto altra = archivio().nuovaConnessione(archivio().percorsoDitta());
        auto tr = std::make_unique<db::Transaction>(*altra, db::kMascheraConcurrencyNoWait);
        {
            db::Statement st(*altra, *tr, blocca);
            st.set(0, 7).execute();
            db::Statement nuova(*altra, *tr, QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO) VALUES (?)"));
            nuova.set(0, 100 + static_cast<int>(distruggi)).execute();
        }
        if (distruggi) altra.reset();
        else EXPECT_NO_THROW(altra->detach());
        EXPECT_FALSE(tr->active());
        tr.reset();

        db::Transaction mia(ditta(), db::kMascheraConcurrencyNoWait);
        db::Statement st(ditta(), mia, blocca);
        EXPECT_NO_THROW(st.set(0, 7).execute());
        EXPECT_EQ(st.rowsAffected(), 1);
        // The insert of the closed connection was not committed.
        EXPECT_EQ(valoreSingolo(ditta(), QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE CODICEINTERNO >= 100"))
                      .toInt(),
                  0);
    }
}

// A detached connection can be attached again, and the same object reaches
// the data committed before.
TEST_F(Connessione, AttachesAgainAfterDetach) {
    esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO) VALUES (3)"));
    db::Connection &c = ditta();
    c.detach();
    EXPECT_FALSE(c.connected());
    EXPECT_TRUE(c.target().isEmpty());
    c.attach(archivio().percorsoDitta(), utenteSysdba(), passwordSysdba());
    EXPECT_EQ(valoreSingolo(c, QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt(), 1);
}

TEST_F(Connessione, ExecuteImmediateRunsDdlAndCommits) {
    ditta().executeImmediate(QStringLiteral("CREATE TABLE PROVA_DDL (ID INTEGER NOT NULL PRIMARY KEY)"));
    // Visible from a second attachment: the DDL was committed.
    auto altra = archivio().nuovaConnessione(archivio().percorsoDitta());
    EXPECT_EQ(esegui(*altra, QStringLiteral("INSERT INTO PROVA_DDL (ID) VALUES (1)")), 1);
    const auto errore = erroreDi([&] { ditta().executeImmediate(QStringLiteral("CREATE TABLE PROVA_DDL (ID INTEGER)")); });
    ASSERT_TRUE(errore.has_value());
    EXPECT_TRUE(errore->messaggio().contains(QStringLiteral("PROVA_DDL"))) << descrivi(*errore);
}
