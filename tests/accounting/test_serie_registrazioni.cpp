// A posting run's entries written in series on a real company database:
// each entry kept or undone together with the caller's changes that go with
// it, whatever another user can see (what survives the program being
// killed) always holding both or neither, and two users numbering on one
// date in series at once.

#include "SerieRegistrazioni.h"
#include "SessioneContabile.h"

#include "ArchivioTemporaneo.h"
#include "Errore.h"

#include <DbError.h>
#include <Istruzione.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using test::ArchivioDitta;
using test::Incasso;
using test::SessioneContabile;

const QDate kGiorno(2024, 3, 15);

class Serie : public ::testing::Test {
protected:
    void SetUp() override {
        test::PianoDeiConti(archivio);
        // The caller's change that goes with each entry: a row naming it.
        archivio.esegui(QStringLiteral("CREATE TABLE MARCHE_PROVA (REGISTRAZIONE INTEGER NOT NULL)"));
    }

    // The change of one entry, on the series' transaction.
    static void marca(SessioneContabile &s, int codice) {
        db::Istruzione(QStringLiteral("INSERT INTO MARCHE_PROVA (REGISTRAZIONE) VALUES (?)"), {codice})
            .esegui(s.ditta(), s.principale());
    }

    // What another attachment sees: the committed entries and changes, as
    // ascending codes.
    std::vector<int> codici(const char *colonna, const char *tabella) {
        const QString elenco = archivio.testo(
            QStringLiteral("SELECT COALESCE(LIST(%1), '') FROM %2").arg(QLatin1String(colonna), QLatin1String(tabella)));
        std::vector<int> c;
        for (const QString &v : elenco.split(QLatin1Char(','), Qt::SkipEmptyParts)) c.push_back(v.toInt());
        std::sort(c.begin(), c.end());
        return c;
    }
    std::vector<int> registrazioni() { return codici("CODICEINTERNO", "PNOTA"); }
    std::vector<int> marche() { return codici("REGISTRAZIONE", "MARCHE_PROVA"); }

    ArchivioDitta archivio;
};

// Committed every three entries: at every moment another user sees as many
// entries as changes, the same codes, and exactly the committed ones.
TEST_F(Serie, AnotherUserSeesEveryEntryWithItsChangeOrNeither) {
    SessioneContabile s(archivio.cartella());
    std::vector<int> scritte;
    {
        TSerieRegistrazioni serie(s.principale(), *s.dm, 3);
        for (int i = 1; i <= 8; ++i) {
            TRegistrazione r = Incasso(kGiorno, 100 * i);
            serie.Scrivi(r, [&](int codice) { marca(s, codice); });
            scritte.push_back(r.PNota.CODICEINTERNO);
            EXPECT_EQ(r.PNota.NREGISTRAZIONE, i) << "numbers follow the uncommitted ones";
            const std::vector<int> visibili = registrazioni();
            EXPECT_EQ(visibili.size(), static_cast<size_t>(i / 3 * 3)) << "after entry " << i;
            EXPECT_EQ(marche(), visibili) << "after entry " << i;
            EXPECT_EQ(serie.Confermate(), visibili);
        }
        // Ended without Conferma, as a program killed: the last two go,
        // each with its change.
    }
    EXPECT_EQ(registrazioni(), std::vector<int>(scritte.begin(), scritte.begin() + 6));
    EXPECT_EQ(marche(), registrazioni());
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTAMOV")).toInt(), 12);

    // The next run numbers after the committed ones, with no gap.
    TSerieRegistrazioni serie(s.principale(), *s.dm);
    TRegistrazione r = Incasso(kGiorno, 900);
    serie.Scrivi(r, [&](int codice) { marca(s, codice); });
    serie.Conferma();
    EXPECT_EQ(r.PNota.NREGISTRAZIONE, 7);
    EXPECT_EQ(registrazioni().size(), 7u);
    EXPECT_EQ(marche(), registrazioni());
}

