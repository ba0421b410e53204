// The demo company's history snapshot: the RiBa bills due the month before,
// taken by the module's snapshot code, leaving the saved interrogations as
// they were.

#include "DMQuiralF.h"
#include "RateSessione.h"
#include "StoricoDemo.h"

#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::Sessione;

// The reference day is fixed mid-month, so the "month before" the demo snapshot must cover is a
// known month, and each installment below falls on a chosen side of it.
TEST(StoricoDemo, DistintaRibaDelMesePrecedente) {
    ArchivioDitta archivio;
    const QDate oggi(2024, 3, 15);
    test::definizione(archivio, true, 1, QStringLiteral("Già salvata"));
    {
        Sessione s(archivio.cartella());
        // With only a saved definition and no installments, the demo snapshot returns nothing; the
        // count after the session closes confirms no header was written.
        EXPECT_FALSE(StoricizzazioneDemo(*s.dm, oggi)); // no bill yet: nothing written
    }
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM STOSCACLIT")).toInt(), 0);

    // C1 gets a new company name; the expected rows put its installment after C2's even though it
    // falls due earlier in the month.
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET RAGSOC='Zeta' WHERE CODICE='C1'"));
    test::rataCompleta(archivio, true, 1, QDate(2024, 2, 10), QStringLiteral("C1"));
    test::rataCompleta(archivio, true, 2, QDate(2024, 2, 29), QStringLiteral("C2"));
    // Due on the first day of the reference month, so it is outside the previous month and must
    // stay out.
    test::rataCompleta(archivio, true, 3, QDate(2024, 3, 1), QStringLiteral("C2"));
    // Same month as the others but a different payment type, so it is not one of the bills taken.
    test::rataCompleta(archivio, true, 4, QDate(2024, 2, 10), QStringLiteral("C2"), {{QStringLiteral("TIPOPAGAMENTO"), 2}});
    // A different document type in the right month, also left out: only codes 1 and 2 are
    // expected.
    test::rataCompleta(archivio, true, 5, QDate(2024, 2, 10), QStringLiteral("C2"), {{QStringLiteral("TIPODOC"), 1}});
    std::optional<qint64> id;
    {
        Sessione s(archivio.cartella());
        id = StoricizzazioneDemo(*s.dm, oggi);
    }
    ASSERT_TRUE(id);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT TITOLO FROM STOSCACLIT WHERE ID=?"), {*id}),
              QStringLiteral("Distinta RiBa febbraio 2024"));
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT CODICEINTERNO FROM STOSCACLIR WHERE CODICETESTATA=? ORDER BY NRIGA"),
                            {*id}),
              (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    // The snapshot must not add or change saved interrogations: only the definition written at the
    // start remains.
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT TITOLO FROM INTSCAC")), QStringList{QStringLiteral("Già salvata")});
}

} // namespace
