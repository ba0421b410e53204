// The installation builder and the host program, run as a user runs them.

#include "CreaArchivio.h"
#include "Messaggi.h"
#include "TabX.h"

#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <tuple>

namespace {

// Path of the program under test, taken from the build's QUIRAL_ESEGUIBILE definition.
const QString kQuiral = QStringLiteral(QUIRAL_ESEGUIBILE);

// codice stays -1 with empty out and err when the process did not finish in time.
struct Esito {
    int codice = -1;
    QString out, err;
};

// Waits up to 300000 ms (five minutes). On timeout it returns the default Esito, so checks on
// codice fail rather than hang.
Esito esegui(const QStringList &argomenti, const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(kQuiral, argomenti);
    if (!p.waitForFinished(300000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Name, size and content of every file under a folder.
QString impronta(const QString &cartella) {
    QStringList righe;
    // Hidden files and every subfolder are included, so any file added or changed anywhere under
    // the installation changes the result.
    QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile file(f);
        file.open(QIODevice::ReadOnly);
        righe << f + QLatin1Char(' ') + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
    }
    // Sorting makes the result independent of the order in which the directory is walked.
    righe.sort();
    return righe.join(QLatin1Char('\n'));
}

TEST(CreaArchivio, BuildsUsersParametersCompanyDatabaseAndIcon) {
    QTemporaryDir dir;
    const QString cartella = dir.path() + QStringLiteral("/nuova installazione");
    // The folder name has a space and the company name has &, so both must reach the databases as
    // they are.
    const Esito e = esegui({QStringLiteral("crea-archivio"), cartella, QStringLiteral("--ditta"), QStringLiteral("Bianchi & Figli")});
    ASSERT_EQ(e.codice, 0) << e.err.toStdString();
    // The path of the company database is the last line that crea-archivio prints.
    const QString archivio = e.out.trimmed().split(QLatin1Char('\n')).last();
    EXPECT_EQ(archivio, QDir(cartella).absoluteFilePath(QStringLiteral("ditta/archivio.fdb")));
    EXPECT_TRUE(QFileInfo::exists(archivio));
    EXPECT_TRUE(QFileInfo::exists(cartella + QStringLiteral("/Grafica/QUIRAL.ICO")));

    MessaggiRegistrati m;
    // Users 1 and 2 must both see the same company and the same folder parameters.
    for (int utente : {1, 2}) {
        TTabXForm s(cartella, m);
        s.SetUserPerNum(utente);
        EXPECT_EQ(s.GetDitta(), QStringLiteral("Bianchi & Figli"));
        EXPECT_EQ(s.CaricaParametro(QStringLiteral("Archivio")), archivio);
        // Folder parameters are absolute and end with '/'.
        EXPECT_EQ(s.CaricaParametro(QStringLiteral("Directory bin")), QDir(cartella).absolutePath() + QLatin1Char('/'));
        EXPECT_EQ(s.CaricaParametro(QStringLiteral("Directory tabelle temporanee")),
                  QDir(cartella).absolutePath() + QStringLiteral("/tmp/"));
    }
    EXPECT_TRUE(m.voci().empty()) << m.testi().join(QLatin1Char('|')).toStdString();
}

TEST(CreaArchivio, ExistingInstallationIsRefusedAndLeftUntouched) {
    QTemporaryDir dir;
    ASSERT_EQ(esegui({QStringLiteral("crea-archivio"), dir.path()}).codice, 0);
    const QString prima = impronta(dir.path());
    // Even with --demo, a folder that already holds an installation is refused with exit code 1.
    // The message goes to standard error, and every file keeps its SHA-1.
    const Esito e = esegui({QStringLiteral("crea-archivio"), dir.path(), QStringLiteral("--demo")});
    EXPECT_EQ(e.codice, 1);
    EXPECT_TRUE(e.err.contains(QStringLiteral("contiene già un'installazione"))) << e.err.toStdString();
    EXPECT_TRUE(e.out.isEmpty());
    EXPECT_EQ(impronta(dir.path()), prima);
}

TEST(CreaArchivio, UnwritableFolderGivesAClearMessage) {
    MessaggiRegistrati m;
    OpzioniCreaArchivio o;
    // Under /proc no folder can be created, so CreaArchivio returns an empty path and gives
    // exactly one warning naming the folder.
    o.cartella = QStringLiteral("/proc/quiral-installazione");
    EXPECT_TRUE(CreaArchivio(o, m).isEmpty());
    EXPECT_EQ(m.testi(), QStringList{QStringLiteral("Attenzione: impossibile creare la cartella \"/proc/quiral-installazione\"")});
}

TEST(CreaArchivio, AFailureLeavesNothingBehind) {
    // A failure once both databases exist: everything created goes.
    QTemporaryDir dir;
    const QString cartella = dir.path() + QStringLiteral("/x");
    MessaggiRegistrati m;
    OpzioniCreaArchivio o;
    o.cartella = cartella;
    // avanzamento is called with the name of each phase. Throwing at "Parametri utenti" makes the
    // build fail after both databases exist.
    o.avanzamento = [](const QString &fase) {
        if (fase == QLatin1String("Parametri utenti")) throw db::DbError(QStringLiteral("guasto simulato"));
    };
    EXPECT_TRUE(CreaArchivio(o, m).isEmpty());
    ASSERT_EQ(m.voci().size(), 1u);
    EXPECT_EQ(m.voci()[0].tipo, MessaggiRegistrati::Tipo::Errore);
    // The single Errore message ends with the exception's text.
    EXPECT_TRUE(m.voci()[0].testo.endsWith(QStringLiteral("guasto simulato"))) << m.voci()[0].testo.toStdString();
    EXPECT_FALSE(QFileInfo::exists(cartella));
}

// Names the databases cannot hold are refused before anything is created,
// in Italian and naming the field; an empty folder name is not the current
// folder.
TEST(CreaArchivio, NamesTheDatabasesCannotHoldAreRefusedBeforeAnythingIsCreated) {
    QTemporaryDir dir;
    // 1000 'p' characters after the temporary path, beyond the length the message allows.
    const QString lunga = dir.path() + QLatin1Char('/') + QString(1000, QLatin1Char('p'));
    const struct {
        QStringList argomenti;
        int codice;
        // Only the first line is compared, because the usage or other lines may follow it.
        QString errore; // first line of the standard error
    } casi[] = {
        {{QStringLiteral("crea-archivio"), dir.path() + QStringLiteral("/neve\u2744")}, 1,
         QStringLiteral("Attenzione: il percorso dell'installazione contiene il carattere \"\u2744\" (U+2744), che "
                        "l'archivio non può memorizzare")},
        {{QStringLiteral("crea-archivio"), dir.path() + QStringLiteral("/a\nb")}, 1,
         QStringLiteral("Attenzione: il percorso dell'installazione contiene un carattere di controllo (U+000A)")},
        {{QStringLiteral("crea-archivio"), lunga}, 1,
         QStringLiteral("Attenzione: il percorso dell'installazione è troppo lungo (al massimo 1005 caratteri)")},
        {{QStringLiteral("crea-archivio"), dir.path() + QStringLiteral("/i"), QStringLiteral("--ditta"),
          QStringLiteral("Neve \u2744 S.r.l.")},
         1,
         QStringLiteral("Attenzione: il nome della ditta contiene il carattere \"\u2744\" (U+2744), che l'archivio "
                        "non può memorizzare")},
        {{QStringLiteral("crea-archivio"), dir.path() + QStringLiteral("/i"), QStringLiteral("--ditta"),
          QStringLiteral("\U0001F600 S.p.A.")},
         1,
         QStringLiteral("Attenzione: il nome della ditta contiene il carattere \"\U0001F600\" (U+1F600), che "
                        "l'archivio non può memorizzare")},
        {{QStringLiteral("crea-archivio"), dir.path() + QStringLiteral("/i"), QStringLiteral("--ditta"), QStringLiteral("  ")},
         1, QStringLiteral("Attenzione: il nome della ditta è vuoto")},
        {{QStringLiteral("crea-archivio"), dir.path() + QStringLiteral("/i"), QStringLiteral("--ditta"),
          QString(65, QLatin1Char('D'))},
         1, QStringLiteral("Attenzione: il nome della ditta supera i 64 caratteri")},
    };
    // The cases are: a character the archive cannot store; a control character, reported by code
    // point; a path too long; the same character checks on the company name, where U+1F600 is
    // reported as one character with its full code point; a name of only spaces, taken as empty;
    // and 65 characters, one over the limit.
    for (const auto &c : casi) {
        // left(200) keeps the trace readable for the 1000-character path.
        SCOPED_TRACE(c.argomenti.join(QLatin1Char(' ')).left(200).toStdString());
        const Esito e = esegui(c.argomenti);
        EXPECT_EQ(e.codice, c.codice);
        EXPECT_EQ(e.err.split(QLatin1Char('\n')).first(), c.errore);
        EXPECT_TRUE(e.out.isEmpty());
        // The temporary folder stays empty, so nothing was created, not even partly.
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << QDir(dir.path()).entryList().join(QLatin1Char(' ')).toStdString();
    }
    // An empty folder name is not the folder the command runs in.
    QTemporaryDir corrente;
    QProcess p;
    p.setWorkingDirectory(corrente.path());
    p.start(kQuiral, {QStringLiteral("crea-archivio"), QString()});
    ASSERT_TRUE(p.waitForFinished(60000));
    // An empty folder name is a usage error, with exit code 2 and the usage text, not a refused
    // installation (1). The working folder stays empty.
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError())
                    .startsWith(QStringLiteral("Il nome della cartella dell'installazione è vuoto\nUso: quiral crea-archivio")));
    EXPECT_TRUE(QDir(corrente.path()).isEmpty());
}

TEST(Host, WithoutADisplayItSaysSo) {
    QTemporaryDir dir;
    ASSERT_EQ(esegui({QStringLiteral("crea-archivio"), dir.path()}).codice, 0);
    QProcessEnvironment senzaDisplay = QProcessEnvironment::systemEnvironment();
    // With none of these three variables set, the program cannot open a display and must say so
    // with exit code 1.
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) senzaDisplay.remove(QLatin1String(v));
    const Esito e = esegui({QStringLiteral("--installazione"), dir.path()}, senzaDisplay);
    EXPECT_EQ(e.codice, 1);
    EXPECT_TRUE(e.err.startsWith(QStringLiteral("Nessun display disponibile"))) << e.err.toStdString();
}

