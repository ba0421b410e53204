// quiral contabilizza-pagamenti killed with SIGKILL part way, as a power cut
// or a user killing a frozen program would, then run again to the end: every
// installment ends with exactly one entry, and at every kill each entry
// committed has its installment marked on the live table and no installment
// is marked without its entry. Through the Firebird server, so that the test
// watches the run's commits from another attachment and kills it at the
// moment it wants.

#include "DbTest.h"
#include "Quiral.h"
#include "RatePagamenti.h"
#include "ServerFirebird.h"

#include <Connection.h>
#include <Statement.h>
#include <Transaction.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

using test::ArchivioDitta;

constexpr int kRate = 4000;
constexpr int kPerConferma = 200;

class ComandoContabilizzaInterrotta : public test::ServerDbTest {
protected:
    ArchivioDitta archivio;
    db::Connection altro;

    qint64 conta(const QString &sql) {
        db::Transaction tr(altro, db::kMascheraLettura);
        tr.start();
        db::Statement q(altro, tr, sql);
        q.execute();
        const qint64 n = q.fetch() ? q.intero64(0) : -1;
        q.close();
        tr.commit();
        return n;
    }

    QStringList argomenti() const {
        return {QStringLiteral("contabilizza-pagamenti"), QStringLiteral("--tipo"), QStringLiteral("0"),
                QStringLiteral("--id"), QStringLiteral("1"), QStringLiteral("--causale"), QStringLiteral("1"),
                QStringLiteral("--si"), QStringLiteral("--installazione"), archivio.cartella()};
    }

    // Starts a run and kills it with SIGKILL as soon as 'momento' holds
    // (polled from the other attachment). False when the run ended first.
    bool uccidiQuando(const std::function<bool()> &momento) {
        QProcess p;
        // Its listing is not read: it goes nowhere rather than fill a pipe.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(test::programmaQuiral(), argomenti());
        if (!p.waitForStarted(10000)) return false;
        QElapsedTimer t;
        t.start();
        while (p.state() == QProcess::Running && t.elapsed() < 120000) {
            if (momento()) {
                p.kill();
                p.waitForFinished(10000);
                return true;
            }
            QThread::msleep(25);
        }
        p.waitForFinished(10000);
        return false;
    }

    // What must hold after any kill: no entry without its installment
    // marked with it, no installment marked without its entry, no
    // installment marked twice, no registration number taken twice in a day.
    void verificaCoerenza() {
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PNOTA P WHERE NOT EXISTS (SELECT 1 FROM SCADCLI S "
                                       "WHERE S.ID_CONTABILIZZATO=P.CODICEINTERNO AND S.CONTABILIZZATO=1)")),
                  0);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SCADCLI S WHERE COALESCE(S.CONTABILIZZATO,0)=1 AND NOT "
                                       "EXISTS (SELECT 1 FROM PNOTA P WHERE P.CODICEINTERNO=S.ID_CONTABILIZZATO)")),
                  0);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM (SELECT ID_CONTABILIZZATO FROM SCADCLI WHERE "
                                       "ID_CONTABILIZZATO IS NOT NULL GROUP BY 1 HAVING COUNT(*)>1)")),
                  0);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM (SELECT DATAREGISTRAZIONE, NREGISTRAZIONE FROM PNOTA "
                                       "GROUP BY 1, 2 HAVING COUNT(*)>1)")),
                  0);
    }
};

TEST_F(ComandoContabilizzaInterrotta, KilledRunsThenARunToTheEndPostEveryInstallmentExactlyOnce) {
    test::CausaliPagamento(archivio);
    test::rataPagata(archivio, 1, QDate(2024, 1, 31), "10.00");
    // The other installments as copies of the first, each of its own invoice.
    const QStringList colonne = test::colonna(
        archivio, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='SCADCLI' "
                                 "AND RDB$FIELD_NAME NOT IN ('CODICEINTERNO', 'NUMERODOCUMENTO') ORDER BY RDB$FIELD_POSITION"));
    archivio.esegui(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 2; BEGIN WHILE (I <= %1) DO BEGIN "
                                   "INSERT INTO SCADCLI (CODICEINTERNO, NUMERODOCUMENTO, %2) SELECT :I, :I, %2 FROM SCADCLI "
                                   "WHERE CODICEINTERNO=1; I = I + 1; END END")
                        .arg(kRate)
                        .arg(colonne.join(QStringLiteral(", "))));
    archivio.esegui(QStringLiteral("SET GENERATOR CODICEINTERNOSCADCLICOUNTER TO %1").arg(kRate));
    archivio.chiudi();
    QString errore;
    ASSERT_TRUE(test::condividiSulServer(archivio.cartella(), archivio.percorsoDitta(), {archivio.cartella()}, errore))
        << errore.toStdString();
    altro.attach(test::nomeServer() + QLatin1Char(':') + archivio.percorsoDitta(), test::utenteSysdba(),
                 test::passwordSysdba());
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE PAGATO=1")), kRate);

    const QString registrazioni = QStringLiteral("SELECT COUNT(*) FROM PNOTA");
    // Before the first commit of entries: the session is filled, nothing
    // posted yet.
    const bool primo = uccidiQuando([&] {
        return conta(QStringLiteral("SELECT COUNT(*) FROM EDITASCA")) > 0 && conta(registrazioni) == 0;
    });
    EXPECT_TRUE(primo);
    EXPECT_EQ(conta(registrazioni), 0);
    verificaCoerenza();
    // Between two commits of the series, then near the end.
    for (const bool finale : {false, true}) {
        SCOPED_TRACE(finale);
        const qint64 prima = conta(registrazioni);
        // The series commits every kRegistrazioniPerConferma entries: near
        // the end is after the last commit but one.
        const qint64 soglia = finale ? kRate - kPerConferma : prima + 1;
        const bool ucciso = uccidiQuando([&] { return conta(registrazioni) >= soglia; });
        const qint64 dopo = conta(registrazioni);
        EXPECT_TRUE(ucciso);
        EXPECT_LT(dopo, kRate);
        EXPECT_GT(dopo, prima);
        verificaCoerenza();
    }

    // The run to the end posts only what is left.
    const test::EsitoComando fine = test::eseguiQuiral(argomenti());
    EXPECT_EQ(fine.codice, 0) << fine.errori.toStdString();
    verificaCoerenza();
    EXPECT_EQ(conta(registrazioni), kRate);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE CONTABILIZZATO=1")), kRate);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM EDITASCA")), 0);
    altro.detach();
}

} // namespace
