// The export window's work without widgets: the preview of an editing
// session's batch, the proposed name, the file written whole and the bills
// marked only once it is in place.

#include "ArchivioRiba.h"
#include "Sessione.h"
#include "DMQuiralF.h"
#include "DatiRiba.h"
#include "ExpRibaDati.h"
#include "StampaQt.h"
#include "TabX.h"

#include <Connection.h>
#include <Statement.h>
#include <Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Session code of the batch under test; it must match the 77 written literally in the SQL of the
// marks-failure test, and the rows seeded under the next code check that marks stay inside this
// session.
constexpr qint64 kSessione = 77;
// Date handed to CaricaScadenze and NomeFileProposto; 2024-01-31 gives the "240131" part of the
// proposed name AC240131.TXT.
const QDate kOggi(2024, 1, 31);

// An unreadable or missing file yields an empty array, so a content comparison fails cleanly
// instead of aborting the test.
QByteArray leggi(const QString &percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExpRibaDati : public ::testing::Test {
protected:
    test::ArchivioDitta archivio;
    QTemporaryDir cartella;
    std::unique_ptr<test::Sessione> s;

    // Rows 10 and 11 make the two receipts (1234.56 + 100.00 = 1334.56); row 11 carries a 4-digit
    // ABI to check the zero padding, and row 12, seeded with 11 as its last argument, adds neither
    // a receipt nor its amount and stays unmarked.
    void SetUp() override {
        test::preparaDittaRiba(archivio);
        test::rigaSessione(archivio, kSessione, 10, 1, QStringLiteral("C1"), QStringLiteral("1234.56"));
        test::rigaSessione(archivio, kSessione, 11, 2, QStringLiteral("C2"), QStringLiteral("100.00"), QStringLiteral("3069"));
        test::rigaSessione(archivio, kSessione, 12, 3, QStringLiteral("C2"), QStringLiteral("50.00"), QStringLiteral("03069"), 11);
        test::rigaSessione(archivio, kSessione + 1, 10, 1, QStringLiteral("C1"), QStringLiteral("1.00"));
        s = std::make_unique<test::Sessione>(archivio.cartella());
    }

    // Loads bank 7, which preparaDittaRiba is expected to create since the optional is
    // dereferenced unchecked, together with the session's receipts, so every test starts from the
    // same loaded batch.
    TExpRibaDati preparato() {
        TExpRibaDati d(*s->dm);
        d.CaricaScadenze(kSessione, *riba::LeggiBancaRiba(*s->dm, 7),
                         riba::LeggiRicevuteRiba(s->sessione->IBDatabase1, kSessione, false), kOggi);
        return d;
    }

    // Yields "code:flag" pairs ordered by CODICEINTERNO, e.g. "10:1 11:1 12:0", for one session's
    // EDITASCA rows.
    QString emesse(qint64 sessione = kSessione) {
        return archivio.testo(QStringLiteral("SELECT LIST(CODICEINTERNO || ':' || EMESSARICHIESTAPAGAMENTO, ' ') FROM "
                                             "(SELECT * FROM EDITASCA WHERE CODICESESSIONE=? ORDER BY CODICEINTERNO)"),
                              {sessione});
    }
};

} // namespace

