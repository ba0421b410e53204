// Record locks and identifiers by title of the schedule data module, between
// two windows of one process: two sessions, two data modules, two
// attachments to one embedded company database.
//
// A lock call that waited for the other side would never return here (both
// modules live on this thread), so every refused lock below also proves that
// a conflict is reported at once.

#include "DMQuiralF.h"
#include "Installazione.h"
#include "Sessione.h"

#include <DbError.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Blocco = bool (TDataModuleQuiralF::*)(const QString &, bool);

// One installation for the whole file: building it is the slow part. Each
// test uses keys of its own and two fresh windows, each a session with its
// data module.
class Lock : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installazione_ = std::make_unique<test::Installazione>(); }
    static void TearDownTestSuite() { installazione_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(installazione_);
        a_ = std::make_unique<test::Sessione>(installazione_->cartella());
        b_ = std::make_unique<test::Sessione>(installazione_->cartella());
    }
    void TearDown() override {
        b_.reset();
        a_.reset();
    }

    // Keys no other test uses, so the tests share the database safely.
    static int nuovaChiave() { return ++ultimaChiave_; }

    test::Sessione &a() { return *a_; }
    test::Sessione &b() { return *b_; }
    TDataModuleQuiralF &dmA() { return *a_->dm; }
    TDataModuleQuiralF &dmB() { return *b_->dm; }

private:
    static inline std::unique_ptr<test::Installazione> installazione_;
    static inline int ultimaChiave_ = 1000;
    std::unique_ptr<test::Sessione> a_, b_;
};

// A lockable table, its key column and the operation that locks one row of it.
struct CasoRiga {
    const char *nome;
    const char *tabella;
    const char *colonna;
    Blocco blocca;
};

const CasoRiga kRighe[] = {
    {"ScadCli", "SCADCLI", "CODICEINTERNO", &TDataModuleQuiralF::CheckLockScadCli},
    {"ScadFor", "SCADFOR", "CODICEINTERNO", &TDataModuleQuiralF::CheckLockScadFor},
    {"ScadCliO", "SCADCLIO", "CODICEINTERNO", &TDataModuleQuiralF::CheckLockScadCliO},
    {"ScadForO", "SCADFORO", "CODICEINTERNO", &TDataModuleQuiralF::CheckLockScadForO},
    {"IntScaC", "INTSCAC", "ID", &TDataModuleQuiralF::CheckLockIntScaC},
    {"IntScaF", "INTSCAF", "ID", &TDataModuleQuiralF::CheckLockIntScaF},
    {"StoScaC", "STOSCACLIT", "ID", &TDataModuleQuiralF::CheckLockStoScaC},
    {"StoScaF", "STOSCAFORT", "ID", &TDataModuleQuiralF::CheckLockStoScaF},
    {"FrasiSegnalazScad", "FRASISEGNALAZSCAD", "ID", &TDataModuleQuiralF::CheckLockFrasiSegnalazScad},
};

QString inserisci(const CasoRiga &c) {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(QLatin1String(c.tabella), QLatin1String(c.colonna));
}

bool blocca(TDataModuleQuiralF &dm, Blocco op, int chiave, bool voglio = true) {
    return (dm.*op)(QString::number(chiave), voglio);
}

} // namespace

// Every single-row lock: held against the other window, refused to it at
// once, given to it after a release, and then refused to the first window.
TEST_F(Lock, HeldRowIsRefusedToTheOtherWindowUntilReleased) {
    for (const CasoRiga &c : kRighe) {
        SCOPED_TRACE(c.nome);
        const int k = nuovaChiave();
        a().esegui(inserisci(c), {k});

        ASSERT_TRUE(blocca(dmA(), c.blocca, k));
        EXPECT_FALSE(blocca(dmB(), c.blocca, k));
        // Locking again in the same window is a restart of its own slot.
        EXPECT_TRUE(blocca(dmA(), c.blocca, k));

        EXPECT_TRUE(blocca(dmA(), c.blocca, k, false));
        EXPECT_TRUE(blocca(dmB(), c.blocca, k));
        EXPECT_FALSE(blocca(dmA(), c.blocca, k));
        EXPECT_TRUE(blocca(dmB(), c.blocca, k, false));
    }
}

// The lock is a real write lock: a plain update of the row from the other
// window fails while it is held.
TEST_F(Lock, HeldInstallmentCannotBeWrittenByTheOtherWindow) {
    const int k = nuovaChiave();
    a().esegui(QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, PAGATO) VALUES (?, 0)"), {k});
    ASSERT_TRUE(dmA().CheckLockScadCli(QString::number(k), true));
    try {
        b().esegui(QStringLiteral("UPDATE SCADCLI SET PAGATO=1 WHERE CODICEINTERNO=?"), {k});
        FAIL() << "update of a locked row accepted";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.conflittoDiLock()) << e.messaggio().toStdString();
    }
}