TEST(Host, RefusesUnknownOptionsAndWindows) {
    QTemporaryDir dir;
    ASSERT_EQ(esegui({QStringLiteral("crea-archivio"), dir.path()}).codice, 0);
    // An unknown window or option is a usage error (2). A folder that does not exist is a failure
    // (1).
    EXPECT_EQ(esegui({QStringLiteral("--installazione"), dir.path(), QStringLiteral("--finestra"), QStringLiteral("Inesistente")}).codice, 2);
    EXPECT_EQ(esegui({QStringLiteral("--colore"), QStringLiteral("blu")}).codice, 2);
    EXPECT_EQ(esegui({QStringLiteral("--installazione"), dir.path() + QStringLiteral("/manca")}).codice, 1);
}

} // namespace

// ================================================================ the command line

namespace {

// Every line a command prints ends with a newline.
void controllaRigheComplete(const Esito &e) {
    // Empty output also passes; otherwise the last character must be a newline.
    EXPECT_TRUE(e.out.isEmpty() || e.out.endsWith(QLatin1Char('\n'))) << e.out.toStdString();
    EXPECT_TRUE(e.err.isEmpty() || e.err.endsWith(QLatin1Char('\n'))) << e.err.toStdString();
}

const QString kIban = QStringLiteral("IT60X0542811101000000123456");
// The exact line verifica-iban prints for kIban: the input, then tab-separated columns, then a
// newline.
const QString kRigaIban = kIban + QStringLiteral("\tOK\tOK\t05428\t11101\tX\n");

} // namespace

