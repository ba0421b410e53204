// Record locks made of no-op updates in no-wait transactions, between two
// attachments of one process (two windows conflict like two users).

#include "DbTest.h"
#include "Sql.h"
#include "StampaQt.h"
#include "Statement.h"
#include "Transaction.h"

#include <memory>

using namespace test;

namespace {

constexpr long kDeadlock = 335544336L;
constexpr long kUpdateConflict = 335544451L;

const QString kBlocca = QStringLiteral("UPDATE SCADCLI SET CODICEINTERNO = CODICEINTERNO WHERE CODICEINTERNO = ?");

// One lock slot: its own attachment and no-wait transaction, as a window's
// data module holds them.
class Slot {
public:
    explicit Slot(std::unique_ptr<db::Connection> c)
        : connessione_(std::move(c)), tr_(*connessione_, db::kMascheraConcurrencyNoWait) {
        tr_.start();
    }
    // Runs a statement on one key in the slot's transaction; returns the rows.
    int esegui(const QString &sql, int chiave) {
        db::Statement st(*connessione_, tr_, sql);
        st.set(0, chiave).execute();
        return st.rowsAffected();
    }
    int blocca(int chiave) { return esegui(kBlocca, chiave); }
    db::Transaction &tr() { return tr_; }
    db::Connection &connessione() { return *connessione_; }

private:
    std::unique_ptr<db::Connection> connessione_;
    db::Transaction tr_;
};

class Lock : public DbTest {
protected:
    void SetUp() override {
        for (int k : {1, 2, 3}) esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, PAGATO) VALUES (?, 0)"), {k});
        a_ = std::make_unique<Slot>(archivio().nuovaConnessione(archivio().percorsoDitta()));
        b_ = std::make_unique<Slot>(archivio().nuovaConnessione(archivio().percorsoDitta()));
    }
    Slot &a() { return *a_; }
    Slot &b() { return *b_; }

private:
    std::unique_ptr<Slot> a_, b_;
};

} // namespace

// While one slot holds a row, every write of the row from another attachment
// fails at once (the call returns: no-wait) with a lock conflict; reading the
// row stays possible.
TEST_F(Lock, LockedRowConflictsAtOnce) {
    ASSERT_EQ(a().blocca(1), 1);
    const QString scritture[] = {
        kBlocca,
        QStringLiteral("UPDATE SCADCLI SET PAGATO = 1 WHERE CODICEINTERNO = ?"),
        QStringLiteral("DELETE FROM SCADCLI WHERE CODICEINTERNO = ?"),
    };
    for (const QString &sql : scritture) {
        SCOPED_TRACE(sql.toStdString());
        const auto errore = erroreDi([&] { b().esegui(sql, 1); });
        ASSERT_TRUE(errore.has_value());
        EXPECT_TRUE(errore->conflittoDiLock()) << descrivi(*errore);
        EXPECT_TRUE(errore->contieneCodice(kDeadlock)) << descrivi(*errore);
        EXPECT_TRUE(errore->contieneCodice(kUpdateConflict)) << descrivi(*errore);
        EXPECT_FALSE(errore->messaggio().isEmpty());
    }
    EXPECT_EQ(valoreSingolo(b().connessione(), QStringLiteral("SELECT PAGATO FROM SCADCLI WHERE CODICEINTERNO = 1")),
              QVariant(qlonglong(0)));
    // The other rows are free.
    EXPECT_EQ(b().blocca(2), 1);
}

// Rolling back the holder releases the row: the waiting side gets it on its
// next try, in the same transaction or after restarting it.
TEST_F(Lock, HoldersRollbackReleasesTheRow) {
    ASSERT_EQ(a().blocca(1), 1);
    ASSERT_TRUE(erroreDi([&] { b().blocca(1); }).has_value());
    a().tr().riavvia();
    EXPECT_EQ(b().blocca(1), 1);
    // And now the first one is refused in turn.
    const auto errore = erroreDi([&] { a().blocca(1); });
    ASSERT_TRUE(errore.has_value());
    EXPECT_TRUE(errore->conflittoDiLock()) << descrivi(*errore);
    b().tr().riavvia();
    EXPECT_EQ(a().blocca(1), 1);
}

// After the holder commits, a transaction that started before the commit
// still may not touch the row (its snapshot is older than the row version):
// a lock attempt must restart its transaction first.
TEST_F(Lock, AfterTheHoldersCommitTheOtherMustRestart) {
    ASSERT_EQ(a().blocca(1), 1);
    a().tr().commit();
    const auto errore = erroreDi([&] { b().blocca(1); });
    ASSERT_TRUE(errore.has_value());
    EXPECT_TRUE(errore->conflittoDiLock()) << descrivi(*errore);
    b().tr().riavvia();
    EXPECT_EQ(b().blocca(1), 1);
}

// A key with no row locks nothing and succeeds: a deleted record is
// reported as lockable.
TEST_F(Lock, KeyWithoutARowIsLockable) {
    ASSERT_EQ(a().blocca(1), 1);
    EXPECT_EQ(b().blocca(999), 0);
    EXPECT_EQ(a().blocca(999), 0);
}

// A lock lasts as long as its transaction: the transaction object going
// away releases it.
TEST_F(Lock, EndOfTheTransactionReleases) {
    {
        db::Transaction temporanea(a().connessione(), db::kMascheraConcurrencyNoWait);
        db::Statement st(a().connessione(), temporanea, kBlocca);
        st.set(0, 3).execute();
        ASSERT_TRUE(erroreDi([&] { b().blocca(3); }).has_value());
        b().tr().riavvia();
    }
    EXPECT_EQ(b().blocca(3), 1);
}

// One statement can lock a set of rows; each of them is then refused to the
// others, and rows outside the set are not.
TEST_F(Lock, OneStatementLocksASetOfRows) {
    db::Statement st(a().connessione(), a().tr(),
                     QStringLiteral("UPDATE SCADCLI A SET A.CODICEINTERNO = A.CODICEINTERNO "
                                    "WHERE EXISTS (SELECT * FROM SCADCLI B WHERE B.CODICEINTERNO = A.CODICEINTERNO "
                                    "AND B.CODICEINTERNO <= ?)"));
    st.set(0, 2).execute();
    ASSERT_EQ(st.rowsAffected(), 2);
    for (int k : {1, 2}) {
        SCOPED_TRACE(k);
        const auto errore = erroreDi([&] { b().blocca(k); });
        ASSERT_TRUE(errore.has_value());
        EXPECT_TRUE(errore->conflittoDiLock()) << descrivi(*errore);
    }
    EXPECT_EQ(b().blocca(3), 1);
}