// A slot holds one lock: locking another key releases the first.
TEST_F(Lock, ANewLockOnTheSameSlotReleasesThePreviousOne) {
    const int k1 = nuovaChiave(), k2 = nuovaChiave();
    for (int k : {k1, k2}) a().esegui(QStringLiteral("INSERT INTO SCADFOR (CODICEINTERNO) VALUES (?)"), {k});
    ASSERT_TRUE(dmA().CheckLockScadFor(QString::number(k1), true));
    ASSERT_TRUE(dmA().CheckLockScadFor(QString::number(k2), true));
    EXPECT_TRUE(dmB().CheckLockScadFor(QString::number(k1), true));
    EXPECT_FALSE(dmB().CheckLockScadFor(QString::number(k2), true));
}

// Each lock restarts its slot, so a row another window changed and committed
// after the slot started is lockable (an old snapshot would see a conflict).
TEST_F(Lock, RowCommittedByAnotherWindowAfterTheSlotStartedIsLockable) {
    const int k = nuovaChiave();
    a().esegui(QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, PAGATO) VALUES (?, 0)"), {k});
    // The slots of B were started when B was created, before this change.
    a().esegui(QStringLiteral("UPDATE SCADCLI SET PAGATO=1 WHERE CODICEINTERNO=?"), {k});
    EXPECT_TRUE(dmB().CheckLockScadCli(QString::number(k), true));
    EXPECT_FALSE(dmA().CheckLockScadCli(QString::number(k), true));
}

// A key with no row is lockable (the callers find out when they re-read),
// also when the row was deleted by the other window.
TEST_F(Lock, MissingOrDeletedRowIsLockable) {
    const int k = nuovaChiave();
    EXPECT_TRUE(dmA().CheckLockScadCli(QString::number(k), true));
    EXPECT_TRUE(dmB().CheckLockScadCli(QString::number(k), true));

    a().esegui(QStringLiteral("INSERT INTO INTSCAC (ID) VALUES (?)"), {k});
    b().esegui(QStringLiteral("DELETE FROM INTSCAC WHERE ID=?"), {k});
    EXPECT_TRUE(dmA().CheckLockIntScaC(QString::number(k), true));
}

// A release is always a success, whether something was held or not.
TEST_F(Lock, ReleaseAlwaysSucceeds) {
    for (const CasoRiga &c : kRighe) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE((dmA().*c.blocca)(QStringLiteral("1"), false));
        EXPECT_TRUE((dmA().*c.blocca)(QStringLiteral("not a key"), false));
    }
    EXPECT_TRUE(dmA().CheckLockEditaScaCli(QString(), false));
    EXPECT_TRUE(dmA().CheckLockEditaScaFor(QStringLiteral("1"), false));
}

// The key is a decimal number. Anything else is refused without reaching the
// server; in particular it is never read as SQL.
TEST_F(Lock, KeyThatIsNotANumberIsRefused) {
    const int k = nuovaChiave();
    a().esegui(QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, PAGATO) VALUES (?, 0)"), {k});
    const QString chiave = QString::number(k);
    const QString rifiutate[] = {
        QString(),
        QStringLiteral("abc"),
        QStringLiteral("12.5"),
        chiave + QStringLiteral(" OR 1=1"),
        QStringLiteral("0 OR CODICEINTERNO=") + chiave,
        chiave + QStringLiteral("; DELETE FROM SCADCLI"),
    };
    for (const QString &r : rifiutate) {
        SCOPED_TRACE(r.toStdString());
        EXPECT_FALSE(dmA().CheckLockScadCli(r, true));
        EXPECT_FALSE(dmA().CheckLockEditaScaCli(r, true));
    }
    // Nothing was locked by any of them.
    EXPECT_TRUE(dmB().CheckLockScadCli(chiave, true));
    // Blanks around a number are not part of it.
    EXPECT_TRUE(dmB().CheckLockScadCli(QLatin1Char(' ') + chiave + QLatin1Char(' '), true));
    EXPECT_FALSE(dmA().CheckLockScadCli(chiave, true));
}