// Help goes to standard output with exit code 0 and nothing on standard error. After a command
// name, its own usage is printed. --help is handled before anything is checked, so the folder
// "/nessuna" that does not exist is never looked at.
TEST(RigaDiComando, HelpPrintsTheUsageInItalianAndExitsWithZero) {
    const struct {
        QStringList argomenti;
        const char *inizio;
    } casi[] = {
        {{"--help"}, "Uso: quiral [--installazione DIR] [--utente N] [--finestra NOME]\n"},
        {{"-h"}, "Uso: quiral [--installazione DIR] [--utente N] [--finestra NOME]\n"},
        {{"--utente", "2", "--help"}, "Uso: quiral [--installazione DIR]"},
        {{"crea-archivio", "--help"}, "Uso: quiral crea-archivio DIR [--demo] [--ditta NOME]\n"},
        {{"calcola-scadenze", "--help"}, "Uso: quiral calcola-scadenze --pagamento CODICE"},
        {{"verifica-iban", "--help"}, "Uso: quiral verifica-iban IBAN...\n"},
        {{"genera-scadenze", "--help"}, "Uso: quiral genera-scadenze --tipo 0|1"},
        // Before the name, with the common options, before anything is checked.
        {{"--installazione", "/nessuna", "--help", "genera-scadenze"}, "Uso: quiral genera-scadenze --tipo 0|1"},
        {{"verifica-iban", "IBAN", "-h"}, "Uso: quiral verifica-iban IBAN...\n"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.argomenti.join(QLatin1Char(' ')).toStdString());
        const Esito e = esegui(c.argomenti);
        EXPECT_EQ(e.codice, 0);
        EXPECT_TRUE(e.out.startsWith(QString::fromUtf8(c.inizio))) << e.out.toStdString();
        EXPECT_TRUE(e.err.isEmpty()) << e.err.toStdString();
        controllaRigheComplete(e);
    }
    const Esito generale = esegui({QStringLiteral("--help")});
    // In the general help, each command starts a line indented by two spaces.
    for (const char *comando : {"crea-archivio", "calcola-scadenze", "verifica-iban", "genera-scadenze"})
        EXPECT_TRUE(generale.out.contains(QStringLiteral("\n  %1 ").arg(QLatin1String(comando)))) << comando;
}

