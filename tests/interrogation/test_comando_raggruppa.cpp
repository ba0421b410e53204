// quiral raggruppa and quiral proponi-ns-banca, run as an office script runs
// them at the month end: the plan printed, made with --si and written back;
// a group without a positive total stops everything before anything is made.

#include "Quiral.h"
#include "RateSessione.h"

#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;

class ComandoRaggruppa : public ::testing::Test {
protected:
    ArchivioDitta archivio;

    test::EsitoComando esegui(const QString &comando, QStringList argomenti) {
        archivio.chiudi();
        argomenti << QStringLiteral("--installazione") << archivio.cartella();
        return test::eseguiQuiral(QStringList{comando} + argomenti);
    }

    // The amount goes in first and the extra columns are merged over it, so an IMPORTORATA in
    // altre replaces it.
    void rata(int codice, const QString &persona, const char *importo, const QVariantMap &altre = {}) {
        QVariantMap v{{QStringLiteral("IMPORTORATA"), QLatin1String(importo)}};
        for (auto it = altre.cbegin(); it != altre.cend(); ++it) v.insert(it.key(), it.value());
        test::rataCompleta(archivio, true, codice, QDate(2024, 3, 1), persona, v);
    }

    void SetUp() override {
        // SELEZIONE1=2 makes the definition take credit notes too. The generator set to 1000 makes
        // the first head created get CODICEINTERNO 1001.
        test::definizione(archivio, true, 1, QStringLiteral("Fine mese"), {{QStringLiteral("SELEZIONE1"), 2}});
        archivio.esegui(QStringLiteral("SET GENERATOR CODICEINTERNOSCADCLICOUNTER TO 1000"));
    }
};

// C1's rows make one group: 100,00 + 50,00 − 30,00 (credit note 13) = 120,00 over 3 rows. C2's
// single row 21 forms none.
TEST_F(ComandoRaggruppa, PlanIsPrintedAndMadeWithSi) {
    rata(11, QStringLiteral("C1"), "100.00");
    rata(12, QStringLiteral("C1"), "50.00");
    rata(13, QStringLiteral("C1"), "30.00", {{QStringLiteral("TIPODOC"), 1}});
    rata(21, QStringLiteral("C2"), "10.00");
    const QStringList argomenti{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--titolo"),
                                QStringLiteral("Fine mese")};
    const test::EsitoComando anteprima = esegui(QStringLiteral("raggruppa"), argomenti);
    ASSERT_EQ(anteprima.codice, 0) << anteprima.errori.toStdString();
    // The opening's question, answered, then the plan.
    EXPECT_EQ(anteprima.righe(), (QStringList{QStringLiteral("Trovate 4 scadenze: procedere all'editazione? Sì"),
                                              QStringLiteral("10/01/2024;F11;11;3;120,00")}));
    // Without --si only the plan is printed: the table still holds the four original rows.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt(), 4);

    const test::EsitoComando fatto = esegui(QStringLiteral("raggruppa"), argomenti + QStringList{QStringLiteral("--si")});
    ASSERT_EQ(fatto.codice, 0) << fatto.errori.toStdString();
    EXPECT_EQ(fatto.righe().last(), QStringLiteral("Capigruppo creati: 1"));
    // Members 11–13 now point to head 1001, which points back with -11 to the row that started the
    // group and carries the 120.00 total. Row 21 is untouched.
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT CODICEINTERNO || ':' || COALESCE(CODICEINTRAGGRUPP, 0) || ':' "
                                                     "|| IMPORTORATA FROM SCADCLI ORDER BY CODICEINTERNO")),
              (QStringList{"11:1001:100.00", "12:1001:50.00", "13:1001:30.00", "21:0:10.00", "1001:-11:120.00"}));
    // No session rows remain in EDITASCA once the command ends.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM EDITASCA")).toInt(), 0);
}