// History snapshots share the interrogation slot of their side: taking one
// releases the other, in both directions; the other side is unaffected.
TEST_F(Lock, HistoryAndInterrogationLocksShareTheirSideSlot) {
    struct Lato {
        const char *nome;
        Blocco interrogazione, storico;
        const char *tabellaInterrogazione, *tabellaStorico;
    };
    const Lato lati[] = {
        {"clienti", &TDataModuleQuiralF::CheckLockIntScaC, &TDataModuleQuiralF::CheckLockStoScaC, "INTSCAC",
         "STOSCACLIT"},
        {"fornitori", &TDataModuleQuiralF::CheckLockIntScaF, &TDataModuleQuiralF::CheckLockStoScaF, "INTSCAF",
         "STOSCAFORT"},
    };
    for (const Lato &l : lati) {
        SCOPED_TRACE(l.nome);
        const int ki = nuovaChiave(), ks = nuovaChiave();
        a().esegui(QStringLiteral("INSERT INTO %1 (ID) VALUES (?)").arg(QLatin1String(l.tabellaInterrogazione)), {ki});
        a().esegui(QStringLiteral("INSERT INTO %1 (ID) VALUES (?)").arg(QLatin1String(l.tabellaStorico)), {ks});

        ASSERT_TRUE(blocca(dmA(), l.interrogazione, ki));
        ASSERT_TRUE(blocca(dmA(), l.storico, ks));
        EXPECT_TRUE(blocca(dmB(), l.interrogazione, ki)) << "the interrogation lock was not released";
        EXPECT_FALSE(blocca(dmB(), l.storico, ks)); // shared with B's interrogation: releases it
        EXPECT_TRUE(blocca(dmB(), l.storico, ks, false));

        ASSERT_TRUE(blocca(dmA(), l.interrogazione, ki));
        EXPECT_TRUE(blocca(dmB(), l.storico, ks)) << "the history lock was not released";
        EXPECT_TRUE(blocca(dmB(), l.storico, ks, false));
        EXPECT_TRUE(blocca(dmA(), l.interrogazione, ki, false));
    }
}

// The other slots are independent: an installment lock survives locks on
// other tables in the same window.
TEST_F(Lock, SlotsOfDifferentTablesAreIndependent) {
    const int k = nuovaChiave();
    a().esegui(QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO) VALUES (?)"), {k});
    a().esegui(QStringLiteral("INSERT INTO SCADFOR (CODICEINTERNO) VALUES (?)"), {k});
    a().esegui(QStringLiteral("INSERT INTO INTSCAC (ID) VALUES (?)"), {k});
    ASSERT_TRUE(dmA().CheckLockScadCli(QString::number(k), true));
    ASSERT_TRUE(dmA().CheckLockScadFor(QString::number(k), true));
    ASSERT_TRUE(dmA().CheckLockIntScaC(QString::number(k), true));
    ASSERT_TRUE(dmA().CheckLockScadFor(QString::number(k), false));
    EXPECT_FALSE(dmB().CheckLockScadCli(QString::number(k), true));
    EXPECT_FALSE(dmB().CheckLockIntScaC(QString::number(k), true));
    EXPECT_TRUE(dmB().CheckLockScadFor(QString::number(k), true));
}

// The session lock takes every installment of an editing session, and only
// those; a session without installments succeeds and locks nothing.
TEST_F(Lock, SessionLockTakesExactlyTheSessionInstallments) {
    struct Lato {
        const char *tabella;
        Blocco sessione, riga;
    };
    const Lato lati[] = {
        {"SCADCLI", &TDataModuleQuiralF::CheckLockEditaScaCli, &TDataModuleQuiralF::CheckLockScadCli},
        {"SCADFOR", &TDataModuleQuiralF::CheckLockEditaScaFor, &TDataModuleQuiralF::CheckLockScadFor},
    };
    for (const Lato &l : lati) {
        SCOPED_TRACE(l.tabella);
        const int dentro1 = nuovaChiave(), dentro2 = nuovaChiave(), fuori = nuovaChiave();
        const int sessione = nuovaChiave(), vuota = nuovaChiave(), altra = nuovaChiave();
        for (int k : {dentro1, dentro2, fuori})
            a().esegui(QStringLiteral("INSERT INTO %1 (CODICEINTERNO) VALUES (?)").arg(QLatin1String(l.tabella)), {k});
        const QString riga = QStringLiteral("INSERT INTO EDITASCA (CODICESESSIONE, CODICEINTERNO) VALUES (?, ?)");
        a().esegui(riga, {sessione, dentro1});
        a().esegui(riga, {sessione, dentro2});
        a().esegui(riga, {altra, fuori});

        ASSERT_TRUE(blocca(dmA(), l.sessione, vuota));
        for (int k : {dentro1, dentro2, fuori}) {
            EXPECT_TRUE(blocca(dmB(), l.riga, k)) << k;
            EXPECT_TRUE(blocca(dmB(), l.riga, k, false));
        }

        ASSERT_TRUE(blocca(dmA(), l.sessione, sessione));
        EXPECT_FALSE(blocca(dmB(), l.riga, dentro1));
        EXPECT_FALSE(blocca(dmB(), l.riga, dentro2));
        EXPECT_TRUE(blocca(dmB(), l.riga, fuori));
        EXPECT_TRUE(blocca(dmB(), l.riga, fuori, false));
        // Another window cannot open the same session, nor one that shares
        // an installment with it.
        EXPECT_FALSE(blocca(dmB(), l.sessione, sessione));
        a().esegui(riga, {altra, dentro2});
        EXPECT_FALSE(blocca(dmB(), l.sessione, altra));

        EXPECT_TRUE(blocca(dmA(), l.sessione, sessione, false));
        EXPECT_TRUE(blocca(dmB(), l.riga, dentro1));
        EXPECT_TRUE(blocca(dmB(), l.riga, dentro1, false));
    }
}

