// The description of the installment tables against a company database
// built from the project's schema: the same columns, in the same order,
// with the same types and widths; and the statements built from it run.

#include "ArchivioTemporaneo.h"
#include "DbTest.h"
#include "Errore.h"
#include "TabelleRate.h"

#include <Statement.h>
#include <Transaction.h>

#include <gtest/gtest.h>

#include <array>

namespace {

using rate::Tabella;

// kTabelle drives the loops of the first and third tests; dalCatalogo maps each catalogue row to a
// ColonnaCatalogo, so description and database compare as two vectors of the same type. The
// statement test works in one no-wait transaction per table and rolls it back, and the last test
// expects an Errore before any server call for columns a table lacks.
constexpr std::array kTabelle{Tabella::ScadCli,  Tabella::ScadFor,    Tabella::ScadCliO,  Tabella::ScadForO,
                              Tabella::EditaSca, Tabella::StoScaCliR, Tabella::StoScaForR};

// A column as the catalogue describes it, in the description's terms.
struct ColonnaCatalogo {
    QString nome;
    rate::TipoColonna tipo;
    int larghezza;
    // The defaulted equality compares name, type and width together, so a width mismatch on a text
    // column fails just like a wrong name.
    friend bool operator==(const ColonnaCatalogo &, const ColonnaCatalogo &) = default;
};

// Google Test calls this to print the elements of a failing vector comparison; without it they
// would show as raw bytes.
void PrintTo(const ColonnaCatalogo &c, std::ostream *os) {
    *os << c.nome.toStdString() << " tipo " << static_cast<int>(c.tipo) << " larghezza " << c.larghezza;
}

std::vector<ColonnaCatalogo> dalCatalogo(db::Connection &c, const QString &tabella) {
    db::Transaction tr(c, db::kMascheraLettura);
    db::Statement q(c, tr);
    q.prepare(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE,\n"
                             "  F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, F.RDB$CHARACTER_LENGTH\n"
                             "FROM RDB$RELATION_FIELDS RF\n"
                             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE\n"
                             "WHERE RF.RDB$RELATION_NAME=?\n"
                             "ORDER BY RF.RDB$FIELD_POSITION"));
    q.set(0, tabella).execute();
    std::vector<ColonnaCatalogo> colonne;
    while (q.fetch()) {
        const int tipo = q.intero(1);
        // Each column starts as Intero with width 0; only the Testo branch sets a width, so every
        // other type compares with width 0.
        ColonnaCatalogo col{q.testo(0), rate::TipoColonna::Intero, 0};
        // The tipo 8 branch with scale 0 comes before the Importo branch, so a tipo 8 column
        // reaches Importo only when its scale is not 0. An unforeseen type records a failure but
        // is still pushed as Intero, so the vector comparison reports it too.
        if (tipo == 7 && q.intero(3) == 0) col.tipo = rate::TipoColonna::InteroCorto;
        else if (tipo == 8 && q.intero(3) == 0) col.tipo = rate::TipoColonna::Intero;
        else if (tipo == 12) col.tipo = rate::TipoColonna::Data;
        else if (tipo == 37) {
            col.tipo = rate::TipoColonna::Testo;
            col.larghezza = q.intero(5);
        } else if ((tipo == 16 || tipo == 8) && q.intero(3) == -2 && q.intero(4) == 15)
            col.tipo = rate::TipoColonna::Importo;
        else if (tipo == 261 && q.intero(2) == 1) col.tipo = rate::TipoColonna::Note;
        else ADD_FAILURE() << tabella.toStdString() << "." << col.nome.toStdString() << ": tipo " << tipo
                           << " non previsto dalla descrizione";
        colonne.push_back(col);
    }
    tr.commit();
    return colonne;
}

TEST(TabelleRate, EveryTableIsDescribedAsInTheSchema) {
    test::ArchivioTemporaneo archivio;
    for (const Tabella t : kTabelle) {
        std::vector<ColonnaCatalogo> descritte;
        for (const rate::Colonna &c : rate::Colonne())
            if (c.presso(t)) descritte.push_back({c.Nome(), c.tipo, c.larghezza});
        // Order matters: the description is filtered by presso(t) in Colonne() order and compared
        // with catalogue rows ordered by field position.
        EXPECT_EQ(descritte, dalCatalogo(archivio.ditta(), rate::Nome(t))) << rate::Nome(t).toStdString();
    }
}

