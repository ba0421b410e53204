// The Firebird layer through a real server on loopback: locks between two
// processes, alias and path targets, and what the server checks on attach.

#include "DbTest.h"
#include "Sql.h"
#include "StampaQt.h"
#include "Statement.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUuid>

using namespace test;

namespace {

constexpr long kDeadlock = 335544336L;
constexpr long kUpdateConflict = 335544451L;
constexpr long kLogin = 335544472L;
constexpr int kAttesaMs = 60000; // only a guard against a child that hangs

const QString kBlocca = QStringLiteral("UPDATE SCADCLI SET CODICEINTERNO = CODICEINTERNO WHERE CODICEINTERNO = ?");

// A second process that holds the lock of one installment (see ServerMain.cpp).
class ProcessoConLock {
public:
    ProcessoConLock(const QString &destinazione, int chiave) {
        processo_.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--tieni-lock"), destinazione, QString::number(chiave)});
    }
    ~ProcessoConLock() {
        if (processo_.state() == QProcess::NotRunning) return;
        processo_.closeWriteChannel();
        if (!processo_.waitForFinished(kAttesaMs)) processo_.kill();
        processo_.waitForFinished();
    }

    // Waits for the child's report; true once it holds the lock.
    bool attendiLock() {
        while (!uscita_.contains("\n")) {
            if (!processo_.waitForReadyRead(kAttesaMs)) break;
            uscita_ += processo_.readAllStandardOutput();
        }
        return uscita_.startsWith("LOCK PRESO 1\n");
    }
    // Asks the child to roll back and waits for it to end.
    bool rilascia() {
        processo_.write("RILASCIA\n");
        processo_.closeWriteChannel();
        if (!processo_.waitForFinished(kAttesaMs)) return false;
        uscita_ += processo_.readAllStandardOutput();
        return processo_.exitStatus() == QProcess::NormalExit && processo_.exitCode() == 0 &&
               uscita_.contains("RILASCIATO");
    }
    std::string diagnosi() {
        return "uscita: " + uscita_.toStdString() + " errori: " + processo_.readAllStandardError().toStdString();
    }

private:
    QProcess processo_;
    QByteArray uscita_;
};

class ConnessioneServer : public ServerDbTest {
protected:
    static std::unique_ptr<db::Connection> connetti(const QString &destinazione) {
        auto c = std::make_unique<db::Connection>();
        apriDatabaseServer(*c, destinazione);
        return c;
    }
};

} // namespace

// Another process holds a row through the server: this process's no-wait
// update of the row fails at once with a lock conflict, whether it reaches
// the database by alias or by path, while other rows stay free. Once the
// other process lets go, the update succeeds.
TEST_F(ConnessioneServer, RowHeldByAnotherProcessConflictsUntilReleased) {
    const int chiave = 910001;
    auto viaAlias = connetti(destinazioneServerAlias());
    auto viaPercorso = connetti(destinazioneServerPercorso());
    esegui(*viaAlias, QStringLiteral("UPDATE OR INSERT INTO SCADCLI (CODICEINTERNO) VALUES (?) MATCHING (CODICEINTERNO)"),
           {chiave + 1});

    ProcessoConLock figlio(destinazioneServerAlias(), chiave);
    ASSERT_TRUE(figlio.attendiLock()) << figlio.diagnosi();

    for (db::Connection *c : {viaAlias.get(), viaPercorso.get()}) {
        SCOPED_TRACE(c->target().toStdString());
        db::Transaction tr(*c, db::kMascheraConcurrencyNoWait);
        db::Statement st(*c, tr, kBlocca);
        const auto errore = erroreDi([&] { st.set(0, chiave).execute(); });
        ASSERT_TRUE(errore.has_value()) << "la riga bloccata dall'altro processo è stata aggiornata";
        EXPECT_TRUE(errore->conflittoDiLock()) << descrivi(*errore);
        EXPECT_TRUE(errore->contieneCodice(kDeadlock)) << descrivi(*errore);
        EXPECT_TRUE(errore->contieneCodice(kUpdateConflict)) << descrivi(*errore);

        st.set(0, chiave + 1).execute();
        EXPECT_EQ(st.rowsAffected(), 1);
    }

    ASSERT_TRUE(figlio.rilascia()) << figlio.diagnosi();
    db::Transaction tr(*viaAlias, db::kMascheraConcurrencyNoWait);
    db::Statement st(*viaAlias, tr, kBlocca);
    st.set(0, chiave).execute();
    EXPECT_EQ(st.rowsAffected(), 1);
}

