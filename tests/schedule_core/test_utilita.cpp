// Database helpers: catalogue look-ups, transactions by option
// mask and the counter with a step, on a company database made from the
// project's schema.

#include "DbTest.h"
#include "Sql.h"

#include <Connection.h>
#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>
#include <Utilita.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fresh company database per test, and a second attachment to it for the
// tests that need another user.
class Utilita : public test::DbTest {
protected:
    db::Connection &altra() {
        if (!altra_) altra_ = archivio().nuovaConnessione(archivio().percorsoDitta());
        return *altra_;
    }
    void esegui(db::Connection &c, const QString &sql, const QVariantList &valori = {}) { test::esegui(c, sql, valori); }

    void TearDown() override { altra_.reset(); }

private:
    std::unique_ptr<db::Connection> altra_;
};

} // namespace

// Names are looked up as values: a name that is not there, one that looks
// like SQL and one longer than any identifier all answer false.
TEST_F(Utilita, CatalogueLookUpsTakeNamesAsValues) {
    struct Caso {
        const char *descrizione;
        bool atteso;
        bool ottenuto;
    };
    const QString lungo(60, QLatin1Char('X'));
    const Caso casi[] = {
        {"table", true, db::esisteTabella(ditta(), QStringLiteral("SCADCLI"))},
        {"missing table", false, db::esisteTabella(ditta(), QStringLiteral("SCADXXX"))},
        {"table as SQL", false, db::esisteTabella(ditta(), QStringLiteral("X' OR '1'='1"))},
        {"long table name", false, db::esisteTabella(ditta(), lungo)},
        {"column", true, db::esisteColonna(ditta(), QStringLiteral("SCADCLI"), QStringLiteral("ID_GIRO_EFFETTO_A_BANCA"))},
        {"column of another table", false,
         db::esisteColonna(ditta(), QStringLiteral("SCADCLIO"), QStringLiteral("ID_GIRO_EFFETTO_A_BANCA"))},
        {"column as SQL", false,
         db::esisteColonna(ditta(), QStringLiteral("SCADCLI"), QStringLiteral("X' OR RDB$FIELD_NAME<>'"))},
        {"long column name", false, db::esisteColonna(ditta(), QStringLiteral("SCADCLI"), lungo)},
        {"generator", true, db::esisteGeneratore(ditta(), QStringLiteral("BRIVOCOUNTER"))},
        {"missing generator", false, db::esisteGeneratore(ditta(), QStringLiteral("NESSUNCOUNTER"))},
        {"generator as SQL", false, db::esisteGeneratore(ditta(), QStringLiteral("X' OR '1'='1"))},
    };
    for (const Caso &c : casi) EXPECT_EQ(c.ottenuto, c.atteso) << c.descrizione;

    // A given transaction is started when idle and left open for the caller.
    db::Transaction tr(ditta());
    EXPECT_TRUE(db::esisteTabella(ditta(), tr, QStringLiteral("EDITASCA")));
    EXPECT_TRUE(tr.active());
    EXPECT_FALSE(db::esisteTabella(ditta(), tr, QStringLiteral("EDITASCAX")));
}

