// quiral storicizza, run as an office script runs it: the snapshot is
// taken, its ID is the last line, and what the title prompt refuses ends
// the command with 1.

#include "Quiral.h"
#include "RateSessione.h"

#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;

// Each test gets its own company archive, filled by SetUp, and runs the command as a separate
// program against that archive's folder. The assertions then check the exit code, the standard
// output and error, and the rows that were written.
class ComandoStoricizza : public ::testing::Test {
protected:
    ArchivioDitta archivio;

    // The test's own attachment is closed first: an embedded database opens
    // in one process only.
    test::EsitoComando esegui(QStringList argomenti) {
        // The assertions that follow a command read the database again through this same object.
        // Leaving the test's attachment open would keep the command's process from opening the
        // database at all.
        archivio.chiudi();
        // The installation folder is appended after the caller's arguments, and "storicizza" is
        // put before them. Every run therefore targets this fixture's archive, whatever the case
        // passes.
        argomenti << QStringLiteral("--installazione") << archivio.cartella();
        return test::eseguiQuiral(QStringList{QStringLiteral("storicizza")} + argomenti);
    }

    void SetUp() override {
        // Installments are created for C1 and C2 on the customer side and for F1 on the supplier
        // side. Definition 4 is stored with an acute accent, "Dell´Orto". Definition 5 is
        // restricted to C3, which has no installment, so snapshotting it finds nothing. Definition
        // 6 is on the supplier side, which is why it is reached with --tipo 1.
        test::rataCompleta(archivio, true, 2, QDate(2024, 3, 2), QStringLiteral("C1"));
        test::rataCompleta(archivio, true, 1, QDate(2024, 3, 9), QStringLiteral("C2"));
        test::rataCompleta(archivio, false, 3, QDate(2024, 3, 9), QStringLiteral("F1"));
        test::definizione(archivio, true, 4, QStringLiteral("Dell´Orto"));
        test::definizione(archivio, true, 5, QStringLiteral("Nessuna"), {{QStringLiteral("CODICECLIFOR"), QStringLiteral("C3")}});
        test::definizione(archivio, false, 6, QStringLiteral("Fornitori"));
    }
};

// The customer snapshot is numbered 1 and the supplier snapshot that follows is numbered 2, so the
// numbering continues across the two sides.
TEST_F(ComandoStoricizza, StampaLIdDellaNuovaStoricizzazione) {
    // The title is typed with a plain apostrophe, yet it finds definition 4, whose title is stored
    // with the acute accent.
    const test::EsitoComando perTitolo = esegui({QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--titolo"),
                                    QStringLiteral("Dell'Orto")});
    ASSERT_EQ(perTitolo.codice, 0) << perTitolo.errori.toStdString();
    // A message line comes first and the new ID is the last line, which is the line a script
    // reads.
    EXPECT_EQ(perTitolo.righe(), (QStringList{QStringLiteral("Storicizzazione effettuata"), QStringLiteral("1")}));
    const test::EsitoComando fornitori = esegui({QStringLiteral("--tipo"), QStringLiteral("1"), QStringLiteral("--id"), QStringLiteral("6"),
                                    QStringLiteral("--titolo-storico"), QStringLiteral("Marzo fornitori")});
    ASSERT_EQ(fornitori.codice, 0) << fornitori.errori.toStdString();
    EXPECT_EQ(fornitori.righe().last(), QStringLiteral("2"));

    // The title of the interrogation by default, apostrophe and all.
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT ID || ';' || TITOLO FROM STOSCACLIT")),
              QStringList{QStringLiteral("1;Dell´Orto")});
    // Installment 2 is due 2 March and installment 1 is due 9 March. The frozen rows are therefore
    // numbered in due-date order, so code 2 becomes row 1 and code 1 becomes row 2.
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT CODICEINTERNO || ':' || NRIGA FROM STOSCACLIR ORDER BY NRIGA")),
              (QStringList{QStringLiteral("2:1"), QStringLiteral("1:2")}));
    // --titolo-storico replaces the default title, which would otherwise be the interrogation's
    // own title.
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT TITOLO FROM STOSCAFORT WHERE ID=2")),
              QStringList{QStringLiteral("Marzo fornitori")});
}

