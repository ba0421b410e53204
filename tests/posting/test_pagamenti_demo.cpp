// The demo installation has collected RiBa bills ready to post: its saved
// interrogation lists them through the command, the customers' RiBa
// payment causale posts them one entry each, every entry balanced, and a
// second run finds nothing left.

#include "Installazione.h"
#include "PagamentiDemo.h"
#include "Quiral.h"

#include <Connection.h>
#include <Statement.h>
#include <Transaction.h>

#include <gtest/gtest.h>

namespace {

// Returns the first column of the first row as a 64-bit integer, or -1 when the query yields no
// row, so an ID that is not found fails `ASSERT_GT(causale, 0)`; each call opens its own
// transaction.
qint64 valore(db::Connection &c, const QString &sql) {
    db::Transaction tr(c);
    db::Statement q(c, tr, sql);
    q.execute();
    return q.fetch() ? q.intero64(0) : -1;
}

TEST(PagamentiDemo, CollectedBillsArePostedOutOfTheBox) {
    test::Installazione demo(QDate(2025, 3, 14));
    // These are the paid bills not yet posted (a NULL CONTABILIZZATO counts as not posted); both
    // the listing and the posting are checked against this count.
    const qint64 pagate = valore(demo.ditta(), QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE PAGATO=1 AND "
                                                              "COALESCE(CONTABILIZZATO,0)=0"));
    // The demo must also hold PAGATO=2 bills, so a listing that matches `pagate` shows these are
    // left out.
    const qint64 insolute = valore(demo.ditta(), QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE PAGATO=2"));
    EXPECT_GT(pagate, 5);
    EXPECT_GT(insolute, 0);
    const qint64 causale =
        valore(demo.ditta(), QStringLiteral("SELECT ID FROM CAUPAGC WHERE TITOLO='RIBA BPM'"));
    ASSERT_GT(causale, 0);
    // The entry count before the run, so the growth can be compared with `pagate`.
    const qint64 primaNota = valore(demo.ditta(), QStringLiteral("SELECT COUNT(*) FROM PNOTA"));
    // The test's connection is closed so the command's own process can open the database.
    demo.chiudi();

    // Without `--si` the command only lists the bills; with it, it posts them.
    auto contabilizza = [&](bool si) {
        QStringList a{QStringLiteral("contabilizza-pagamenti"), QStringLiteral("--tipo"), QStringLiteral("0"),
                      QStringLiteral("--titolo"), kTitoloPagamentiDemo, QStringLiteral("--causale"),
                      QString::number(causale), QStringLiteral("--installazione"), demo.cartella()};
        if (si) a << QStringLiteral("--si");
        return test::eseguiQuiral(a);
    };
    const auto elenco = contabilizza(false);
    ASSERT_EQ(elenco.codice, 0) << elenco.errori.toStdString();
    // Only output lines containing ';' are counted as listed bills.
    const QStringList righe = elenco.righe().filter(QStringLiteral(";"));
    EXPECT_EQ(righe.size(), pagate);

    const auto fatto = contabilizza(true);
    ASSERT_EQ(fatto.codice, 0) << fatto.errori.toStdString();
    db::Connection &c = demo.ditta();
    // One new PNOTA entry for each posted bill.
    EXPECT_EQ(valore(c, QStringLiteral("SELECT COUNT(*) FROM PNOTA")) - primaNota, pagate);
    EXPECT_EQ(valore(c, QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE PAGATO=1 AND COALESCE(CONTABILIZZATO,0)=0 "
                                       "AND DATASCADENZA BETWEEN '2025-02-01' AND '2025-02-28'")),
              0);
    // Every entry of the posting balances to the cent.
    EXPECT_EQ(valore(c, QStringLiteral("SELECT COUNT(*) FROM (SELECT M.CODICEREGISTRAZIONE FROM PNOTAMOV M "
                                       "JOIN SCADCLI S ON S.ID_CONTABILIZZATO=M.CODICEREGISTRAZIONE "
                                       "GROUP BY M.CODICEREGISTRAZIONE "
                                       "HAVING SUM(IIF(M.DAREAVERE='D', M.IMPORTOTOTALE, -M.IMPORTOTOTALE))<>0)")),
              0);
    // `demo.ditta()` reopened the connection, so it is closed again before the third run.
    demo.chiudi();
    const auto ancora = contabilizza(true);
    // Nothing is left to post, so the command ends with 1.
    EXPECT_EQ(ancora.codice, 1);
}

} // namespace