// Each case must exit with 2 and print nothing on standard output. Standard error starts with the
// reason line, followed by the usage of the command named, or the general usage when no command is
// named.
TEST(RigaDiComando, WrongUsagePrintsTheReasonAndTheUsageOnStandardErrorAndExitsWithTwo) {
    QTemporaryDir dir;
    const QString generale = QStringLiteral("Uso: quiral [--installazione DIR]");
    const struct {
        QStringList argomenti;
        // Among the cases: a word that is itself an option, such as "--installazione" or "-h",
        // counts as a missing value; 9223372036854775807 and 4294967296 are refused as out of the
        // 32-bit signed range; a day that does not exist is called invalid, while an existing day
        // outside the range is called out of range.
        QString motivo, uso;
    } casi[] = {
        {{"--colore", "blu"}, QStringLiteral("Opzione non riconosciuta: --colore"), generale},
        {{"sconosciuto"}, QStringLiteral("Comando sconosciuto: \"sconosciuto\""), generale},
        {{"--utente", "zero"}, QStringLiteral("Numero utente non valido: \"zero\""), generale},
        {{"--installazione"}, QStringLiteral("Manca il valore dell'opzione \"--installazione\""), generale},
        {{"--installazione", dir.path(), "--finestra", "Inesistente"}, QStringLiteral("Finestra sconosciuta: \"Inesistente\""),
         generale},
        {{"verifica-iban"}, QStringLiteral("Manca il codice IBAN"), QStringLiteral("Uso: quiral verifica-iban")},
        {{"--utente", "x", "verifica-iban", kIban}, QStringLiteral("Numero utente non valido: \"x\""),
         QStringLiteral("Uso: quiral verifica-iban")},
        {{"verifica-iban", kIban, "--colore", "blu"}, QStringLiteral("Opzione non riconosciuta: --colore"),
         QStringLiteral("Uso: quiral verifica-iban")},
        {{"crea-archivio"}, QStringLiteral("Manca la cartella dell'installazione"), QStringLiteral("Uso: quiral crea-archivio")},
        {{"crea-archivio", dir.path() + QStringLiteral("/a"), "--installazione", dir.path() + QStringLiteral("/b")},
         QStringLiteral("Indicare una sola cartella: \"%1/a\", \"%1/b\"").arg(dir.path()),
         QStringLiteral("Uso: quiral crea-archivio")},
        {{"crea-archivio", dir.path() + QStringLiteral("/a"), "--demo=1"},
         QStringLiteral("L'opzione \"--demo\" non prevede un valore"), QStringLiteral("Uso: quiral crea-archivio")},
        {{"--installazione", dir.path(), "genera-scadenze", "--tipo", "5"}, QStringLiteral("Tipo non valido: \"5\""),
         QStringLiteral("Uso: quiral genera-scadenze")},
        {{"calcola-scadenze", "--pagamento", "1", "--installazione", dir.path()}, QStringLiteral("Manca l'opzione --totale"),
         QStringLiteral("Uso: quiral calcola-scadenze")},
        // One reading of the words for every command: a repeated option, a
        // missing value (the next word being another option), a value given
        // to a switch.
        {{"--help=1"}, QStringLiteral("L'opzione \"--help\" non prevede un valore"), generale},
        {{"verifica-iban", kIban, "--help=1"}, QStringLiteral("L'opzione \"--help\" non prevede un valore"),
         QStringLiteral("Uso: quiral verifica-iban")},
        {{"--utente", "1", "--utente", "2"}, QStringLiteral("L'opzione \"--utente\" è ripetuta"), generale},
        {{"interroga", "--tipo", "0", "--id", "6", "--id", "99"}, QStringLiteral("L'opzione \"--id\" è ripetuta"),
         QStringLiteral("Uso: quiral interroga")},
        {{"genera-scadenze", "--tipo", "0", "--tipo", "1"}, QStringLiteral("L'opzione \"--tipo\" è ripetuta"),
         QStringLiteral("Uso: quiral genera-scadenze")},
        {{"interroga", "--tipo", "0", "--id", "--installazione", dir.path()},
         QStringLiteral("Manca il valore dell'opzione \"--id\""), QStringLiteral("Uso: quiral interroga")},
        {{"esporta-riba", "--id", "1", "--file", "-h"}, QStringLiteral("Manca il valore dell'opzione \"--file\""),
         QStringLiteral("Uso: quiral esporta-riba")},
        {{"genera-scadenze", "--tipo", "0", "--si=1"}, QStringLiteral("L'opzione \"--si\" non prevede un valore"),
         QStringLiteral("Uso: quiral genera-scadenze")},
        {{"storicizza", "--tipo", "0", "--id", "1", "--help=no"}, QStringLiteral("L'opzione \"--help\" non prevede un valore"),
         QStringLiteral("Uso: quiral storicizza")},
        // Dates within 01/01/1900 - 31/12/2099, account codes read whole.
        {{"contabilizza-pagamenti", "--tipo", "0", "--id", "1", "--causale", "1", "--data", "01/01/0001"},
         QStringLiteral("Data fuori dall'intervallo ammesso (dal 01/01/1900 al 31/12/2099): \"01/01/0001\""),
         QStringLiteral("Uso: quiral contabilizza-pagamenti")},
        {{"contabilizza-pagamenti", "--tipo", "0", "--id", "1", "--causale", "1", "--data", "31/12/9999"},
         QStringLiteral("Data fuori dall'intervallo ammesso (dal 01/01/1900 al 31/12/2099): \"31/12/9999\""),
         QStringLiteral("Uso: quiral contabilizza-pagamenti")},
        {{"saldo-conto", "4.1.15", "--al", "01/01/0001"},
         QStringLiteral("Data fuori dall'intervallo ammesso (dal 01/01/1900 al 31/12/2099): \"01/01/0001\""),
         QStringLiteral("Uso: quiral saldo-conto")},
        {{"calcola-scadenze", "--pagamento", "1", "--totale", "100", "--iva", "0", "--decorrenza", "29/02/2100"},
         QStringLiteral("Data non valida: \"29/02/2100\""), QStringLiteral("Uso: quiral calcola-scadenze")},
        {{"calcola-scadenze", "--pagamento", "1", "--totale", "100", "--iva", "0", "--decorrenza", "01/01/2100"},
         QStringLiteral("Data fuori dall'intervallo ammesso (dal 01/01/1900 al 31/12/2099): \"01/01/2100\""),
         QStringLiteral("Uso: quiral calcola-scadenze")},
        {{"genera-scadenze", "--tipo", "0", "--data-finale", "31/12/9999"},
         QStringLiteral("Data fuori dall'intervallo ammesso (dal 01/01/1900 al 31/12/2099): \"31/12/9999\""),
         QStringLiteral("Uso: quiral genera-scadenze")},
        {{"saldo-conto", "4.1.15.9"},
         QStringLiteral("Codice conto non valido: \"4.1.15.9\" (mastro.conto.sottoconto, per esempio 4.1.15, oppure il "
                        "codice intero di 11 cifre)"),
         QStringLiteral("Uso: quiral saldo-conto")},
        // Values the databases cannot take, refused before they get there.
        {{"interroga", "--tipo", "0", "--id", "9223372036854775807"},
         QStringLiteral("Il valore dell'opzione \"--id\" è fuori dai limiti (da 0 a 2147483647): \"9223372036854775807\""),
         QStringLiteral("Uso: quiral interroga")},
        {{"interroga", "--tipo", "0", "--id", "0"}, QStringLiteral("ID non valido: \"0\" (un numero da 1 a 2147483647)"),
         QStringLiteral("Uso: quiral interroga")},
        {{"contabilizza-pagamenti", "--tipo", "0", "--id", "1", "--causale", "9223372036854775807"},
         QStringLiteral("Il valore dell'opzione \"--causale\" è fuori dai limiti (da 0 a 2147483647): "
                        "\"9223372036854775807\""),
         QStringLiteral("Uso: quiral contabilizza-pagamenti")},
        {{"invia-segnalazioni", "--lista", "4294967296"},
         QStringLiteral("Il valore dell'opzione \"--lista\" è fuori dai limiti (da 0 a 2147483647): \"4294967296\""),
         QStringLiteral("Uso: quiral invia-segnalazioni")},
        {{"genera-scadenze", "--tipo", "0", "--linea", "FT\u2744"},
         QStringLiteral("Attenzione: l'opzione \"--linea\" contiene il carattere \"\u2744\" (U+2744), che l'archivio "
                        "non può memorizzare"),
         QStringLiteral("Uso: quiral genera-scadenze")},
        {{"segnalazioni", "--id", "1", "--profilo", "1", "--operazione", QString(300, QLatin1Char('o'))},
         QStringLiteral("Il valore dell'opzione \"--operazione\" è troppo lungo (300 caratteri, al massimo 255)"),
         QStringLiteral("Uso: quiral segnalazioni")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.argomenti.join(QLatin1Char(' ')).toStdString());
        const Esito e = esegui(c.argomenti);
        EXPECT_EQ(e.codice, 2);
        EXPECT_TRUE(e.out.isEmpty()) << e.out.toStdString();
        EXPECT_TRUE(e.err.startsWith(c.motivo + QLatin1Char('\n') + c.uso)) << e.err.toStdString();
        controllaRigheComplete(e);
    }
    // No case created anything in the temporary folder, not even the crea-archivio cases that name
    // a subfolder.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(RigaDiComando, CommonOptionsComeBeforeOrAfterTheCommandName) {
    QTemporaryDir dir;
    const QString cartella = dir.path() + QStringLiteral("/installazione");
    // crea-archivio takes the folder as --installazione too.
    Esito e = esegui({QStringLiteral("--utente"), QStringLiteral("2"), QStringLiteral("--installazione"), cartella,
                      QStringLiteral("crea-archivio")});
    // The folder comes from --installazione, given before the command name together with --utente.
    ASSERT_EQ(e.codice, 0) << e.err.toStdString();
    // crea-archivio prints exactly one line: the company database path.
    EXPECT_EQ(e.out, PercorsoArchivioDitta(cartella) + QLatin1Char('\n'));
    controllaRigheComplete(e);

    const QStringList comuni{QStringLiteral("--installazione"), cartella, QStringLiteral("--utente"), QStringLiteral("2")};
    const QStringList genera{QStringLiteral("genera-scadenze"), QStringLiteral("--tipo"), QStringLiteral("1")};
    const QStringList verifica{QStringLiteral("verifica-iban"), kIban};
    // The common options go before the command, after it, and split on both sides of it. The
    // output must be the same line each time.
    for (const QStringList &argomenti : {comuni + verifica, verifica + comuni, QStringList{comuni[0], comuni[1]} + verifica +
                                                                                   QStringList{comuni[2], comuni[3]}}) {
        SCOPED_TRACE(argomenti.join(QLatin1Char(' ')).toStdString());
        e = esegui(argomenti);
        EXPECT_EQ(e.codice, 0) << e.err.toStdString();
        EXPECT_EQ(e.out, kRigaIban);
        EXPECT_TRUE(e.err.isEmpty()) << e.err.toStdString();
    }
    // A fresh installation without --demo has no documents, so genera-scadenze reports a total of
    // 0.
    for (const QStringList &argomenti : {comuni + genera, genera + comuni}) {
        SCOPED_TRACE(argomenti.join(QLatin1Char(' ')).toStdString());
        e = esegui(argomenti);
        EXPECT_EQ(e.codice, 0) << e.err.toStdString();
        EXPECT_TRUE(e.out.startsWith(QStringLiteral("Inizio analisi documenti\n"))) << e.out.toStdString();
        EXPECT_TRUE(e.out.endsWith(QStringLiteral("> Totale documenti con scadenze da generare: 0\n"))) << e.out.toStdString();
        EXPECT_TRUE(e.err.isEmpty()) << e.err.toStdString();
    }
    // A user number that does not parse is a wrong usage wherever it is.
    e = esegui(genera + QStringList{QStringLiteral("--installazione"), cartella, QStringLiteral("--utente"), QStringLiteral("-1")});
    // "-1" does not parse as a user number, so it is a usage error even after the command name.
    EXPECT_EQ(e.codice, 2);
}