// The alias and the path name the same file on the server.
TEST_F(ConnessioneServer, AliasAndPathAreTheSameDatabase) {
    auto viaAlias = connetti(destinazioneServerAlias());
    auto viaPercorso = connetti(destinazioneServerPercorso());
    const QString nomeFile = QStringLiteral("/var/lib/quiral-test/test.fdb");
    EXPECT_EQ(valoreSingolo(*viaAlias, QStringLiteral("SELECT MON$DATABASE_NAME FROM MON$DATABASE")).toString(), nomeFile);
    EXPECT_EQ(valoreSingolo(*viaPercorso, QStringLiteral("SELECT MON$DATABASE_NAME FROM MON$DATABASE")).toString(),
              nomeFile);

    const QString marca = QUuid::createUuid().toString(QUuid::Id128).left(20);
    esegui(*viaAlias,
           QStringLiteral("UPDATE OR INSERT INTO SCADCLI (CODICEINTERNO, NUMERODOCUMENTO) VALUES (910003, ?) "
                          "MATCHING (CODICEINTERNO)"),
           {marca});
    EXPECT_EQ(valoreSingolo(*viaPercorso, QStringLiteral("SELECT NUMERODOCUMENTO FROM SCADCLI WHERE CODICEINTERNO = 910003")),
              QVariant(marca));
}

// A database the tests create on the server is made like the embedded ones,
// and texts cross the network as they cross the embedded engine.
TEST_F(ConnessioneServer, ServerDatabaseIsLikeTheLocalOnes) {
    auto c = connetti(destinazioneServerAlias());
    EXPECT_EQ(formatoDatabase(*c), QStringLiteral("4096 3 WIN1252"));

    db::Transaction tr(*c);
    db::Statement scrivi(*c, tr,
                         QStringLiteral("UPDATE OR INSERT INTO SCADCLI (CODICEINTERNO, NUMERODOCUMENTO, IMPORTORATA) "
                                        "VALUES (910004, ?, ?) MATCHING (CODICEINTERNO)"));
    scrivi.set(0, QStringLiteral("O´Brien à")).set(1, Centesimi{-123456789012345}).execute();
    db::Statement leggi(*c, tr,
                        QStringLiteral("SELECT NUMERODOCUMENTO, CAST(NUMERODOCUMENTO AS VARCHAR(21) CHARACTER SET OCTETS), "
                                       "IMPORTORATA FROM SCADCLI WHERE CODICEINTERNO = 910004"));
    leggi.execute();
    ASSERT_TRUE(leggi.fetch());
    EXPECT_EQ(leggi.testo(0), QStringLiteral("O´Brien à"));
    EXPECT_EQ(leggi.testo(1).toLatin1(), QByteArray("O\xb4" "Brien \xe0"));
    EXPECT_EQ(leggi.centesimi(2), Centesimi{-123456789012345});
    tr.commit();
}

// Unlike the embedded engine, the server checks the password.
TEST_F(ConnessioneServer, WrongPasswordIsRefused) {
    db::Connection c;
    const auto errore = erroreDi(
        [&] { c.attach(destinazioneServerAlias(), utenteSysdba(), passwordSysdba() + QStringLiteral("-errata")); });
    ASSERT_TRUE(errore.has_value());
    EXPECT_TRUE(errore->contieneCodice(kLogin)) << descrivi(*errore);
    EXPECT_FALSE(c.connected());
}