// C1's group totals 10,00 − 10,00 = 0, which is not positive. The command exits with 1 and names
// row 11, and even C2's 20,00 group is not made: no row is marked RAGGRUPPATO.
TEST_F(ComandoRaggruppa, GroupWithoutPositiveTotalStopsEverything) {
    rata(11, QStringLiteral("C1"), "10.00");
    rata(12, QStringLiteral("C1"), "10.00", {{QStringLiteral("TIPODOC"), 1}});
    rata(21, QStringLiteral("C2"), "10.00");
    rata(22, QStringLiteral("C2"), "10.00");
    const test::EsitoComando e = esegui(QStringLiteral("raggruppa"), {QStringLiteral("--tipo"), QStringLiteral("0"),
                                                                       QStringLiteral("--id"), QStringLiteral("1"),
                                                                       QStringLiteral("--si")});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.righeErrori(), QStringList{QStringLiteral("Attenzione: il raggruppamento fatto a partire dalla scadenza "
                                                          "con CodiceInterno 11 non produce un importo maggiore di 0")});
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE RAGGRUPPATO=1")).toInt(), 0);
}

// A paid bill never starts a group: the two free ones of its key are
// grouped without it, and its amount appears in no head.
TEST_F(ComandoRaggruppa, PaidBillIsLeftOutOfTheGroups) {
    // Paid row 11 is excluded, so the group starts from 12 and totals 50,00 + 30,00 = 80,00 over 2
    // rows. Row 11 keeps CODICEINTRAGGRUPP 0.
    rata(11, QStringLiteral("C1"), "100.00", {{QStringLiteral("PAGATO"), 1}});
    rata(12, QStringLiteral("C1"), "50.00");
    rata(13, QStringLiteral("C1"), "30.00");
    const test::EsitoComando e = esegui(QStringLiteral("raggruppa"), {QStringLiteral("--tipo"), QStringLiteral("0"),
                                                                       QStringLiteral("--id"), QStringLiteral("1"),
                                                                       QStringLiteral("--si")});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    EXPECT_TRUE(e.righe().contains(QStringLiteral("10/01/2024;F12;12;2;80,00"))) << e.uscita.toStdString();
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT CODICEINTERNO || ':' || COALESCE(CODICEINTRAGGRUPP, 0) || ':' "
                                                     "|| IMPORTORATA FROM SCADCLI ORDER BY CODICEINTERNO")),
              (QStringList{"11:0:100.00", "12:1001:50.00", "13:1001:30.00", "1001:-12:80.00"}));
}

TEST_F(ComandoRaggruppa, ProposalIsPrintedAndAssignedWithSi) {
    rata(11, QStringLiteral("C1"), "10.00", {{QStringLiteral("CODICENSBANCA"), QVariant()}});
    rata(12, QStringLiteral("C1"), "10.00", {{QStringLiteral("CODICENSBANCA"), 2}});
    const QStringList argomenti{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("1")};
    const test::EsitoComando riepilogo = esegui(QStringLiteral("proponi-ns-banca"), argomenti);
    ASSERT_EQ(riepilogo.codice, 0) << riepilogo.errori.toStdString();
    // value(1) returns an empty string instead of failing if fewer lines come out. Without --si
    // the banks stay null and 2.
    EXPECT_EQ(riepilogo.righe().value(1), QStringLiteral("Scadenze sessione interrogazione: 2"));
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT COALESCE(CODICENSBANCA, 0) FROM SCADCLI ORDER BY 1")),
              (QStringList{"0", "2"}));

    const test::EsitoComando fatto = esegui(QStringLiteral("proponi-ns-banca"), argomenti + QStringList{QStringLiteral("--si")});
    ASSERT_EQ(fatto.codice, 0) << fatto.errori.toStdString();
    EXPECT_EQ(fatto.righe().last(), QStringLiteral("Scadenze aggiornate: 2"));
    // With --si both of C1's rows get bank 5: the null one and the one that held our bank 2.
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT CODICENSBANCA FROM SCADCLI ORDER BY 1")), (QStringList{"5", "5"}));
}

} // namespace