// Control characters of the input are shown escaped: one line per IBAN.
TEST(RigaDiComando, VerificaIbanShowsControlCharactersEscaped) {
    // The arguments are: a newline inside; a trailing tab; a leading \x01 with a trailing \r; a
    // backslash with U+2028; and a valid IBAN.
    const Esito e = esegui({QStringLiteral("verifica-iban"), QStringLiteral("IT60X05428\n11101000000123456"),
                            kIban + QLatin1Char('\t'), QStringLiteral("\x01IT60\r"), QStringLiteral("a\\b\u2028c"), kIban});
    // Exit code 1 because at least one IBAN is wrong, even though all five are printed.
    EXPECT_EQ(e.codice, 1);
    const QStringList righe = e.out.split(QLatin1Char('\n'));
    // Splitting on '\n' gives six pieces, because the output ends with a newline.
    ASSERT_EQ(righe.size(), 6) << e.out.toStdString(); // five lines and the final newline
    EXPECT_TRUE(righe[0].startsWith(QStringLiteral("IT60X05428\\n11101000000123456\tCodice IBAN errato: il carattere \"\\n\" "
                                                   "non èvalido\t")))
        << righe[0].toStdString();
    EXPECT_TRUE(righe[1].startsWith(kIban + QStringLiteral("\\t\t"))) << righe[1].toStdString();
    EXPECT_TRUE(righe[2].startsWith(QStringLiteral("\\x01IT60\\r\t"))) << righe[2].toStdString();
    EXPECT_TRUE(righe[3].startsWith(QStringLiteral("a\\\\b\\u2028c\t"))) << righe[3].toStdString();
    EXPECT_EQ(righe[4] + QLatin1Char('\n'), kRigaIban);
    EXPECT_TRUE(righe[5].isEmpty());
    // Escaping keeps each line's tab-separated columns, with at least two tabs per line.
    for (const QString &riga : righe.mid(0, 5)) EXPECT_EQ(riga.count(QLatin1Char('\t')) >= 2, true) << riga.toStdString();
}