// Each refusal must exit with 1, print its message on the error stream, leave the standard output
// empty and write no snapshot.
TEST_F(ComandoStoricizza, RifiutiEsconoConUno) {
    const struct {
        QStringList argomenti;
        QString messaggio;
    } casi[] = {
        {{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--titolo"), QStringLiteral("Manca")},
         QStringLiteral("L'interrogazione con titolo \"Manca\" non esiste tra quelle delle scadenze clienti")},
        {{QStringLiteral("--tipo"), QStringLiteral("1"), QStringLiteral("--id"), QStringLiteral("4")},
         QStringLiteral("L'interrogazione con ID 4 non esiste tra quelle delle scadenze fornitori")},
        {{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("5")},
         QStringLiteral("Non sono state trovate scadenze con i criteri impostati nell'interrogazione corrente")},
        {{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("4"),
          QStringLiteral("--titolo-storico"), QString(41, QLatin1Char('x'))},
         QStringLiteral("Attenzione: il titolo inserito è troppo lungo (max 40 car.)")},
        {{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("4"),
          QStringLiteral("--titolo-storico"), QStringLiteral(" ")},
         QStringLiteral("Attenzione: è necessario inserire un titolo")},
        // A line break would forge a line of the lists printed for scripts.
        {{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("4"),
          QStringLiteral("--titolo-storico"), QStringLiteral("x\n99;FALSO")},
         QStringLiteral("Attenzione: il titolo inserito contiene un carattere di controllo (U+000A)")},
        {{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("4"),
          QStringLiteral("--titolo-storico"), QStringLiteral("x\x1b[31m")},
         QStringLiteral("Attenzione: il titolo inserito contiene un carattere di controllo (U+001B)")},
        {{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("4"),
          QStringLiteral("--titolo-storico"), QStringLiteral("Neve \u2744")},
         QStringLiteral("Attenzione: il titolo inserito contiene il carattere \"\u2744\" (U+2744), che l'archivio non "
                        "può memorizzare")},
        {{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("4"),
          QStringLiteral("--titolo-storico"), QString(10000, QLatin1Char('x'))},
         QStringLiteral("Attenzione: il titolo inserito è troppo lungo (max 40 car.)")},
        // Titles no interrogation can have, told before the database is asked.
        {{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--titolo"), QStringLiteral("Neve \u2744")},
         QStringLiteral("Attenzione: il titolo (--titolo) contiene il carattere \"\u2744\" (U+2744), che l'archivio "
                        "non può memorizzare")},
        {{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--titolo"), QString(10000, QLatin1Char('x'))},
         QStringLiteral("Attenzione: il titolo (--titolo) è più lungo di 40 caratteri")},
    };
    for (const auto &c : casi) {
        const test::EsitoComando e = esegui(c.argomenti);
        // The arguments are cut to 200 characters so that the 10000-character cases still give a
        // readable failure note.
        EXPECT_EQ(e.codice, 1) << c.argomenti.join(QLatin1Char(' ')).left(200).toStdString();
        EXPECT_TRUE(e.errori.contains(c.messaggio)) << e.errori.left(300).toStdString();
        // Over-long titles and characters the archive cannot store must be refused by the
        // command's own messages. They must not reach the database and come back as its conversion
        // or length errors.
        EXPECT_FALSE(e.errori.contains(QStringLiteral("Cannot transliterate")) ||
                     e.errori.contains(QStringLiteral("expected length")));
        // An empty standard output means a script can never take a stray line as the ID of a
        // snapshot.
        EXPECT_TRUE(e.uscita.isEmpty()) << e.uscita.toStdString();
    }
    // None of the refused cases left a header row behind.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM STOSCACLIT")).toInt(), 0);
    // The same title twice on one side.
    ASSERT_EQ(esegui({QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("4")}).codice, 0);
    // Without --titolo-storico, the second run reuses the interrogation's title, which the first
    // run has already taken on the customer side.
    const test::EsitoComando doppio = esegui({QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("4")});
    EXPECT_EQ(doppio.codice, 1);
    EXPECT_TRUE(doppio.errori.contains(QStringLiteral("Attenzione: il titolo inserito è già stato usato")));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM STOSCACLIT")).toInt(), 1);

    // An unknown side, a missing --id or --titolo, and an option the command line does not accept
    // all exit with 2. That keeps usage errors apart from the refusals, which exit with 1.
    for (const QStringList &sbagliati :
         {QStringList{QStringLiteral("--tipo"), QStringLiteral("2"), QStringLiteral("--id"), QStringLiteral("4")},
          QStringList{QStringLiteral("--tipo"), QStringLiteral("0")},
          QStringList{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("4"),
                      QStringLiteral("--storico")}})
        EXPECT_EQ(esegui(sbagliati).codice, 2) << sbagliati.join(QLatin1Char(' ')).toStdString();
}

} // namespace