// The fifth entry fails, in the writer or in the caller's change: it is
// undone with its change, the four before it are committed with theirs,
// and the series goes on numbering from them.
TEST_F(Serie, AFailedEntryIsUndoneAloneAndTheOnesBeforeItAreCommitted) {
    enum class Guasto { EntryRefused, ChangeFails };
    for (const Guasto guasto : {Guasto::EntryRefused, Guasto::ChangeFails}) {
        SCOPED_TRACE(guasto == Guasto::EntryRefused ? "entry refused" : "change fails");
        archivio.esegui(QStringLiteral("DELETE FROM PNOTAMOV"));
        archivio.esegui(QStringLiteral("DELETE FROM PNOTA"));
        archivio.esegui(QStringLiteral("DELETE FROM MARCHE_PROVA"));
        SessioneContabile s(archivio.cartella());
        TSerieRegistrazioni serie(s.principale(), *s.dm, 100);
        std::vector<int> scritte;
        for (int i = 1; i <= 4; ++i) {
            TRegistrazione r = Incasso(kGiorno, 100 * i);
            serie.Scrivi(r, [&](int codice) { marca(s, codice); });
            scritte.push_back(r.PNota.CODICEINTERNO);
        }
        EXPECT_TRUE(registrazioni().empty()) << "nothing committed before the fifth";

        TRegistrazione quinta = Incasso(kGiorno, 500);
        if (guasto == Guasto::EntryRefused) quinta.Movimenti.back().IMPORTOTOTALE = Centesimi(499);
        bool fallita = false;
        try {
            serie.Scrivi(quinta, [&](int codice) {
                marca(s, codice);
                if (guasto == Guasto::ChangeFails)
                    db::Istruzione(QStringLiteral("INSERT INTO MARCHE_PROVA (REGISTRAZIONE) VALUES (NULL)"))
                        .esegui(s.ditta(), s.principale());
            });
        } catch (const Errore &) {
            fallita = guasto == Guasto::EntryRefused;
        } catch (const db::DbError &) {
            fallita = guasto == Guasto::ChangeFails;
        }
        EXPECT_TRUE(fallita);
        EXPECT_EQ(quinta.PNota.CODICEINTERNO, 0) << "the record is left as it was given";
        EXPECT_EQ(quinta.PNota.NREGISTRAZIONE, 0);
        EXPECT_EQ(registrazioni(), scritte);
        EXPECT_EQ(marche(), scritte) << "the fifth change is undone, the others kept";
        EXPECT_EQ(serie.Confermate(), scritte);

        TRegistrazione sesta = Incasso(kGiorno, 600);
        serie.Scrivi(sesta, [&](int codice) { marca(s, codice); });
        serie.Conferma();
        EXPECT_EQ(sesta.PNota.NREGISTRAZIONE, 5) << "the failed entry's number is not skipped";
        EXPECT_EQ(registrazioni().size(), 5u);
        EXPECT_EQ(marche(), registrazioni());
    }
}

// Two windows post in series on the same date at once, each holding a few
// uncommitted numbers at a time: every entry gets its own number, none is
// skipped.
TEST_F(Serie, TwoUsersPostingInSeriesOnTheSameDateNeverShareOrSkipANumber) {
    constexpr int kPerUtente = 30;
    const auto errori = test::DueUtenti(archivio.cartella(), [&](SessioneContabile &s, const auto &insieme) {
        TSerieRegistrazioni serie(s.principale(), *s.dm, 4);
        insieme();
        for (int i = 0; i < kPerUtente; ++i) {
            TRegistrazione r = Incasso(kGiorno, 100 + i);
            serie.Scrivi(r, [&](int codice) { marca(s, codice); });
        }
        serie.Conferma();
    });
    EXPECT_TRUE(errori[0].isEmpty()) << errori[0].toStdString();
    EXPECT_TRUE(errori[1].isEmpty()) << errori[1].toStdString();
    EXPECT_EQ(registrazioni().size(), static_cast<size_t>(2 * kPerUtente));
    EXPECT_EQ(marche(), registrazioni());
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(DISTINCT NREGISTRAZIONE) FROM PNOTA WHERE DATAREGISTRAZIONE=?"),
                              {kGiorno})
                  .toInt(),
              2 * kPerUtente);
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT MAX(NREGISTRAZIONE) FROM PNOTA")).toInt(), 2 * kPerUtente);
}

} // namespace