// ================================================================ the demo installation

namespace {

qint64 conta(db::Connection &c, const QString &sql) {
    db::Transaction tr(c);
    db::Statement q(c, tr, sql);
    q.execute();
    // Returns the first column of the first row as a 64-bit integer, or -1 when the query returns
    // no row.
    return q.fetch() ? q.intero64(0) : -1;
}

QString testo(db::Connection &c, const QString &sql) {
    db::Transaction tr(c);
    db::Statement q(c, tr, sql);
    q.execute();
    // Returns an empty string when the query returns no row.
    return q.fetch() ? q.testo(0) : QString();
}

// The company database's file, as a process that holds it open shows it.
bool tieneAperto(qint64 pid, const QString &file) {
    // canonicalFilePath resolves links. On Linux, each entry under /proc/<pid>/fd is a link to a
    // file the process has open.
    const QString cercato = QFileInfo(file).canonicalFilePath();
    const QFileInfoList descrittori = QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                                          .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &fd : descrittori)
        if (fd.symLinkTarget() == cercato) return true;
    return false;
}

} // namespace

// One demo installation, built as a user builds it, for the tests below;
// each opens the databases only while no quiral runs on them.
class InstallazioneDemo : public ::testing::Test {
protected:
    // Built once for every test of the suite. The ASSERTs stop setup if crea-archivio fails or
    // prints anything other than the path.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        const Esito e = esegui({QStringLiteral("crea-archivio"), cartella(), QStringLiteral("--demo")});
        ASSERT_EQ(e.codice, 0) << e.err.toStdString();
        ASSERT_EQ(e.out, PercorsoArchivioDitta(cartella()) + QLatin1Char('\n'));
    }
    // Deleting the QTemporaryDir removes the whole demo installation.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // A subfolder that does not exist yet, so crea-archivio creates it.
    static QString cartella() { return dir_->path() + QStringLiteral("/demo"); }
    static void attacca(db::Connection &c, const QString &file) {
        // Attaches as SYSDBA with the password that passwordAmministratore gives for this
        // installation.
        c.attach(file, QStringLiteral("SYSDBA"), passwordAmministratore(cartella()));
    }

    static QTemporaryDir *dir_;
};
QTemporaryDir *InstallazioneDemo::dir_ = nullptr;

