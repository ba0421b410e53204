// quiral verifica-iban, run as an office script runs it.

#include "Quiral.h"
#include "StampaQt.h"

#include <gtest/gtest.h>

namespace {

using test::EsitoComando;

const QString kItaliano = QStringLiteral("IT60X0542811101000000123456");
const QString kItalianoASpazi = QStringLiteral("it60 x054 2811 1010 0000 0123 456");
const QString kBelga = QStringLiteral("BE68539007547034");

EsitoComando verificaIban(const QStringList &iban) {
    return test::eseguiQuiral(QStringList{QStringLiteral("verifica-iban")} + iban);
}

// One line per IBAN: as typed, the quick check, the window's verification.
// The status is 1 when any quick check failed.
TEST(ComandoVerificaIban, PrintsOneLinePerIban) {
    const EsitoComando e = verificaIban({kItaliano, kItalianoASpazi, QStringLiteral("IT61X0542811101000000123456"),
                                         QStringLiteral("IT60X054281110100000012345"), kBelga});
    ASSERT_EQ(e.codice, 1) << e.errori.toStdString();
    const QStringList attese{
        kItaliano + QStringLiteral("\tOK\tOK\t05428\t11101\tX"),
        kItalianoASpazi + QStringLiteral("\tCodice IBAN errato: il carattere \" \" non èvalido\tOK\t05428\t11101\tX"),
        QStringLiteral("IT61X0542811101000000123456\tCodice IBAN errato\tCodice non valido"),
        QStringLiteral("IT60X054281110100000012345\tCodice IBAN errato\tNon rispettata la lunghezza corretta (27)"),
        kBelga + QStringLiteral("\tOK\tOK\t539\t\t"),
    };
    EXPECT_EQ(e.righe(), attese);
}

TEST(ComandoVerificaIban, ExitStatusFollowsTheQuickChecks) {
    EXPECT_EQ(verificaIban({kItaliano, kBelga}).codice, 0);
    // A quick check that passes while the window refuses (no country check).
    const EsitoComando solo = verificaIban({QStringLiteral("XX57WEST12345698765432")});
    EXPECT_EQ(solo.codice, 0);
    EXPECT_EQ(solo.righe(), QStringList{QStringLiteral("XX57WEST12345698765432\tOK\tNon riconosciuta la sigla nazione")});
    EXPECT_EQ(verificaIban({}).codice, 2);
}

} // namespace
