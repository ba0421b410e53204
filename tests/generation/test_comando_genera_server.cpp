// quiral genera-scadenze from two offices on one company database through
// the Firebird server, both starting the month-end generation at once:
// every invoice gets its installments once, from one of the two runs.

#include "Archivio.h"
#include "DbTest.h"
#include "Quiral.h"
#include "ServerFirebird.h"
#include "StampaQt.h"

#include <Statement.h>
#include <Transaction.h>

#include <QProcess>

#include <memory>

namespace {

using test::ArchivioDitta;
using test::Fattura;

// Runs two real command processes at once against one company database shared through the server,
// then checks the installments with a separate connection.
class GenerazioneConcorrente : public test::ServerDbTest {
protected:
    // 120 invoices, enough for the two runs to overlap on the same rows.
    static constexpr int kFatture = 120;

    // The company database of 'proprietario' is the one both installations
    // reach through the server; of 'seconda' only the users are used.
    ArchivioDitta proprietario, seconda;

    // Starts the run and returns at once without waiting, so both processes are running before
    // either is waited on; the returned pointer owns the process.
    static std::unique_ptr<QProcess> avvia(const QString &cartella, bool senzaSpese) {
        QStringList argomenti{QStringLiteral("genera-scadenze"), QStringLiteral("--tipo"), QStringLiteral("0"),
                              QStringLiteral("--si"), QStringLiteral("--installazione"), cartella};
        if (senzaSpese) argomenti << QStringLiteral("--senza-spese-bancarie");
        auto p = std::make_unique<QProcess>();
        p->start(test::programmaQuiral(), argomenti);
        return p;
    }

    // Each count runs in its own short transaction committed right away, so it sees what the two
    // processes committed; -1 means the query returned no row.
    static qint64 conta(db::Connection &c, const QString &sql) {
        db::Transaction tr(c);
        tr.start();
        db::Statement q(c, tr, sql);
        q.execute();
        const qint64 n = q.fetch() ? q.intero64(0) : -1;
        q.close();
        tr.commit();
        return n;
    }
    // Used between rounds to reset the data, committed at once so the next processes start from
    // it.
    static void esegui(db::Connection &c, const QString &sql) {
        db::Transaction tr(c);
        tr.start();
        db::Statement q(c, tr, sql);
        q.execute();
        tr.commit();
    }
};

TEST_F(GenerazioneConcorrente, TwoRunsAtOnceGenerateEachInvoiceOnce) {
    std::vector<Fattura> elenco;
    for (int i = 1; i <= kFatture; ++i) {
        Fattura f;
        f.numero = QString::number(i);
        f.decorrenza = QDate(2024, 1, 31);
        // Odd numbers go to customer C1 and even numbers to C3, so each round mixes invoices with
        // and without charges.
        f.persona = i % 2 ? QStringLiteral("C1") : QStringLiteral("C3"); // with and without charges
        elenco.push_back(f);
    }
    proprietario.fatture(elenco);
    // Both archives are closed before their files are handed to the server, since the test's own
    // attachments would otherwise still hold them.
    proprietario.chiudi();
    seconda.chiudi();
    QString errore;
    ASSERT_TRUE(test::condividiSulServer(proprietario.cartella(), proprietario.percorsoDitta(),
                                         {proprietario.cartella(), seconda.cartella()}, errore))
        << errore.toStdString();

    db::Connection c;
    // A SYSDBA connection through the server, used only to reset and check the data between
    // rounds.
    c.attach(test::nomeServer() + QLatin1Char(':') + proprietario.percorsoDitta(), test::utenteSysdba(), test::passwordSysdba());
    // Twenty rounds give the race many chances to show; odd rounds run without charges, even
    // rounds with them.
    for (int giro = 0; giro < 20; ++giro) {
        const bool senzaSpese = giro % 2 == 1;
        // Clearing installments and charges makes all 120 invoices generable again at the start of
        // every round.
        esegui(c, QStringLiteral("DELETE FROM SCADCLI"));
        esegui(c, QStringLiteral("UPDATE FATTURE SET SPESEBANCARIE=NULL"));
        const std::unique_ptr<QProcess> processi[] = {avvia(proprietario.cartella(), senzaSpese),
                                                      avvia(seconda.cartella(), senzaSpese)};
        int riuscite = 0;
        for (const auto &p : processi) {
            // A 60-second limit per process, so a hung run fails the round instead of blocking the
            // suite.
            ASSERT_TRUE(p->waitForFinished(60000)) << "giro " << giro;
            const QString errori = QString::fromUtf8(p->readAllStandardError()).trimmed();
            // The later run may find nothing left to generate.
            if (p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0) ++riuscite;
            else EXPECT_EQ(errori, QStringLiteral("Nessun documento da elaborare visualizzato in anteprima")) << "giro " << giro;
        }
        // At least one run must succeed; both may succeed if each generated part of the invoices.
        EXPECT_GE(riuscite, 1) << "giro " << giro;
        // No (document, installment number) pair may appear twice, which is what a doubled
        // generation would leave.
        EXPECT_EQ(conta(c, QStringLiteral("SELECT COUNT(*) FROM (SELECT IDDOCUMENTO, NUMERORATA FROM SCADCLI\n"
                                          "GROUP BY IDDOCUMENTO, NUMERORATA HAVING COUNT(*)>1)")),
                  0)
            << "giro " << giro;
        // Payment terms 1 give every invoice three installments.
        EXPECT_EQ(conta(c, QStringLiteral("SELECT COUNT(*) FROM FATTURE F\n"
                                          "WHERE (SELECT COUNT(*) FROM SCADCLI S WHERE S.IDDOCUMENTO=F.ID)<>3")),
                  0)
            << "giro " << giro;
        // 3 × 120 = 360 rows in all, so no invoice was skipped by both runs.
        EXPECT_EQ(conta(c, QStringLiteral("SELECT COUNT(*) FROM SCADCLI")), 3 * kFatture) << "giro " << giro;
        // Stops at the first failing round instead of repeating the same report twenty times.
        if (HasFailure()) break;
    }
    c.detach();
}

} // namespace