TEST_F(InstallazioneDemo, TheCompanyHasABelievableNameAndItsOrdersTheirInstallments) {
    db::Connection utenti;
    attacca(utenti, cartella() + QStringLiteral("/user/user.fdb"));
    db::Connection ditta;
    attacca(ditta, PercorsoArchivioDitta(cartella()));

    const QString nome = QStringLiteral("Tecnoforniture Brianza S.r.l.");
    // Both users and the TABX row with no user must hold the same company name.
    EXPECT_EQ(testo(utenti, QStringLiteral("SELECT DITTA FROM UTENTI WHERE CODICE=1")), nome);
    EXPECT_EQ(testo(utenti, QStringLiteral("SELECT DITTA FROM UTENTI WHERE CODICE=2")), nome);
    EXPECT_EQ(testo(ditta, QStringLiteral("SELECT TESTO FROM TABX WHERE NOME='FTE_RagSocCedente' AND UTENTE IS NULL")), nome);

    // Two passes: customer orders with their installments, then supplier orders with theirs. Each
    // table and column is put into the SQL through $O, $S and $P.
    for (const auto &[ordini, scadenze, persona] : {std::tuple{"ORDC", "SCADCLIO", "CODICECLIENTE"},
                                                     std::tuple{"ORDF", "SCADFORO", "CODICEFORNITORE"}}) {
        SCOPED_TRACE(scadenze);
        const auto sql = [&](const char *testoSql) {
            return QString::fromLatin1(testoSql)
                .replace(QLatin1String("$O"), QLatin1String(ordini))
                .replace(QLatin1String("$S"), QLatin1String(scadenze))
                .replace(QLatin1String("$P"), QLatin1String(persona));
        };
        // At least 25 orders, so the checks below run on real data.
        EXPECT_GE(conta(ditta, sql("SELECT COUNT(*) FROM $O")), 25);
        // Every order has installments, found by the rule that ties them to
        // their document, and they add up to its total.
        EXPECT_EQ(conta(ditta, sql("SELECT COUNT(*) FROM $O O WHERE COALESCE((SELECT SUM(S.IMPORTORATA) FROM $S S "
                                   "WHERE S.DATADOCUMENTO=O.DATADOCUMENTO AND S.NUMERODOCUMENTO=O.NDOCUMENTO "
                                   "AND S.LINEADOCUMENTO=O.LINEA AND S.CODICEPERSONA=O.$P), 0) <> O.TOTALEDOCUMENTO")),
                  0);
        // As the generation writes them: numbered 1..n, the order's terms,
        // identifier and total, to be paid, due after the order.
        EXPECT_EQ(conta(ditta, sql("SELECT COUNT(*) FROM $S S JOIN $O O ON O.ID=S.IDDOCUMENTO WHERE "
                                   "S.CODICEPAGAMENTO<>O.PAGAMENTO OR S.IMPORTODOCUMENTO<>O.TOTALEDOCUMENTO OR "
                                   "S.TOTALERATE<>(SELECT COUNT(*) FROM $S T WHERE T.IDDOCUMENTO=S.IDDOCUMENTO) OR "
                                   "S.NUMERORATA<1 OR S.NUMERORATA>S.TOTALERATE OR S.DATASCADENZA<S.DATADOCUMENTO OR "
                                   "S.PAGATO<>0 OR S.TIPODOC<>0 OR S.TIPOPAGAMENTO IS NULL")),
                  0);
        // Every installment points to an existing order.
        EXPECT_EQ(conta(ditta, sql("SELECT COUNT(*) FROM $S WHERE IDDOCUMENTO IS NULL OR "
                                   "IDDOCUMENTO NOT IN (SELECT ID FROM $O)")),
                  0);
        // COUNT(*) minus the distinct count is 0 only when no order has the same installment
        // number twice. The '-' keeps document 1 installment 12 apart from document 11 installment
        // 2, which would both read "112".
        EXPECT_EQ(conta(ditta, sql("SELECT COUNT(*) - COUNT(DISTINCT IDDOCUMENTO || '-' || NUMERORATA) FROM $S")), 0);
    }
    // The invoices older than two months have theirs too, as before.
    EXPECT_GT(conta(ditta, QStringLiteral("SELECT COUNT(*) FROM SCADCLI")), 0);
    EXPECT_GT(conta(ditta, QStringLiteral("SELECT COUNT(*) FROM SCADFOR")), 0);
}

