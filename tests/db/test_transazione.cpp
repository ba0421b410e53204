// Transactions: options from the mask, commit and rollback in all their forms.

#include "DbTest.h"
#include "Sql.h"
#include "StampaQt.h"
#include "Statement.h"
#include "Transaction.h"

using namespace test;
using db::bitTpb;
using db::OpzioneTpb;

namespace {

class Transazione : public DbTest {
protected:
    int righe() { return valoreSingolo(ditta(), QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt(); }
    void inserisci(db::Transaction &tr, int chiave) {
        db::Statement st(tr.connessione(), tr, QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO) VALUES (?)"));
        st.set(0, chiave).execute();
    }
    bool presente(int chiave) {
        return valoreSingolo(ditta(), QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE CODICEINTERNO = ?"), {chiave})
                   .toInt() == 1;
    }
};

struct Modo {
    int isolamento; // MON$ISOLATION_MODE: 0 consistency, 1 concurrency, 2/3 read committed (rec/no rec version)
    int attesa;     // MON$LOCK_TIMEOUT: -1 waits, 0 no wait
    int solaLettura;
};

Modo modoAlServer(db::Transaction &tr) {
    db::Statement st(tr.connessione(), tr,
                     QStringLiteral("SELECT MON$ISOLATION_MODE, MON$LOCK_TIMEOUT, MON$READ_ONLY FROM MON$TRANSACTIONS "
                                    "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION"));
    st.execute();
    EXPECT_TRUE(st.fetch());
    return {st.intero(0), st.intero(1), st.intero(2)};
}

} // namespace

// Bit i of the mask is option i, in the numbering of the server's
// isc_tpb_ constants; bits outside 1 to 20 are ignored.
TEST(TpbDaMaschera, OneOptionBytePerBit) {
    struct Caso {
        std::uint32_t maschera;
        QByteArray tpb;
    };
    const Caso casi[] = {
        {0, QByteArray()},
        {132, QByteArray::fromHex("030207")},
        {db::kMascheraConcurrencyNoWait, QByteArray::fromHex("030207")},
        {bitTpb(OpzioneTpb::ReadCommitted) | bitTpb(OpzioneTpb::RecVersion) | bitTpb(OpzioneTpb::Read),
         QByteArray::fromHex("03080f11")},
        {bitTpb(OpzioneTpb::Consistency) | bitTpb(OpzioneTpb::NoAutoUndo), QByteArray::fromHex("030114")},
        {(1u << 21) | bitTpb(OpzioneTpb::Wait), QByteArray::fromHex("0306")},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.maschera);
        EXPECT_EQ(db::tpbDaMaschera(caso.maschera), caso.tpb);
    }
    EXPECT_EQ(db::tpbDaMaschera(bitTpb(OpzioneTpb::Concurrency)).at(1), static_cast<char>(isc_tpb_concurrency));
    EXPECT_EQ(db::tpbDaMaschera(bitTpb(OpzioneTpb::NoRecVersion)).at(1), static_cast<char>(isc_tpb_no_rec_version));
}

// The options reach the server: it reports the isolation, wait mode and
// access mode the mask asked for.
TEST_F(Transazione, ServerSeesTheOptions) {
    struct Caso {
        std::uint32_t maschera;
        Modo modo;
    };
    const Caso casi[] = {
        {0, {1, -1, 0}},
        {132, {1, 0, 0}},
        {bitTpb(OpzioneTpb::ReadCommitted) | bitTpb(OpzioneTpb::RecVersion) | bitTpb(OpzioneTpb::NoWait), {2, 0, 0}},
        {bitTpb(OpzioneTpb::ReadCommitted) | bitTpb(OpzioneTpb::NoRecVersion) | bitTpb(OpzioneTpb::Wait), {3, -1, 0}},
        {bitTpb(OpzioneTpb::Consistency) | bitTpb(OpzioneTpb::Read) | bitTpb(OpzioneTpb::NoWait), {0, 0, 1}},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.maschera);
        db::Transaction tr(ditta(), caso.maschera);
        tr.start();
        const Modo m = modoAlServer(tr);
        EXPECT_EQ(m.isolamento, caso.modo.isolamento);
        EXPECT_EQ(m.attesa, caso.modo.attesa);
        EXPECT_EQ(m.solaLettura, caso.modo.solaLettura);
    }
}

// A new mask applies from the next start.
TEST_F(Transazione, NewMaskAppliesFromTheNextStart) {
    db::Transaction tr(ditta());
    tr.start();
    tr.setMaschera(db::kMascheraConcurrencyNoWait);
    EXPECT_EQ(modoAlServer(tr).attesa, -1);
    tr.riavvia();
    EXPECT_EQ(modoAlServer(tr).attesa, 0);
    EXPECT_EQ(tr.maschera(), db::kMascheraConcurrencyNoWait);
}