// Names as a user writes them: trimmed, any case, and never SQL. Several
// names are looked up at once, and system relations are not the company's.
TEST_F(Utilita, CatalogueNamesTablesColumnsAndKeys) {
    EXPECT_EQ(db::nomeTabella(ditta(), QStringLiteral("scadcli ")), QStringLiteral("SCADCLI"));
    EXPECT_EQ(db::nomeTabella(ditta(), QStringLiteral("SCADCLI; DROP TABLE SCADCLI")), QString());
    EXPECT_EQ(db::nomeTabella(ditta(), QStringLiteral("RDB$RELATIONS")), QString()) << "system tables are not the company's";
    EXPECT_EQ(db::chiavePrimaria(ditta(), QStringLiteral("STOASP1")),
              (QStringList{"CODICEPROGETTO", "CODICESITUAZIONE", "CODICEUTENTE", "POSIZIONE"}));
    EXPECT_TRUE(db::colonneTabella(ditta(), QStringLiteral("CLIENTI")).contains(QStringLiteral("RAGSOC")));
    EXPECT_EQ(db::lunghezzaColonna(ditta(), QStringLiteral("STOASP1"), QStringLiteral("NOMECAMPO")), 64);

    QStringList trovate = db::nomiTabelle(
        ditta(), {QStringLiteral(" stoasp1"), QStringLiteral("NESSUNA"), QStringLiteral("RDB$RELATIONS"),
                  QStringLiteral("SetGrid"), QStringLiteral("X' OR '1'='1")});
    trovate.sort();
    EXPECT_EQ(trovate, (QStringList{"SETGRID", "STOASP1"}));

    // Columns in the table's order, the key's in the key's own order;
    // nothing for a relation that is not there.
    esegui(ditta(), QStringLiteral("CREATE TABLE PROVACHIAVE (A INTEGER NOT NULL, B VARCHAR(7), C INTEGER NOT NULL, "
                                   "CONSTRAINT PROVACHIAVE_PK PRIMARY KEY (C, A))"));
    EXPECT_EQ(db::colonneTabella(ditta(), QStringLiteral("provachiave")), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(db::chiavePrimaria(ditta(), QStringLiteral("provachiave")), (QStringList{"C", "A"}));
    EXPECT_EQ(db::lunghezzaColonna(ditta(), QStringLiteral("provachiave"), QStringLiteral("b")), 7);
    EXPECT_EQ(db::colonneTabella(ditta(), QStringLiteral("NESSUNA")), QStringList());
    EXPECT_EQ(db::chiavePrimaria(ditta(), QStringLiteral("NESSUNA")), QStringList());
    EXPECT_EQ(db::lunghezzaColonna(ditta(), QStringLiteral("STOASP1"), QStringLiteral("NESSUNA")), 0);
}

// Setting the options ends the transaction (its work is lost) and the next
// start uses them: here read-only, so a write is refused.
TEST_F(Utilita, TransactionOptionsTakeEffectAtTheNextStart) {
    db::Transaction tr(ditta());
    {
        db::Statement q(ditta(), tr, QStringLiteral("INSERT INTO INTSCAF (ID) VALUES (77)"));
        q.execute();
    }
    const std::uint32_t soloLettura = db::bitTpb(db::OpzioneTpb::Concurrency) | db::bitTpb(db::OpzioneTpb::Read);
    db::impostaOpzioniTransazione(tr, soloLettura);
    EXPECT_FALSE(tr.active());
    EXPECT_EQ(tr.maschera(), soloLettura);
    EXPECT_EQ(db::Istruzione(QStringLiteral("SELECT ID FROM INTSCAF WHERE ID=77")).conta(ditta(), tr), 0);
    db::Statement scrivi(ditta(), tr, QStringLiteral("INSERT INTO INTSCAF (ID) VALUES (78)"));
    EXPECT_THROW(scrivi.execute(), db::DbError);
}

// A new transaction with mask 132 is concurrency + no wait, already started:
// a row another connection holds is refused at once instead of waited for.
TEST_F(Utilita, NewTransactionWithMask132DoesNotWait) {
    esegui(ditta(), QStringLiteral("INSERT INTO SCADFOR (CODICEINTERNO) VALUES (5)"));
    db::Transaction detentore(altra(), db::kMascheraConcurrencyNoWait);
    db::Statement blocca(altra(), detentore, QStringLiteral("UPDATE SCADFOR SET CODICEINTERNO=CODICEINTERNO WHERE CODICEINTERNO=5"));
    blocca.execute();

    const auto tr = db::nuovaTransazione(ditta(), 132);
    ASSERT_TRUE(tr->active());
    EXPECT_EQ(tr->maschera(), db::kMascheraConcurrencyNoWait);
    db::Statement q(ditta(), *tr, QStringLiteral("UPDATE SCADFOR SET CODICEINTERNO=CODICEINTERNO WHERE CODICEINTERNO=5"));
    try {
        q.execute();
        FAIL() << "update of a held row accepted";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.conflittoDiLock()) << e.messaggio().toStdString();
    }
    detentore.rollback();
}

// The counter moves by its step, in its own transaction (a later rollback of
// nobody's work cannot take the values back); a name that is not an
// identifier never reaches the server.
TEST_F(Utilita, CounterMovesByItsStepInATransactionOfItsOwn) {
    const QString g = QStringLiteral("IDCONTATT_LISTE_DETTCOUNTER");
    const qint64 inizio = db::valoreGeneratoreConPasso(ditta(), g, 0);
    EXPECT_EQ(db::valoreGeneratoreConPasso(ditta(), g, 1), inizio + 1);
    EXPECT_EQ(db::valoreGeneratoreConPasso(ditta(), g, 10), inizio + 11);
    EXPECT_EQ(db::valoreGeneratoreConPasso(altra(), g, 0), inizio + 11);
    EXPECT_EQ(db::valoreGeneratoreConPasso(ditta(), g, -1), inizio + 10);
    EXPECT_EQ(db::valoreGeneratoreConPasso(ditta(), g, 5'000'000'000LL), inizio + 5'000'000'010LL);

    for (const QString &nome : {QStringLiteral("BRIVOCOUNTER,1) FROM RDB$DATABASE --"), QStringLiteral("1ABC"),
                                QString(), QString(40, QLatin1Char('G'))}) {
        SCOPED_TRACE(nome.toStdString());
        EXPECT_THROW(db::valoreGeneratoreConPasso(ditta(), nome, 1), db::DbError);
    }
    EXPECT_EQ(db::valoreGeneratoreConPasso(ditta(), QStringLiteral("BRIVOCOUNTER"), 0), 0);
    // A generator that does not exist is the server's error.
    EXPECT_THROW(db::valoreGeneratoreConPasso(ditta(), QStringLiteral("NESSUNCOUNTER"), 1), db::DbError);
}