TEST_F(InstallazioneDemo, CalcolaScadenzeTakesTheCommonOptionsBeforeOrAfterItsName) {
    const QStringList comuni{QStringLiteral("--installazione"), cartella(), QStringLiteral("--utente"), QStringLiteral("2")};
    // Amounts use the Italian format, with '.' for thousands and ',' for decimals.
    const QStringList calcola{QStringLiteral("calcola-scadenze"), QStringLiteral("--pagamento"), QStringLiteral("4"),
                              QStringLiteral("--totale"),         QStringLiteral("1.220,00"),    QStringLiteral("--iva"),
                              QStringLiteral("220,00"),           QStringLiteral("--decorrenza"), QStringLiteral("31/01/2024")};
    const Esito prima = esegui(comuni + calcola);
    EXPECT_EQ(prima.codice, 0) << prima.err.toStdString();
    // Two lines; the first starts with "1;", installment number 1.
    EXPECT_EQ(prima.out.count(QLatin1Char('\n')), 2) << prima.out.toStdString();
    EXPECT_TRUE(prima.out.startsWith(QStringLiteral("1;"))) << prima.out.toStdString();
    EXPECT_TRUE(prima.err.isEmpty()) << prima.err.toStdString();
    controllaRigheComplete(prima);
    const Esito dopo = esegui(calcola + comuni);
    EXPECT_EQ(dopo.codice, 0);
    // The output is the same whichever side of the command name the common options are on.
    EXPECT_EQ(dopo.out, prima.out);
}

TEST_F(InstallazioneDemo, GeneraScadenzeRefusesNumbersTheDatabaseCannotHold) {
    // Each count opens its own connection, which is dropped on return, so no connection is held
    // while quiral runs.
    const auto rate = [] {
        db::Connection ditta;
        attacca(ditta, PercorsoArchivioDitta(cartella()));
        return conta(ditta, QStringLiteral("SELECT COUNT(*) FROM SCADCLI"));
    };
    const qint64 primaRate = rate();
    const struct {
        const char *opzione;
        QString valore, errore;
    } casi[] = {
        {"--numero-iniziale", QStringLiteral("\u0661\u0662"),
         QStringLiteral("Attenzione: il numero iniziale (--numero-iniziale) contiene la cifra \"\u0661\" (U+0661): usare le "
                        "cifre da 0 a 9\n")},
        {"--numero-finale", QStringLiteral("9\u2744"),
         QStringLiteral("Attenzione: il numero finale (--numero-finale) contiene il carattere \"\u2744\" (U+2744), che "
                        "l'archivio non può memorizzare\n")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.opzione);
        const Esito e = esegui({QStringLiteral("genera-scadenze"), QStringLiteral("--tipo"), QStringLiteral("0"),
                                QLatin1String(c.opzione), c.valore, QStringLiteral("--si"), QStringLiteral("--installazione"),
                                cartella()});
        EXPECT_EQ(e.codice, 1);
        EXPECT_EQ(e.err, c.errore);
        EXPECT_TRUE(e.out.isEmpty()) << e.out.toStdString();
    }
    // Neither refusal wrote any installment.
    EXPECT_EQ(rate(), primaRate);
}

// SIGTERM with a module window open on the company database: the windows
// are closed as a close from the window manager closes them (the schedule
// window stores its placement), and the process ends.
TEST_F(InstallazioneDemo, SigtermClosesTheWindowsAndEndsTheHost) {
    const QString archivio = PercorsoArchivioDitta(cartella());
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // offscreen lets the program run its window without a display.
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess host;
    host.setProcessEnvironment(ambiente);
    host.start(kQuiral, {QStringLiteral("--installazione"), cartella(), QStringLiteral("--finestra"),
                         QStringLiteral("ShowScadCliOFormX")});
    ASSERT_TRUE(host.waitForStarted());
    // The window has attached the company database once the file is open.
    QDeadlineTimer limite(120000);
    // Polls every 100 ms for up to 120 s until the process holds the company database open. If the
    // process exits during the wait, the test fails with its standard error.
    while (!tieneAperto(host.processId(), archivio) && !limite.hasExpired())
        ASSERT_FALSE(host.waitForFinished(100)) << host.readAllStandardError().toStdString();
    ASSERT_TRUE(tieneAperto(host.processId(), archivio));

    ASSERT_EQ(::kill(static_cast<pid_t>(host.processId()), SIGTERM), 0);
    const bool terminato = host.waitForFinished(60000);
    // A process that ignored SIGTERM is killed, so it does not outlive the test; the assertion
    // below still fails.
    if (!terminato) {
        host.kill();
        host.waitForFinished();
    }
    ASSERT_TRUE(terminato) << "quiral non è terminato dopo SIGTERM";
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);
    const QString errori = QString::fromUtf8(host.readAllStandardError());
    // Standard error must not mention "shutdown".
    EXPECT_FALSE(errori.contains(QStringLiteral("shutdown"))) << errori.toStdString();

    db::Connection ditta;
    attacca(ditta, archivio);
    // The schedule window stored its placement under user 1 on close, though no --utente was
    // passed.
    EXPECT_EQ(conta(ditta, QStringLiteral("SELECT COUNT(*) FROM STOPOS1 WHERE CODICEPROGETTO=520 AND CODICESITUAZIONE=5 "
                                          "AND CODICEUTENTE=1")),
              1);
}