// A read-only transaction refuses writes.
TEST_F(Transazione, ReadOnlyRefusesWrites) {
    db::Transaction tr(ditta(), bitTpb(OpzioneTpb::Concurrency) | bitTpb(OpzioneTpb::Read));
    const auto errore = erroreDi([&] { inserisci(tr, 1); });
    ASSERT_TRUE(errore.has_value());
    EXPECT_TRUE(errore->contieneCodice(335544361L /* isc_read_only_trans */)) << descrivi(*errore);
}

// A concurrency transaction reads one snapshot: work committed elsewhere
// after its start appears only once it is restarted.
TEST_F(Transazione, ConcurrencyReadsOneSnapshot) {
    db::Transaction lettore(ditta(), db::kMascheraConcurrencyNoWait);
    db::Statement conta(ditta(), lettore, QStringLiteral("SELECT COUNT(*) FROM SCADCLI"));
    conta.execute();
    ASSERT_TRUE(conta.fetch());
    EXPECT_EQ(conta.intero(0), 0);

    auto altra = archivio().nuovaConnessione(archivio().percorsoDitta());
    esegui(*altra, QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO) VALUES (1)"));

    conta.execute();
    ASSERT_TRUE(conta.fetch());
    EXPECT_EQ(conta.intero(0), 0);
    lettore.riavvia();
    conta.execute();
    ASSERT_TRUE(conta.fetch());
    EXPECT_EQ(conta.intero(0), 1);
}

// Work that is not committed is undone when the transaction object goes.
TEST_F(Transazione, DestructorRollsBack) {
    {
        db::Transaction tr(ditta());
        inserisci(tr, 1);
        EXPECT_TRUE(tr.active());
    }
    EXPECT_EQ(righe(), 0);
    {
        db::Transaction tr(ditta());
        inserisci(tr, 2);
        tr.commit();
        EXPECT_FALSE(tr.active());
    }
    EXPECT_TRUE(presente(2));
}

// commitRetaining makes the work visible to others and keeps the
// transaction, and its statements, usable; what follows can still be undone.
TEST_F(Transazione, CommitRetainingKeepsTheTransactionOpen) {
    db::Connection &mia = ditta();
    auto altra = archivio().nuovaConnessione(archivio().percorsoDitta());
    db::Transaction tr(mia, db::kMascheraConcurrencyNoWait);
    db::Statement st(mia, tr, QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO) VALUES (?)"));
    st.set(0, 1).execute();
    tr.commitRetaining();
    EXPECT_TRUE(tr.active());
    EXPECT_EQ(valoreSingolo(*altra, QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt(), 1);

    st.set(0, 2).execute();
    tr.commitRetaining();
    st.set(0, 3).execute();
    tr.rollback();
    EXPECT_FALSE(tr.active());
    EXPECT_EQ(valoreSingolo(*altra, QStringLiteral("SELECT LIST(CODICEINTERNO) FROM SCADCLI")),
              QVariant(QStringLiteral("1,2")));
}

// rollbackRetaining undoes the work and keeps the transaction usable.
TEST_F(Transazione, RollbackRetainingKeepsTheTransactionOpen) {
    db::Transaction tr(ditta());
    inserisci(tr, 1);
    tr.rollbackRetaining();
    EXPECT_TRUE(tr.active());
    inserisci(tr, 2);
    tr.commit();
    EXPECT_FALSE(presente(1));
    EXPECT_TRUE(presente(2));
}

// Ending a transaction that is not active is harmless, and a transaction can
// be started again after it ended.
TEST_F(Transazione, EndingWithoutAnActiveTransactionIsHarmless) {
    db::Transaction tr(ditta());
    EXPECT_FALSE(tr.active());
    EXPECT_NO_THROW(tr.commit());
    EXPECT_NO_THROW(tr.rollback());
    EXPECT_NO_THROW(tr.commitRetaining());
    EXPECT_NO_THROW(tr.rollbackRetaining());
    EXPECT_FALSE(tr.active());
    inserisci(tr, 1);
    tr.commit();
    inserisci(tr, 2);
    tr.riavvia(); // rolls back 2
    EXPECT_TRUE(tr.active());
    tr.commit();
    EXPECT_TRUE(presente(1));
    EXPECT_FALSE(presente(2));
}

// A transaction cannot start on a closed connection, and can be moved to
// another connection.
TEST_F(Transazione, CannotStartOnAClosedConnectionAndMovesToAnother) {
    db::Connection chiusa;
    db::Transaction tr(chiusa);
    EXPECT_TRUE(erroreDi([&] { tr.start(); }).has_value());
    EXPECT_FALSE(tr.active());
    tr.setConnessione(ditta());
    inserisci(tr, 1);
    tr.commit();
    EXPECT_TRUE(presente(1));
}
