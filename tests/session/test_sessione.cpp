// Session context, database opener and parameter store on real databases.

#include "DMQuiralF.h"
#include "FileIni.h"
#include "Installazione.h"
#include "Messaggi.h"
#include "TabX.h"

#include <DbError.h>
#include <Schema.h>

#include <Statement.h>
#include <Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Session messages separate lines with "\r\n".
const QString kAvvisoArchivio = QStringLiteral("Attenzione: l'archivio non è stato trovato.\r\nImpossibile procedere");

// An installation as the installation builder makes it, and the messages of
// the sessions opened on it.
class Sessione : public ::testing::Test {
protected:
    // A session of a user, as a window has it.
    std::unique_ptr<TTabXForm> sessione(int utente = 1) { return installazione.sessione(messaggi, utente); }

    test::Installazione installazione;
    MessaggiRegistrati messaggi;
};

TEST_F(Sessione, SessionReadsUserCompanyAndValuesAndConnects) {
    auto s = sessione(2);
    EXPECT_EQ(s->GetNomeUser(), QStringLiteral("Contabilità"));
    EXPECT_EQ(s->GetDitta(), QStringLiteral("ROSSI SRL"));
    // The company database must be open before the data module is built; a data module without it
    // throws.
    ASSERT_TRUE(s->ApriArchivio());
    TDataModuleQuiralF dm(*s, messaggi);
    EXPECT_EQ(s->GetV(QStringLiteral("Archivio")), installazione.archivio());
    // BinDir and TabTempDir are absolute and end with '/'.
    EXPECT_EQ(s->GetV(QStringLiteral("BinDir")), QDir(installazione.cartella()).absolutePath() + QLatin1Char('/'));
    EXPECT_EQ(s->GetV(QStringLiteral("TabTempDir")), QDir(installazione.cartella()).absolutePath() + QStringLiteral("/tmp/"));
    EXPECT_EQ(dm.CodiceProgetto, 520);
    EXPECT_EQ(dm.Situazione(1), 1);
    EXPECT_EQ(dm.Situazione(48), 48);
    // Building the data module leaves this transaction active.
    EXPECT_TRUE(dm.TransactionLockFrasiSegnalazScad.active());
    EXPECT_TRUE(messaggi.voci().empty()) << messaggi.testi().join(QLatin1Char('|')).toStdString();
}