TEST_F(ExpRibaDati, WritesThePreviewAndMarksTheBatchOnlyAfterwards) {
    TExpRibaDati d = preparato();
    // One header, one trailer and seven records per receipt: 2 + 2 * 7 = 16 lines.
    ASSERT_EQ(d.Anteprima().size(), 2 + 2 * 7);
    EXPECT_EQ(d.Ricevute(), 2);
    EXPECT_EQ(d.Totale(), Centesimi(133456));
    EXPECT_EQ(d.Anteprima().last().mid(52, 15), QStringLiteral("000000000133456"));
    // Index 1 + 7 is the first record of the second receipt; its debtor ABI "3069" appears as
    // "03069".
    EXPECT_EQ(d.Anteprima()[1 + 7].mid(69, 5), QStringLiteral("03069")); // the second bill's ABI with its zero

    const QString file = cartella.filePath(QStringLiteral("AC240131.TXT"));
    const auto esito = d.Esporta(file, true, s->messaggi);
    EXPECT_TRUE(esito.scritto);
    EXPECT_TRUE(esito.segnate);
    EXPECT_EQ(s->messaggi.testi(), QStringList{QStringLiteral("Esportazione file terminata")});
    // The file must be exactly the preview lines, each ended by CRLF, encoded as Latin-1.
    EXPECT_EQ(leggi(file), (d.Anteprima().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    // The bills are marked; the member of the grouping and the other
    // session are not.
    EXPECT_EQ(emesse(), QStringLiteral("10:1 11:1 12:0"));
    EXPECT_EQ(emesse(kSessione + 1), QStringLiteral("10:0"));
}

TEST_F(ExpRibaDati, RefusesAndAsksBeforeWriting) {
    TExpRibaDati vuoto(*s->dm);
    // A TExpRibaDati never given CaricaScadenze has nothing to write and refuses at once.
    EXPECT_FALSE(vuoto.Esporta(cartella.filePath(QStringLiteral("X.TXT")), true, s->messaggi).scritto);
    EXPECT_EQ(s->messaggi.testi(), QStringList{QStringLiteral("Nessun dato da esportare")});

    TExpRibaDati d = preparato();
    // A missing folder, an empty path and a path naming a directory all get the same refusal.
    for (const QString &percorso : {cartella.filePath(QStringLiteral("manca/X.TXT")), QString(), cartella.path()}) {
        s->messaggi.svuota();
        EXPECT_FALSE(d.Esporta(percorso, true, s->messaggi).scritto);
        EXPECT_EQ(s->messaggi.testi(), QStringList{QStringLiteral("Il percorso impostato non esiste")});
    }

    // An existing file stays as it was unless the user says to overwrite it.
    const QString file = cartella.filePath(QStringLiteral("R.TXT"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio");
    }

    // A pipe or a link at the path is neither written through nor
    // replaced, and the user is not even asked.
    const QString pipe = cartella.filePath(QStringLiteral("PIPE.TXT"));
    const QString link = cartella.filePath(QStringLiteral("LINK.TXT"));
    // mkfifo makes a named pipe, so this test needs a POSIX system.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    ASSERT_TRUE(QFile::link(file, link));
    for (const QString &percorso : {pipe, link}) {
        s->messaggi.svuota();
        EXPECT_FALSE(d.Esporta(percorso, true, s->messaggi).scritto);
        EXPECT_EQ(s->messaggi.testi(),
                  QStringList{QStringLiteral("Il percorso \"%1\" esiste e non è un file normale: non viene sostituito").arg(percorso)});
    }
    // Afterwards the link is still a link, the pipe never became a regular file and the link's
    // target keeps its old content.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    EXPECT_EQ(leggi(file), QByteArray("vecchio"));
    QFile::remove(pipe);
    QFile::remove(link);
    s->messaggi.svuota();
    // The overwrite question is answered no, so the existing file and every mark stay as they
    // were.
    s->messaggi.rispondi(false);
    EXPECT_FALSE(d.Esporta(file, true, s->messaggi).scritto);
    EXPECT_EQ(s->messaggi.testi(),
              QStringList{QStringLiteral("Attenzione: il file di destinazione è già esistente.\rSovrascrivere il file?")});
    EXPECT_EQ(leggi(file), QByteArray("vecchio"));
    EXPECT_EQ(emesse(), QStringLiteral("10:0 11:0 12:0"));

    s->messaggi.svuota();
    s->messaggi.rispondi(true);
    // Passing false for marking writes the file but sets no mark.
    const auto esito = d.Esporta(file, false, s->messaggi);
    EXPECT_TRUE(esito.scritto);
    EXPECT_FALSE(esito.segnate);
    // 16 records of 120 characters plus CRLF each, 122 bytes, so the old content is fully
    // replaced.
    EXPECT_EQ(leggi(file).size(), 16 * 122);
    EXPECT_EQ(emesse(), QStringLiteral("10:0 11:0 12:0"));
}

// Whatever fails, no bill is marked for a file that is not there, and a
// failure of the marks leaves none of them.
TEST_F(ExpRibaDati, LeavesNoMarkWhenTheFileOrTheMarksFail) {
    TExpRibaDati d = preparato();
    // A 300-character file name cannot be created, so the write itself fails.
    const QString troppoLungo = cartella.filePath(QString(300, QLatin1Char('n')) + QStringLiteral(".TXT"));
    EXPECT_FALSE(d.Esporta(troppoLungo, true, s->messaggi).scritto);
    ASSERT_EQ(s->messaggi.voci().size(), 1u);
    EXPECT_EQ(s->messaggi.voci().front().tipo, MessaggiRegistrati::Tipo::Errore);
    EXPECT_TRUE(s->messaggi.voci().front().testo.startsWith(QStringLiteral("Impossibile scrivere il file")));
    EXPECT_EQ(emesse(), QStringLiteral("10:0 11:0 12:0"));
    // The failed write leaves nothing behind in the folder, not even a hidden or partial file.
    EXPECT_TRUE(QDir(cartella.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // Another transaction holds the second bill's row: the file is written,
    // the marks fail as a whole.
    db::Connection &altro = archivio.ditta();
    // With no-wait concurrency the conflicting update fails at once instead of blocking the test.
    db::Transaction tr(altro, db::kMascheraConcurrencyNoWait);
    tr.start();
    // This lock on row 11 makes the export's marking update conflict; row 10, though free, must
    // end up unmarked as well.
    db::Statement(altro, tr, QStringLiteral("UPDATE EDITASCA SET NOTE='altrui' WHERE CODICESESSIONE=77 AND CODICEINTERNO=11"))
        .execute();
    s->messaggi.svuota();
    const QString file = cartella.filePath(QStringLiteral("R.TXT"));
    const auto esito = d.Esporta(file, true, s->messaggi);
    EXPECT_TRUE(esito.scritto);
    EXPECT_FALSE(esito.segnate);
    // The error comes first and the completion message still follows, since the file itself was
    // written.
    ASSERT_EQ(s->messaggi.voci().size(), 2u);
    EXPECT_EQ(s->messaggi.voci()[0].tipo, MessaggiRegistrati::Tipo::Errore);
    EXPECT_TRUE(s->messaggi.voci()[0].testo.startsWith(
        QStringLiteral("Errore interno durante il settaggio di \"emessa richiesta pagamento\":\r")));
    EXPECT_EQ(s->messaggi.voci()[1].testo, QStringLiteral("Esportazione file terminata"));
    EXPECT_EQ(leggi(file).size(), 16 * 122);
    // The lock is released before the check, so the zero flags show the marks were rolled back as
    // a whole, not merely blocked.
    tr.rollback();
    EXPECT_EQ(emesse(), QStringLiteral("10:0 11:0 12:0"));
}

TEST_F(ExpRibaDati, ProposesANameInTheRememberedFolder) {
    TExpRibaDati d(*s->dm);
    const QString cartellaDitta = QFileInfo(archivio.percorsoDitta()).absolutePath();
    // With no remembered folder the name is proposed in the folder of the company database.
    EXPECT_EQ(d.NomeFileProposto(kOggi), cartellaDitta + QStringLiteral("/AC240131.TXT"));

    // Only the folder of the given path is remembered under PercorsoExportRIBA, not the file name.
    d.SalvaPercorso(cartella.filePath(QStringLiteral("R.TXT")));
    EXPECT_EQ(s->sessione->ValoreTabX(QStringLiteral("PercorsoExportRIBA")), cartella.path());
    EXPECT_EQ(d.NomeFileProposto(QDate(2025, 12, 1)), cartella.path() + QStringLiteral("/AC251201.TXT"));

    // A remembered folder that is gone, and a name with a slash.
    s->sessione->SettaValoreTabX(QStringLiteral("PercorsoExportRIBA"), cartella.filePath(QStringLiteral("sparita")));
    s->sessione->SettaValoreTabX(QStringLiteral("FTE_RagSocCedente"), QStringLiteral("A/B SNC"));
    // A remembered folder that no longer exists falls back to the company folder, and a slash in
    // FTE_RagSocCedente becomes an underscore in the prefix ("A/B SNC" gives "A_").
    EXPECT_EQ(d.NomeFileProposto(kOggi), cartellaDitta + QStringLiteral("/A_240131.TXT"));
}