// Freeing a window's data module releases what its slots held.
TEST_F(Lock, ClosingTheWindowReleasesItsLocks) {
    const int k = nuovaChiave();
    a().esegui(QStringLiteral("INSERT INTO FRASISEGNALAZSCAD (ID) VALUES (?)"), {k});
    ASSERT_TRUE(dmA().CheckLockFrasiSegnalazScad(QString::number(k), true));
    ASSERT_FALSE(dmB().CheckLockFrasiSegnalazScad(QString::number(k), true));
    a().dm.reset();
    EXPECT_TRUE(dmB().CheckLockFrasiSegnalazScad(QString::number(k), true));
}

// ---- Identifiers by title ----

// Each look-up reads its own table: the ID of the row with that title, 0 when
// none. Titles are stored with the acute accent in place of the apostrophe,
// so a title typed with an apostrophe finds its row; a title that looks like
// SQL is only a title.
TEST_F(Lock, IdentifierByTitleReadsItsOwnTable) {
    using Ricerca = qint64 (TDataModuleQuiralF::*)(const QString &);
    struct Caso {
        const char *tabella;
        Ricerca cerca;
    };
    const Caso casi[] = {
        {"INTSCAC", &TDataModuleQuiralF::IDIntScaC},
        {"INTSCAF", &TDataModuleQuiralF::IDIntScaF},
        {"STOSCACLIT", &TDataModuleQuiralF::IDStoScaCliT},
        {"STOSCAFORT", &TDataModuleQuiralF::IDStoScaForT},
    };
    const QString accento(QChar(0x00B4));
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.tabella);
        const int id = nuovaChiave(), idApice = nuovaChiave();
        const QString titolo = QStringLiteral("Scadute %1").arg(id);
        const QString inserisciTitolo = QStringLiteral("INSERT INTO %1 (ID, TITOLO) VALUES (?, ?)").arg(QLatin1String(c.tabella));
        a().esegui(inserisciTitolo, {id, titolo});
        a().esegui(inserisciTitolo, {idApice, QStringLiteral("Dell") + accento + QStringLiteral("estate %1").arg(id)});

        EXPECT_EQ((dmB().*c.cerca)(titolo), id);
        EXPECT_EQ((dmB().*c.cerca)(QStringLiteral("Dell'estate %1").arg(id)), idApice);
        EXPECT_EQ((dmB().*c.cerca)(QStringLiteral("Dell") + accento + QStringLiteral("estate %1").arg(id)), idApice);
        EXPECT_EQ((dmB().*c.cerca)(QStringLiteral("Nessuna %1").arg(id)), 0);
        EXPECT_EQ((dmB().*c.cerca)(QStringLiteral("x' OR '1'='1")), 0);
        // Longer than any stored title: simply not there.
        EXPECT_EQ((dmB().*c.cerca)(titolo + QString(100, QLatin1Char('x'))), 0);
    }
    // A title of one table is not found in the others.
    const int solo = nuovaChiave();
    a().esegui(QStringLiteral("INSERT INTO INTSCAF (ID, TITOLO) VALUES (?, ?)"), {solo, QStringLiteral("Solo fornitori")});
    EXPECT_EQ(dmA().IDIntScaF(QStringLiteral("Solo fornitori")), solo);
    EXPECT_EQ(dmA().IDIntScaC(QStringLiteral("Solo fornitori")), 0);
    EXPECT_EQ(dmA().IDStoScaForT(QStringLiteral("Solo fornitori")), 0);
}
