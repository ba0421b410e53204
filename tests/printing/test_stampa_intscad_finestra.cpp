// "&Stampa" of the interrogation window as the exports open it: the
// command is plugged in for interrogations and history snapshots alike and
// tells the window's refusals through its message boxes.

#include "Archivio.h"
#include "ComandiIntScad.h"
#include "DMQuiralF.h"
#include "IntScad.h"
#include "IntScadEdit1.h"
#include "RateSessione.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::Sessione;

TEST(FinestraStampaIntScad, StampaIsPluggedInAndRefusesAnInterrogationWithoutInstallments) {
    ArchivioDitta archivio;
    test::rataCompleta(archivio, true, 1, QDate(2024, 3, 5), QStringLiteral("C1"));
    test::definizione(archivio, true, 1, QStringLiteral("Nessuna"), {{QStringLiteral("DATASCADENZAFINALE"), QDate(2000, 1, 1)}});
    Sessione s(archivio.cartella());
    for (int storico : {0, 1}) {
        TIntScadForm f(*s.dm, storico, 0);
        CollegaComandiIntScad(f);
        EXPECT_TRUE(f.IntScadEdit1Frame->ButtonStampa->isEnabled()) << storico;
    }
    TIntScadForm f(*s.dm, 0, 0);
    CollegaComandiIntScad(f);
    s.messaggi.svuota();
    f.IntScadEdit1Frame->ButtonStampa->click();
    EXPECT_EQ(s.messaggi.testi(),
              QStringList{QStringLiteral("Non sono state trovate scadenze con i criteri impostati nell'interrogazione corrente")});
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM EDITASCA")).toInt(), 0);
}

} // namespace