TEST(TabelleRate, CopiesHaveEveryColumnOfTheInstallmentsOfTheirSide) {
    // A session of either side and a snapshot of its side must carry every
    // column of the installments they copy, or a write-back would lose it.
    for (const Tabella rate : {Tabella::ScadCli, Tabella::ScadFor})
        EXPECT_EQ(rate::ColonneComuni(rate, Tabella::EditaSca), rate::ColonneDi(rate));
    // Storico(true) is paired with the customer side and Storico(false) with the supplier side.
    EXPECT_EQ(rate::ColonneComuni(Tabella::ScadCli, rate::Storico(true)), rate::ColonneDi(Tabella::ScadCli));
    EXPECT_EQ(rate::ColonneComuni(Tabella::ScadFor, rate::Storico(false)), rate::ColonneDi(Tabella::ScadFor));
}

TEST(TabelleRate, StatementsBuiltFromTheDescriptionRunOnTheServer) {
    test::ArchivioTemporaneo archivio;
    db::Connection &c = archivio.ditta();
    for (const Tabella t : kTabelle) {
        SCOPED_TRACE(rate::Nome(t).toStdString());
        const QStringList colonne = rate::ColonneDi(t);
        db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
        tr.start();
        db::Statement q(c, tr);
        // Every column of the table: the keys (and every other whole number)
        // 7, the rest NULL.
        q.prepare(rate::Inserimento(t, colonne));
        for (int i = 0; i < colonne.size(); ++i) {
            // Only Intero columns get 7; an InteroCorto column is a whole number too but gets NULL
            // here.
            if (rate::Cerca(colonne[i])->tipo == rate::TipoColonna::Intero) q.set(i, 7);
            else q.setNull(i);
        }
        q.execute();
        const QStringList aggiornate{QStringLiteral("DATASCADENZA"), QStringLiteral("IMPORTORATA"),
                                     QStringLiteral("NOTE")};
        db::Statement u(c, tr);
        u.prepare(rate::Aggiornamento(t, aggiornate));
        // Parameters 0 to 2 are the updated columns in the order of aggiornate; index 3 is the
        // key, matched with the 7 inserted above.
        u.set(0, QDate(2027, 1, 31)).set(1, Centesimi(123450)).set(2, QStringLiteral("nota")).set(3, 7).execute();
        EXPECT_EQ(u.rowsAffected(), 1);
        // Which tables get the lock statement depends on the enum's order: only those comparing at
        // or below ScadForO.
        if (t <= Tabella::ScadForO) {
            db::Statement b(c, tr);
            b.prepare(rate::Blocco(t));
            b.set(0, 7).execute();
            EXPECT_EQ(b.rowsAffected(), 1);
        }
        db::Statement s(c, tr);
        // The filter assumes every table in kTabelle has CODICEINTERNO, the key set to 7 by the
        // insert.
        s.prepare(rate::Selezione(t, aggiornate) + QStringLiteral("\nWHERE CODICEINTERNO=7"));
        s.execute();
        ASSERT_TRUE(s.fetch());
        EXPECT_EQ(s.data(0), QDate(2027, 1, 31));
        EXPECT_EQ(s.centesimi(1), Centesimi(123450));
        EXPECT_EQ(s.testo(2), QStringLiteral("nota"));
        s.close();
        // Rollback removes the row, so each table reuses key 7 on the same database without a
        // clash.
        tr.rollback();
    }
}

TEST(TabelleRate, AColumnTheTableLacksNeverReachesTheServer) {
    struct Caso {
        Tabella tabella;
        const char *colonna;
    };
    for (const Caso &caso : {Caso{Tabella::ScadFor, "CODICEPERSONAALTERNATIVO"},
                             Caso{Tabella::ScadCliO, "ID_GIRO_EFFETTO_A_BANCA"},
                             Caso{Tabella::ScadForO, "RIEMISSIONE"}, Caso{Tabella::ScadCli, "NRIGA"},
                             Caso{Tabella::EditaSca, "CODICETESTATA"}, Caso{Tabella::ScadCli, "IMPORTO; DROP"}}) {
        // CODICEINTERNO is valid for each table, so the throw comes from the second name alone;
        // the last case is not a column name at all.
        const QStringList colonne{QStringLiteral("CODICEINTERNO"), QString::fromLatin1(caso.colonna)};
        EXPECT_THROW(rate::Inserimento(caso.tabella, colonne), Errore) << caso.colonna;
        EXPECT_THROW(rate::Aggiornamento(caso.tabella, colonne), Errore) << caso.colonna;
        EXPECT_THROW(rate::Selezione(caso.tabella, colonne), Errore) << caso.colonna;
    }
    EXPECT_THROW(rate::DelTipo(4), Errore);
}

} // namespace