// Two sessions in a row on the same users database. The second finds TABSCRIPT already there, so
// it does not fail and does not add columns.
TEST_F(Sessione, SessionCreatesTabscriptOnce) {
    for (int volta = 0; volta < 2; ++volta) {
        auto s = sessione();
        db::Transaction tr(s->IBDatabaseUser);
        // Counts TABSCRIPT's columns in the system table, so this also checks that the table was
        // made in full.
        db::Statement q(s->IBDatabaseUser, tr,
                        QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='TABSCRIPT'"));
        q.execute();
        ASSERT_TRUE(q.fetch());
        // Nine columns both times.
        EXPECT_EQ(q.intero(0), 9);
    }
    EXPECT_TRUE(messaggi.voci().empty());
}

TEST_F(Sessione, MissingArchiveWarnsAndNeverCreatesTheFile) {
    auto s = sessione();
    const QString mancante = installazione.cartella() + QStringLiteral("/altrove/archivio.fdb");
    // The archive parameter now points to a path that does not exist.
    s->ScriviParametroMerivo(s->Ditta, QStringLiteral("Archivio"), mancante);
    // The open fails with the archive warning and creates no file there.
    EXPECT_FALSE(s->ApriArchivio());
    EXPECT_FALSE(s->IBDatabase1.connected());
    EXPECT_EQ(messaggi.testi(), QStringList{kAvvisoArchivio});
    EXPECT_FALSE(QFile::exists(mancante));
    // A data module needs the company database open.
    EXPECT_THROW(TDataModuleQuiralF(*s, messaggi), db::DbError);
}

TEST_F(Sessione, UnknownUserAndUserWithoutCompanyReadNoParameters) {
    {
        // User 99 does not exist, so no name, company or parameter is read.
        auto s = sessione(99);
        EXPECT_TRUE(s->GetNomeUser().isEmpty());
        EXPECT_TRUE(s->GetDitta().isEmpty());
        EXPECT_TRUE(s->CaricaParametro(QStringLiteral("Archivio")).isEmpty());
        // The user is told that there is no such user, not that the
        // archive is missing.
        EXPECT_FALSE(s->ApriArchivio());
        // The user's absence is reported instead of the archive warning.
        EXPECT_EQ(messaggi.testi(),
                  QStringList{QStringLiteral("Attenzione: l'utente \"99\" non esiste.\r\nImpossibile procedere")});
        // Cleared so that the next block's messages are checked on their own.
        messaggi.svuota();
    }
    {
        // Clears user 1's company and commits, so the next session reads the change.
        auto s = sessione(1);
        db::Statement q(s->IBDatabaseUser, s->TransazioneUser, QStringLiteral("UPDATE UTENTI SET DITTA=NULL WHERE CODICE=1"));
        q.execute();
        s->TransazioneUser.commit();
    }
    auto s = sessione(1);
    EXPECT_EQ(s->GetNomeUser(), QStringLiteral("Amministratore"));
    EXPECT_TRUE(s->GetDitta().isEmpty());
    // The user exists but has no company, so the archive cannot be found.
    EXPECT_FALSE(s->ApriArchivio());
    EXPECT_EQ(messaggi.testi(), QStringList{kAvvisoArchivio});
}

TEST_F(Sessione, SessionValuesInsertUpdatesByTypeNameAndUser) {
    auto s = sessione();
    // Two writes with the same type, name and user: the second updates the first row rather than
    // adding one.
    s->Inserisci(QStringLiteral("SFT"), QStringLiteral("X"), QStringLiteral("1"), {}, {}, {}, {}, QStringLiteral("a"), {});
    s->Inserisci(QStringLiteral("SFT"), QStringLiteral("X"), QStringLiteral("1"), {}, {}, {}, QStringLiteral("31/12/2024"),
                 QStringLiteral("b"), QStringLiteral("7"));
    EXPECT_EQ(s->GetV(QStringLiteral("X")), QStringLiteral("b"));
    // An unknown name reads as an empty string.
    EXPECT_TRUE(s->GetV(QStringLiteral("Y")).isEmpty());
}

// ---- Company parameters -------------------------------------------------

TEST_F(Sessione, CompanyParametersRoundTripWithTheApostropheAsTheAccent) {
    auto s = sessione();
    ASSERT_TRUE(s->ApriArchivio());
    struct Caso {
        QString scritto, letto;
    };
    // The apostrophe is stored as ´ and read back that way, even inside text shaped like SQL. A
    // null value reads back as null.
    const Caso casi[] = {
        {QStringLiteral("Dell'Acqua"), QStringLiteral("Dell´Acqua")},
        {QStringLiteral("Senza apici"), QStringLiteral("Senza apici")},
        {QStringLiteral("'; DROP TABLE TABX; --"), QStringLiteral("´; DROP TABLE TABX; --")},
        {QString(), QString()},
    };
    // n numbers the names Prova0 to Prova3, so the null case is Prova3, which is queried below.
    int n = 0;
    for (const Caso &c : casi) {
        const QString nome = QStringLiteral("Prova%1").arg(n++);
        EXPECT_TRUE(s->SettaValoreTabX(nome, c.scritto));
        EXPECT_EQ(s->ValoreTabX(nome), c.letto) << nome.toStdString();
    }
    // An empty value for a new name is stored as NULL; an update stores ''.
    db::Statement q(s->IBDatabase1, s->IBTransaction1, QStringLiteral("SELECT TESTO FROM TABX WHERE NOME='Prova3'"));
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_TRUE(q.isNull(0));
    // The statement is closed so it can be executed again after the update.
    q.close();
    // The same null value written over an existing row stores '' instead of NULL.
    EXPECT_TRUE(s->SettaValoreTabX(QStringLiteral("Prova3"), QString()));
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_FALSE(q.isNull(0));
    // '' and NULL both read back as an empty string through ValoreTabX.
    EXPECT_EQ(s->ValoreTabX(QStringLiteral("Prova3")), QString());
}

TEST_F(Sessione, CompanyWideWriteAlsoUpdatesPerUserRows) {
    auto s = sessione();
    ASSERT_TRUE(s->ApriArchivio());
    // true makes the write and read per user.
    EXPECT_TRUE(s->SettaValoreTabX(QStringLiteral("Opzione"), QStringLiteral("utente"), true));
    EXPECT_EQ(s->ValoreTabX(QStringLiteral("Opzione"), true), QStringLiteral("utente"));
    // A company-wide write also overwrites the user's row.
    EXPECT_TRUE(s->SettaValoreTabX(QStringLiteral("Opzione"), QStringLiteral("ditta")));
    EXPECT_EQ(s->ValoreTabX(QStringLiteral("Opzione"), true), QStringLiteral("ditta"));
    // The per-user read of another user finds nothing.
    auto altro = sessione(2);
    ASSERT_TRUE(altro->ApriArchivio());
    // User 2 has no per-user row for this name.
    EXPECT_EQ(altro->ValoreTabX(QStringLiteral("Opzione"), true), QString());
}

TEST_F(Sessione, UserCheckGenSeedsAUserRowFromTheCompanyValue) {
    auto s = sessione();
    ASSERT_TRUE(s->ApriArchivio());
    // A name with no company value gives an empty string.
    EXPECT_EQ(s->ValoreTabXUserCheckGen(QStringLiteral("Assente")), QString());
    // No per-user row with a value appears from that read.
    EXPECT_EQ(s->ValoreTabX(QStringLiteral("Assente"), true), QString());
    EXPECT_EQ(s->ValoreTabXUserCheckGen(QStringLiteral("Assente")), QString());

    // The company-wide write also wrote per-user rows, which the DELETE below removes so that only
    // the company row is left.
    EXPECT_TRUE(s->SettaValoreTabX(QStringLiteral("AppInvioMail"), QStringLiteral("Outlook")));
    {
        // Only the company row exists: clear the per-user rows the write touched.
        db::Statement q(s->IBDatabase1, s->IBTransaction1, QStringLiteral("DELETE FROM TABX WHERE UTENTE IS NOT NULL"));
        q.execute();
    }
    // With only the company row present, its value seeds this user's row.
    EXPECT_EQ(s->ValoreTabXUserCheckGen(QStringLiteral("AppInvioMail")), QStringLiteral("Outlook"));
    // The per-user read now finds the seeded row.
    EXPECT_EQ(s->ValoreTabX(QStringLiteral("AppInvioMail"), true), QStringLiteral("Outlook"));
    // Later company changes no longer reach the seeded user... unless written
    // company-wide, which updates every row of the name.
    {
        // Only the company row is changed, not through SettaValoreTabX.
        db::Statement q(s->IBDatabase1, s->IBTransaction1,
                        QStringLiteral("UPDATE TABX SET TESTO='Thunderbird' WHERE NOME='AppInvioMail' AND UTENTE IS NULL"));
        q.execute();
    }
    // The user keeps the seeded value.
    EXPECT_EQ(s->ValoreTabXUserCheckGen(QStringLiteral("AppInvioMail")), QStringLiteral("Outlook"));
}

TEST_F(Sessione, GeneratorHandsOutIncreasingValuesAndRefusesNames) {
    auto s = sessione();
    ASSERT_TRUE(s->ApriArchivio());
    // Two draws in a row differ by 1.
    const qint64 a = s->ValoreGeneratore(QStringLiteral("CODICESESSIONEEDITASCACOUNTER")).toLongLong();
    const qint64 b = s->ValoreGeneratore(QStringLiteral("CODICESESSIONEEDITASCACOUNTER")).toLongLong();
    EXPECT_EQ(b, a + 1);
    // A name carrying SQL text is refused with DbError.
    EXPECT_THROW(s->ValoreGeneratore(QStringLiteral("X,1) FROM RDB$DATABASE; --")), db::DbError);
}

// ---- User parameters ----------------------------------------------------

TEST_F(Sessione, UserParametersGetTheNextProgressiveAndRewriteTheMerivoText) {
    // User 2, whose installation already wrote three parameters numbered 1 to 3.
    auto s = sessione(2);
    // The installation wrote three parameters for user 2 in its company.
    s->ScriviParametroMerivo(QStringLiteral("ALTRA DITTA"), QStringLiteral("Archivio"), QStringLiteral("/dati/altra.fdb"));
    s->ScriviParametroMerivo(QStringLiteral("ROSSI SRL"), QStringLiteral("Nota"), QStringLiteral("Dell'Acqua"));
    // nullopt stores the key with no value; it appears as "Vuoto=" in MERIVO.
    s->ScriviParametroMerivo(QStringLiteral("ROSSI SRL"), QStringLiteral("Vuoto"), std::nullopt);
    // Rewriting Nota takes no new progressive.
    s->ScriviParametroMerivo(QStringLiteral("ROSSI SRL"), QStringLiteral("Nota"), QStringLiteral("aggiornata"));
    EXPECT_TRUE(messaggi.voci().empty()) << messaggi.testi().join(QLatin1Char('|')).toStdString();

    db::Statement q(s->IBDatabaseUser, s->TransazioneUser,
                    QStringLiteral("SELECT PARAMETRO, PROGRESSIVO FROM TABMERIVO WHERE UTENTE='2' ORDER BY PROGRESSIVO"));
    q.execute();
    QStringList righe;
    while (q.fetch()) righe << QStringLiteral("%1=%2").arg(q.testo(0)).arg(q.intero(1));
    // New parameters get 4, 5 and 6 after the installation's three, and the Archivio of another
    // company takes its own number 4.
    EXPECT_EQ(righe, (QStringList{QStringLiteral("Archivio=1"), QStringLiteral("Directory bin=2"),
                                  QStringLiteral("Directory tabelle temporanee=3"), QStringLiteral("Archivio=4"),
                                  QStringLiteral("Nota=5"), QStringLiteral("Vuoto=6")}));

    db::Statement m(s->IBDatabaseUser, s->TransazioneUser, QStringLiteral("SELECT MERIVO FROM UTENTI WHERE CODICE=2"));
    m.execute();
    ASSERT_TRUE(m.fetch());
    const QString base = QDir(installazione.cartella()).absolutePath();
    // MERIVO is rewritten as one [company] section per company with key=value lines. Nota holds
    // its latest value and Vuoto is empty.
    EXPECT_EQ(m.testo(0), QStringLiteral("[ALTRA DITTA]\nArchivio=/dati/altra.fdb\n[ROSSI SRL]\nArchivio=%1\n"
                                         "Directory bin=%2/\nDirectory tabelle temporanee=%2/tmp/\nNota=aggiornata\nVuoto=\n")
                              .arg(installazione.archivio(), base));
    // The apostrophe is data: a value with one is read back as written.
    s->ScriviParametroMerivo(QStringLiteral("ROSSI SRL"), QStringLiteral("Percorso"), QStringLiteral("/home/o'brien/"));
    // Unlike TABX, MERIVO parameters keep the apostrophe as written.
    EXPECT_EQ(s->CaricaParametro(QStringLiteral("Percorso")), QStringLiteral("/home/o'brien/"));
    EXPECT_TRUE(messaggi.voci().empty());
}

// ---- Database opener ----------------------------------------------------

// A server that refuses every connection at once: nobody listens on port 1.
const QString kServerSpento = QStringLiteral("127.0.0.1/1");

// The refusal for a shared network path key; %1 is the key and %2 its value as written in
// dati.ini.
QString rifiutoChiave(const QString &chiave, const QString &valore) {
    return QStringLiteral("Il file dati.ini accanto al database contiene \"%1=%2\": un percorso di rete condiviso non si "
                          "può aprire su questa piattaforma. Scrivere invece in dati.ini \"Nome Server\" con il nome del "
                          "server Firebird e \"Percorso Nel Server\" con la cartella del database sul server.")
        .arg(chiave, valore);
}

// Each test gets a new temporary folder, an opener with the administrator password, and a
// connection shared by its calls.
class Apertore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The trailing slash is needed because the opener joins folder and file name directly, as in
    // "%1archivio.fdb".
    QString cartella() const { return dir.path() + QLatin1Char('/'); }
    void ini(const QString &testo) {
        QFile f(cartella() + QStringLiteral("dati.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo.toUtf8());
    }
    // The files of the folder, to see what an opening left behind.
    QStringList file() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    // A real database in the folder, closed again.
    QString database(const QString &nome = QStringLiteral("archivio.fdb")) {
        db::Connection c;
        // A real database, so that a fallback to the local file would succeed and be noticed.
        c.create(cartella() + nome, QStringLiteral("SYSDBA"), passwordAmministratore(QString()));
        return cartella() + nome;
    }
    QTemporaryDir dir;
    MessaggiRegistrati messaggi;
    ApertoreDatabase apertore{messaggi, passwordAmministratore(QString())};
    db::Connection connessione;
};

TEST_F(Apertore, UsersDatabaseIsCreatedOnceThenOpened) {
    // An empty file name means archivio.fdb, which does not exist yet and so is created.
    EXPECT_TRUE(apertore.ApriOCreaDatabase(cartella(), QString(), connessione, QString()));
    // tentativi lists each target tried, here only the local file.
    EXPECT_EQ(apertore.tentativi(), QStringList{cartella() + QStringLiteral("archivio.fdb")});
    EXPECT_EQ(messaggi.testi(), QStringList{QStringLiteral("Effettuata creazione data base")});
    // Detached so the same connection can reopen the database.
    connessione.detach();
    messaggi.svuota();
    EXPECT_TRUE(apertore.ApriDatabase(cartella(), QStringLiteral("archivio.fdb"), connessione));
    EXPECT_TRUE(apertore.motivoErrore().isEmpty());
    EXPECT_TRUE(messaggi.voci().empty());
}

TEST_F(Apertore, MissingCompanyDatabaseIsNeverCreated) {
    // ApriDatabase never creates; the reason names the full path.
    EXPECT_FALSE(apertore.ApriDatabase(cartella(), QString(), connessione));
    EXPECT_EQ(apertore.motivoErrore(), QStringLiteral("Il database \"%1archivio.fdb\" non esiste.").arg(cartella()));
    EXPECT_TRUE(file().isEmpty());
    // The reason is kept in motivoErrore and not posted as a message.
    EXPECT_TRUE(messaggi.voci().empty());
}

// A server named in dati.ini is the only target: when it cannot be reached
// the local file beside dati.ini is not opened in its place (two users would
// write to two databases) and nothing is created anywhere.
TEST_F(Apertore, ServerNamedInDatiIniIsTheOnlyTarget) {
    // The local database exists, so opening it instead of the server would succeed.
    database();
    struct Caso {
        QString ini, target;
    };
    // Alias gives server:alias. Without alias or path, the server gets the local folder plus the
    // file name. Percorso Nel Server gets the file name appended, with Unix or Windows separators.
    const Caso casi[] = {
        {QStringLiteral("[CONFIG]\r\nNome Server=%1\r\nAlias=contabilita\r\n"), QStringLiteral("%1:contabilita")},
        {QStringLiteral("[CONFIG]\r\nNome Server=%1\r\n"), QStringLiteral("%1:") + cartella() + QStringLiteral("archivio.fdb")},
        {QStringLiteral("[CONFIG]\r\nNome Server=%1\r\nPercorso Nel Server=/srv/gest\r\n"),
         QStringLiteral("%1:/srv/gest/archivio.fdb")},
        {QStringLiteral("[CONFIG]\r\nNome Server=%1\r\nPercorso Nel Server=D:\\Gest\\\r\n"),
         QStringLiteral("%1:D:\\Gest\\archivio.fdb")},
    };
    for (const Caso &c : casi) {
        ini(c.ini.arg(kServerSpento));
        // Both opening modes must behave the same way.
        for (const bool creaSeManca : {false, true}) {
            const bool aperto = creaSeManca ? apertore.ApriOCreaDatabase(cartella(), QString(), connessione, db::schemaUtenti())
                                            : apertore.ApriDatabase(cartella(), QString(), connessione);
            EXPECT_FALSE(aperto) << c.ini.toStdString();
            EXPECT_FALSE(connessione.connected());
            // Exactly one target, the server, with no local fallback.
            EXPECT_EQ(apertore.tentativi(), QStringList{c.target.arg(kServerSpento)});
            // The server's own text follows "\r\n" after the opener's sentence.
            EXPECT_TRUE(apertore.motivoErrore().startsWith(
                QStringLiteral("Il server \"127.0.0.1/1\" non è raggiungibile.\r\nUnable to complete network request")))
                << apertore.motivoErrore().toStdString();
        }
    }
    // Nothing was created beside the two files.
    EXPECT_EQ(file(), (QStringList{QStringLiteral("archivio.fdb"), QStringLiteral("dati.ini")}));
    EXPECT_TRUE(messaggi.voci().empty()) << messaggi.testi().join(QLatin1Char('|')).toStdString();
}

// dati.ini as Windows editors save it: UTF-16 with its byte order mark
// (either order), UTF-8 with or without it, Windows-1252. Each names the
// server, which is then the only target.
TEST_F(Apertore, DatiIniIsReadInTheEncodingsWindowsWrites) {
    database();
    // à is not ASCII, so each encoding stores it with different bytes.
    const QString testo = QStringLiteral("[CONFIG]\r\nNome Server=%1\r\nAlias=contabilit\u00E0\r\n").arg(kServerSpento);
    QStringEncoder le(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QStringEncoder be(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    const struct {
        const char *nome;
        QByteArray byte;
    } casi[] = {
        {"UTF-16 LE", le.encode(testo)},
        {"UTF-16 BE", be.encode(testo)},
        {"UTF-8 con BOM", QByteArray("\xEF\xBB\xBF") + testo.toUtf8()},
        {"UTF-8", testo.toUtf8()},
        {"Windows-1252", testo.toLatin1()},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QFile f(cartella() + QStringLiteral("dati.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.byte);
        f.close();
        // Each encoding must yield the alias, and so the single server target.
        EXPECT_FALSE(apertore.ApriDatabase(cartella(), QString(), connessione));
        EXPECT_EQ(apertore.tentativi(), QStringList{kServerSpento + QStringLiteral(":contabilit\u00E0")});
        // Written back in its own encoding.
        ASSERT_TRUE(FileIni(cartella() + QStringLiteral("dati.ini")).scrivi(QStringLiteral("CONFIG"), QStringLiteral("Nota"),
                                                                            QStringLiteral("s\u00EC")));
        // The key written in the step above does not disturb the alias.
        EXPECT_EQ(FileIni(cartella() + QStringLiteral("dati.ini")).valore(QStringLiteral("CONFIG"), QStringLiteral("Alias")),
                  QStringLiteral("contabilit\u00E0"));
        QFile letto(cartella() + QStringLiteral("dati.ini"));
        ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
        // Files that start with '[' are checked on their first byte; the others on two bytes of
        // the mark, so the encoding is kept. For example, UTF-16 LE starts with FF FE.
        EXPECT_TRUE(letto.read(3).startsWith(c.byte.left(c.byte.startsWith("[") ? 1 : 2)));
    }
    EXPECT_FALSE(connessione.connected());
}

// A dati.ini that is there but cannot be read or understood is an error
// that says why: the local file beside it is never opened in its place.
TEST_F(Apertore, DatiIniThatCannotBeUnderstoodIsAnErrorNeverTheLocalFile) {
    // A real local database, which must not be opened instead.
    database();
    const QString inizio = QStringLiteral("Il file dati.ini accanto al database non si può usare: ");
    const struct {
        const char *nome;
        QByteArray byte;
        QString motivo;
    } casi[] = {
        {"chiave fuori da ogni sezione", "Nome Server=127.0.0.1/1\r\n",
         inizio + QStringLiteral("\"Nome Server=127.0.0.1/1\" sta fuori dalla sezione [CONFIG]; scriverla sotto la riga "
                                 "[CONFIG].")},
        {"chiave in un'altra sezione", "[CONFIGURAZIONE]\r\nNome Server=127.0.0.1/1\r\n",
         inizio + QStringLiteral("\"Nome Server=127.0.0.1/1\" sta fuori dalla sezione [CONFIG]; scriverla sotto la riga "
                                 "[CONFIG].")},
        {"UTF-16 senza BOM", QByteArray("[\0C\0O\0N\0F\0I\0G\0]\0", 16),
         inizio + QStringLiteral("Il file \"%1dati.ini\" non è un file di testo leggibile (codifiche ammesse: UTF-16 o "
                                 "UTF-8 con BOM, UTF-8, Windows-1252).")
                      .arg(cartella())},
        {"UTF-16 spezzato", QByteArray("\xFF\xFE[\0C\0", 7),
         inizio + QStringLiteral("Il file \"%1dati.ini\" non è un file di testo leggibile (codifiche ammesse: UTF-16 o "
                                 "UTF-8 con BOM, UTF-8, Windows-1252).")
                      .arg(cartella())},
        {"riga incomprensibile", "[CONFIG]\r\nNome Server 127.0.0.1\r\n",
         inizio + QStringLiteral("la riga \"Nome Server 127.0.0.1\" non è né una sezione né una chiave (chiave=valore).")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QFile f(cartella() + QStringLiteral("dati.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.byte);
        f.close();
        // Both modes give the same reason.
        for (const bool creaSeManca : {false, true}) {
            EXPECT_FALSE(creaSeManca ? apertore.ApriOCreaDatabase(cartella(), QString(), connessione, QString())
                                     : apertore.ApriDatabase(cartella(), QString(), connessione));
            // No target is tried: the refusal comes before any connection.
            EXPECT_TRUE(apertore.tentativi().isEmpty()) << apertore.tentativi().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(apertore.motivoErrore(), c.motivo);
        }
    }
    // A folder named dati.ini.
    ASSERT_TRUE(QFile::remove(cartella() + QStringLiteral("dati.ini")));
    // A folder at the path of dati.ini.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dati.ini")));
    EXPECT_FALSE(apertore.ApriDatabase(cartella(), QString(), connessione));
    EXPECT_TRUE(apertore.tentativi().isEmpty());
    EXPECT_EQ(apertore.motivoErrore(), inizio + QStringLiteral("\"%1dati.ini\" è una cartella, non un file.").arg(cartella()));
    // FileIni also refuses to write into a folder.
    EXPECT_FALSE(FileIni(cartella() + QStringLiteral("dati.ini")).scrivi(QStringLiteral("CONFIG"), QStringLiteral("A"),
                                                                         QStringLiteral("1")));
    // One that cannot be read (the superuser reads everything).
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("dati.ini")));
    // Root reads a file whatever its permissions, so this case is skipped there.
    if (::geteuid() != 0) {
        ini(QStringLiteral("[CONFIG]\r\n"));
        // Write permission only, so reading fails.
        QFile(cartella() + QStringLiteral("dati.ini")).setPermissions(QFileDevice::WriteOwner);
        EXPECT_FALSE(apertore.ApriDatabase(cartella(), QString(), connessione));
        EXPECT_TRUE(apertore.tentativi().isEmpty());
        // The system's reason follows, so only the beginning is compared.
        EXPECT_TRUE(apertore.motivoErrore().startsWith(
            inizio + QStringLiteral("Impossibile leggere il file \"%1dati.ini\"").arg(cartella())))
            << apertore.motivoErrore().toStdString();
    }
    EXPECT_FALSE(connessione.connected());
    EXPECT_TRUE(messaggi.voci().empty()) << messaggi.testi().join(QLatin1Char('|')).toStdString();
}

// A lowercase [config] and "nome server" are still read as the section and key, since the refusal
// concerns PercorsoDatabase and not a key outside [CONFIG].
TEST_F(Apertore, ShareKeysAreRefusedSayingWhatToWriteInstead) {
    struct Caso {
        QString ini, chiave, valore;
    };
    const Caso casi[] = {
        {QStringLiteral("[config]\nnome server=SRV\nPercorsoDatabase=Gest\\Dati\n"), QStringLiteral("PercorsoDatabase"),
         QStringLiteral("Gest\\Dati")},
        {QStringLiteral("[CONFIG]\nPercorsoDatabase=\\\\SRV\\Gest\n"), QStringLiteral("PercorsoDatabase"),
         QStringLiteral("\\\\SRV\\Gest")},
        {QStringLiteral("[CONFIG]\nNome Server=SRV\nPercorso Nel Server=\\\\SRV\\Gest\\Dati\n"),
         QStringLiteral("Percorso Nel Server"), QStringLiteral("\\\\SRV\\Gest\\Dati")},
        {QStringLiteral("[CONFIG]\nNome Server=SRV\nAlias=//SRV/Gest/archivio.fdb\n"), QStringLiteral("Alias"),
         QStringLiteral("//SRV/Gest/archivio.fdb")},
    };
    for (const Caso &c : casi) {
        ini(c.ini);
        EXPECT_FALSE(apertore.ApriOCreaDatabase(cartella(), QString(), connessione, QString())) << c.ini.toStdString();
        // The refusal comes before any target is tried.
        EXPECT_TRUE(apertore.tentativi().isEmpty());
        EXPECT_EQ(apertore.motivoErrore(), rifiutoChiave(c.chiave, c.valore));
    }
    // Nothing was created beside dati.ini.
    EXPECT_EQ(file(), QStringList{QStringLiteral("dati.ini")});
    EXPECT_TRUE(messaggi.voci().empty());
}

// \\SRV\C\... becomes SRV:C:\.... A share named with a word instead of a drive letter needs
// Percorso Nel Server, or the conversion fails; nominata reports such a share.
TEST_F(Apertore, NetworkPathsAreConvertedToServerPaths) {
    struct Caso {
        QString percorso, nelServer, atteso;
        bool ok, nominata;
    };
    const Caso casi[] = {
        {QStringLiteral("\\\\SRV\\C\\Prog\\user\\"), {}, QStringLiteral("SRV:C:\\Prog\\user\\"), true, false},
        {QStringLiteral("\\\\SRV\\D\\Gest\\"), {}, QStringLiteral("SRV:D:\\Gest\\"), true, false},
        {QStringLiteral("\\\\SRV\\Programmi\\user\\"), QStringLiteral("C:\\Programmi\\user\\"),
         QStringLiteral("SRV:C:\\Programmi\\user\\"), true, true},
        {QStringLiteral("\\\\SRV\\Programmi\\user\\"), {}, {}, false, true},
    };
    for (const Caso &c : casi) {
        QString risultato;
        bool nominata = false;
        // The result is compared only where the conversion succeeds.
        EXPECT_EQ(apertore.ConvertiPercorsoRete(c.percorso, c.nelServer, risultato, nominata), c.ok) << c.percorso.toStdString();
        EXPECT_EQ(nominata, c.nominata);
        if (c.ok) {
            EXPECT_EQ(risultato, c.atteso);
        }
    }
    // Exactly one warning is posted for the four cases.
    ASSERT_EQ(messaggi.voci().size(), 1u);
    EXPECT_EQ(messaggi.testi()[0],
              QStringLiteral("Attenzione: il disco con gli archivi è stato condiviso in rete con un nome - Programmi - e non "
                             "con la lettera che lo identifica. Si consiglia di correggere la condivisione oppure di "
                             "correggere manualmente la sezione Percorso Nel Server nel file Dati.ini accanto al database"));
}

TEST_F(Apertore, NetworkPathGoesToItsComputerOnly) {
    // \\computer\C\... is the computer's drive C: its server is the only
    // target, and failing to reach it asks for no other.
    bool chiesto = false;
    // The callback records whether the opener asked for a server.
    ApertoreDatabase conDomanda(messaggi, QStringLiteral("x"), [&](QString &, QString &) {
        chiesto = true;
        return false;
    });
    // The off server's address is used as the computer name of the path.
    const QString unc = QStringLiteral("\\\\%1\\C\\Prog\\user\\").arg(kServerSpento);
    EXPECT_FALSE(conDomanda.ApriOCreaDatabase(unc, QStringLiteral("user.fdb"), connessione, QString()));
    EXPECT_FALSE(chiesto);
    EXPECT_EQ(conDomanda.tentativi(), QStringList{kServerSpento + QStringLiteral(":C:\\Prog\\user\\user.fdb")});
    EXPECT_TRUE(conDomanda.motivoErrore().startsWith(QStringLiteral("Il server \"127.0.0.1/1\" non è raggiungibile.\r\n")))
        << conDomanda.motivoErrore().toStdString();
    // No message is posted; the reason stays in motivoErrore.
    EXPECT_TRUE(messaggi.voci().empty());
}

TEST_F(Apertore, UsersDatabaseThatCannotBeMadeAsksForAServer) {
    // An unwritable folder: the file can be neither opened nor created.
    const QString cartellaChiusa = QStringLiteral("/proc/quiral-non-scrivibile/");
    EXPECT_FALSE(apertore.ApriOCreaDatabase(cartellaChiusa, QString(), connessione, QString()));
    // Without dati.ini the opener says so, then reports the failure.
    EXPECT_EQ(messaggi.testi(), (QStringList{QStringLiteral("Non trovato dati.ini"),
                                             QStringLiteral("Apertura / creazione del database non riuscita!")}));
    EXPECT_TRUE(apertore.motivoErrore().startsWith(
        QStringLiteral("Impossibile creare il database \"/proc/quiral-non-scrivibile/archivio.fdb\".\r\n")));
}

TEST_F(Apertore, AskedServerIsWrittenBackToDatiIni) {
    // Stands in for the user's answer: a server and a drive letter.
    ApertoreDatabase conDomanda(messaggi, QStringLiteral("x"), [](QString &server, QString &lettera) {
        server = QStringLiteral("SERVER1");
        lettera = QStringLiteral("D");
        return true;
    });
    QString lettera;
    // The server is returned and the letter is set through the reference.
    EXPECT_EQ(conDomanda.ChiediServerDatabase(cartella() + QStringLiteral("dati.ini"), lettera), QStringLiteral("SERVER1"));
    EXPECT_EQ(lettera, QStringLiteral("D"));
    // Both answers were written under [CONFIG] in dati.ini.
    const FileIni scritto(cartella() + QStringLiteral("dati.ini"));
    EXPECT_EQ(scritto.valore(QStringLiteral("CONFIG"), QStringLiteral("Nome Server")), QStringLiteral("SERVER1"));
    EXPECT_EQ(scritto.valore(QStringLiteral("CONFIG"), QStringLiteral("Lettera Disco Server")), QStringLiteral("D"));
    // Read from the file the second time, without asking.
    ApertoreDatabase senzaDomanda(messaggi, QStringLiteral("x"));
    // An opener without a callback gets the server from the written file.
    EXPECT_EQ(senzaDomanda.ChiediServerDatabase(cartella() + QStringLiteral("dati.ini"), lettera), QStringLiteral("SERVER1"));
}

// A damaged file says so, whether or not the database could be created, and
// is left exactly as it was: no server question, no new database over it.
TEST_F(Apertore, DamagedFileSaysSoAndIsLeftAsItIs) {
    QByteArray intero;
    {
        // A real database is read and then removed, so only the test files remain.
        QFile f(database(QStringLiteral("modello.fdb")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        intero = f.readAll();
        f.close();
        f.remove();
    }
    QByteArray casuale(40960, '\0');
    // Fills 40960 bytes from a formula, so the file is the same on every run.
    for (int i = 0; i < casuale.size(); ++i) casuale[i] = static_cast<char>((i * 7919 + 13) % 251);
    // A truncated real database, an empty file and bytes that are no database at all.
    const std::pair<QString, QByteArray> casi[] = {
        {QStringLiteral("troncato.fdb"), intero.left(3000)},
        {QStringLiteral("vuoto.fdb"), QByteArray()},
        {QStringLiteral("casuale.fdb"), casuale},
    };
    for (const auto &[nome, contenuto] : casi) {
        {
            QFile f(cartella() + nome);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(contenuto);
        }
        // In create mode as well, a damaged file is not replaced by a new database.
        for (const bool creaSeManca : {false, true}) {
            const bool aperto = creaSeManca ? apertore.ApriOCreaDatabase(cartella(), nome, connessione, db::schemaUtenti())
                                            : apertore.ApriDatabase(cartella(), nome, connessione);
            EXPECT_FALSE(aperto) << nome.toStdString();
            EXPECT_TRUE(apertore.motivoErrore().startsWith(
                QStringLiteral("Il file \"%1\" è danneggiato o non è un database Firebird.\r\n").arg(cartella() + nome)))
                << nome.toStdString() << ": " << apertore.motivoErrore().toStdString();
            QFile f(cartella() + nome);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The content is byte for byte what was written.
            EXPECT_EQ(f.readAll(), contenuto) << nome.toStdString();
        }
    }
    EXPECT_TRUE(messaggi.voci().empty()) << messaggi.testi().join(QLatin1Char('|')).toStdString();
}

// Another program holding the file in-process: embedded Firebird lets one
// process open it, and the user is told so with the way out.
TEST_F(Apertore, DatabaseInUseByAnotherProgramSaysSo) {
    const QString percorso = database();
    QProcess altro;
    altro.start(QStringLiteral(QUIRAL_TIENI_APERTO), {percorso});
    // Waits until the helper has opened the file.
    ASSERT_TRUE(altro.waitForReadyRead(60000)) << altro.readAllStandardError().toStdString();
    ASSERT_EQ(altro.readAllStandardOutput(), QByteArray("APERTO\n"));

    // With the file held by another process, embedded opening fails.
    EXPECT_FALSE(apertore.ApriOCreaDatabase(cartella(), QString(), connessione, db::schemaUtenti()));
    EXPECT_TRUE(apertore.motivoErrore().startsWith(
        QStringLiteral("Il database \"%1\" è in uso da parte di un altro programma. Più programmi sullo stesso database "
                       "richiedono il server Firebird: indicarlo in \"Nome Server\" nel file dati.ini accanto al "
                       "database.\r\n")
            .arg(percorso)))
        << apertore.motivoErrore().toStdString();
    EXPECT_TRUE(messaggi.voci().empty()) << messaggi.testi().join(QLatin1Char('|')).toStdString();

    // Closing stdin lets the helper detach and exit.
    altro.closeWriteChannel();
    ASSERT_TRUE(altro.waitForFinished(60000));
    // Once released, the same database opens.
    EXPECT_TRUE(apertore.ApriDatabase(cartella(), QString(), connessione)) << apertore.motivoErrore().toStdString();
}

// What the session shows for a company database that does not open: the
// expected message followed by the opener's reason.
TEST_F(Sessione, CompanyDatabaseThatDoesNotOpenShowsTheReason) {
    const QString datiIni = QFileInfo(installazione.archivio()).absolutePath() + QStringLiteral("/dati.ini");
    {
        QFile f(datiIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[CONFIG]\nNome Server=127.0.0.1/1\nAlias=ditta\n");
    }
    auto s = sessione();
    // The open fails with one Errore message, whose first line is the session's prefix and whose
    // rest is the opener's reason.
    EXPECT_FALSE(s->ApriArchivio());
    ASSERT_EQ(messaggi.voci().size(), 1u);
    EXPECT_EQ(messaggi.voci()[0].tipo, MessaggiRegistrati::Tipo::Errore);
    EXPECT_TRUE(messaggi.testi()[0].startsWith(
        QStringLiteral("Errore apertura archivio:\r\nIl server \"127.0.0.1/1\" non è raggiungibile.\r\n")))
        << messaggi.testi()[0].toStdString();
}

TEST_F(Sessione, DamagedUsersDatabaseShowsTheReason) {
    const QString utenti = installazione.cartella() + QStringLiteral("/user/user.fdb");
    // The users database is truncated to 3000 bytes.
    ASSERT_TRUE(QFile::resize(utenti, 3000));
    // Building the session opens the users database; here it stays disconnected and reports why.
    auto s = std::make_unique<TTabXForm>(installazione.cartella(), messaggi);
    EXPECT_FALSE(s->IBDatabaseUser.connected());
    ASSERT_EQ(messaggi.voci().size(), 1u);
    EXPECT_TRUE(messaggi.testi()[0].startsWith(
        QStringLiteral("Errore inizializzazione database utenti:\r\nIl file \"%1\" è danneggiato o non è un database "
                       "Firebird.\r\n")
            .arg(utenti)))
        << messaggi.testi()[0].toStdString();
    // The damaged file keeps its size.
    EXPECT_EQ(QFileInfo(utenti).size(), 3000);
}

TEST(PrimoAvvio, CreatesTheUserFolderAndDatabase) {
    // An empty folder: the first start creates user/user.fdb and says so.
    QTemporaryDir dir;
    MessaggiRegistrati m;
    TTabXForm s(dir.path(), m);
    EXPECT_TRUE(s.IBDatabaseUser.connected());
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/user/user.fdb")));
    EXPECT_EQ(m.testi(), QStringList{QStringLiteral("Effettuata creazione data base")});
    // The new users database has no user 1, so the name is empty.
    s.SetUserPerNum(1);
    EXPECT_TRUE(s.GetNomeUser().isEmpty());
}

} // namespace
