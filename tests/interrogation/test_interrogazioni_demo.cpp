// The demo installation's saved interrogations, built as a user builds the
// installation on a fixed day: both sides have some, each finds
// installments, and each keeps to what its title says.

#include "Installazione.h"
#include "Interrogazione.h"

#include <Connection.h>
#include <Statement.h>
#include <Transaction.h>

#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace interrogazioni;

TEST(InterrogazioniDemo, BothSidesHaveInterrogationsThatFindWhatTheirTitlesSay) {
    const QDate oggi(2025, 3, 14);
    test::Installazione demo(oggi);
    db::Connection &c = demo.ditta();

    for (const int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        const DescrizioneInterrogazioni &d = Descrizione(tipo, false);
        const std::vector<DefinizioneInterrogazione> elenco = LeggiElenco(c, d);
        EXPECT_GE(elenco.size(), 3u);
        QSet<QString> titoli;
        for (const DefinizioneInterrogazione &def : elenco) {
            SCOPED_TRACE(def.TITOLO.toStdString());
            EXPECT_LE(def.TITOLO.size(), kLunghezzaTitolo);
            titoli.insert(def.TITOLO);
            EXPECT_EQ(def.DATASTAMPA, oggi);
            EXPECT_GT(EditaSca_ConteggioInterrogazione(c, d, def, false), 0) << "finds installments";
        }
        EXPECT_EQ(titoli.size(), static_cast<qsizetype>(elenco.size())) << "titles are unique";
    }

    // The RiBa bills of next month: at one bank of ours, by RiBa, due in
    // April, none issued yet.
    const DescrizioneInterrogazioni &clienti = Descrizione(0, false);
    const DefinizioneInterrogazione riba = LeggiElenco(c, clienti).front();
    EXPECT_TRUE(riba.TITOLO.startsWith(QStringLiteral("Ri.Ba. aprile 2025 - "))) << riba.TITOLO.toStdString();
    ASSERT_TRUE(riba.CODICENSBANCA && riba.CODICETIPOPAGAMENTO);
    db::Transaction tr(c, db::kMascheraLettura);
    auto q = ComponiSQLInterrogazione(clienti, riba).apri(c, tr);
    int righe = 0;
    while (q->fetch()) {
        ++righe;
        EXPECT_EQ(q->intero64(QStringLiteral("CODICENSBANCA")), *riba.CODICENSBANCA);
        EXPECT_EQ(q->intero64(QStringLiteral("TIPOPAGAMENTO")), *riba.CODICETIPOPAGAMENTO);
        EXPECT_EQ(q->data(QStringLiteral("DATASCADENZA")).month(), 4);
    }
    q->close();
    EXPECT_GT(righe, 0);
}

} // namespace
