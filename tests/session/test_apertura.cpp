// Opening an installation whose databases cannot be opened, as a user runs
// quiral: it exits 1, says what happened and leaves nothing new behind.

#include "Installazione.h"
#include "Quiral.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using test::EsitoComando;

// Name and content of every file under a folder.
QString impronta(const QString &cartella) {
    // An unreadable file makes the whole result empty.
    QStringList righe;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly)) return {};
        // Each line is the path plus the SHA-1 of the file's content, so any change to a file's
        // bytes changes the result.
        righe << f + QLatin1Char(' ') + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
    }
    // The sort makes the result independent of the order in which QDirIterator visits files.
    righe.sort();
    return righe.join(QLatin1Char('\n'));
}

// The files of a folder and its subfolders, by name.
QStringList nomi(const QString &cartella) {
    // Names only: this catches files added anywhere in the installation, whatever their content.
    QStringList l;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) l << it.next();
    l.sort();
    return l;
}

// %1 is the path of the held database. Quiral prints to stderr with "\n", while session messages
// use "\r\n".
const QString kInUso = QStringLiteral("Il database \"%1\" è in uso da parte di un altro programma. Più programmi sullo "
                                      "stesso database richiedono il server Firebird: indicarlo in \"Nome Server\" nel "
                                      "file dati.ini accanto al database.\n");

class Apertura : public ::testing::Test {
protected:
    // dati.ini is read from the folder of the company database.
    QString cartellaDitta() const { return QFileInfo(installazione.archivio()).absolutePath(); }
    // A null byte array removes dati.ini instead of writing an empty one.
    void datiIni(const QByteArray &testo) {
        QFile f(cartellaDitta() + QStringLiteral("/dati.ini"));
        if (testo.isNull()) {
            f.remove();
            return;
        }
        // Truncate is needed so a shorter text leaves no tail of the previous case.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }
    // The generation's analysis: it reads the company database, writes nothing.
    EsitoComando analisi(const QStringList &altri = {}) {
        // Runs quiral's genera-scadenze on kind 0 for this installation, with any extra arguments
        // appended.
        return test::eseguiQuiral(QStringList{QStringLiteral("genera-scadenze"), QStringLiteral("--tipo"),
                                              QStringLiteral("0"), QStringLiteral("--installazione"),
                                              installazione.cartella()} +
                                  altri);
    }

    test::Installazione installazione;
};

// Each case is one way of failing to open: an unreachable server, with or without an alias, or
// bytes after the server name. The others are a shared network path key, or an unknown user with
// no dati.ini at all.
TEST_F(Apertura, CompanyDatabaseNotOpenedExitsOneSayingWhyAndCreatesNothing) {
    struct Caso {
        const char *nome;
        QByteArray ini;
        QStringList altri;
        QString errori;
        bool soloInizio; // the server's own text follows
        QString nominato;  // what the message must name
    };
    const Caso casi[] = {
        {"server spento, con alias", "[CONFIG]\nNome Server=127.0.0.1/1\nAlias=ditta\n", {},
         QStringLiteral("Errore apertura archivio:\nIl server \"127.0.0.1/1\" non è raggiungibile.\n"), true, {}},
        {"server spento, senza alias", "[CONFIG]\nNome Server=127.0.0.1/1\n", {},
         QStringLiteral("Errore apertura archivio:\nIl server \"127.0.0.1/1\" non è raggiungibile.\n"), true, {}},
        {"spazzatura dopo il nome del server", "[CONFIG]\nNome Server=127.0.0.1/1\xff\x01\x7f\nAlias=ditta\n", {},
         QStringLiteral("Errore apertura archivio:\n"), true, QStringLiteral("127.0.0.1")},
        {"PercorsoDatabase", "[CONFIG]\nNome Server=SRV\nPercorsoDatabase=Gest\\Dati\n", {},
         QStringLiteral("Errore apertura archivio:\nIl file dati.ini accanto al database contiene "
                        "\"PercorsoDatabase=Gest\\Dati\": un percorso di rete condiviso non si può aprire su questa "
                        "piattaforma. Scrivere invece in dati.ini \"Nome Server\" con il nome del server Firebird e "
                        "\"Percorso Nel Server\" con la cartella del database sul server.\n"),
         false, {}},
        {"utente inesistente", QByteArray(), {QStringLiteral("--utente"), QStringLiteral("99")},
         QStringLiteral("Attenzione: l'utente \"99\" non esiste.\nImpossibile procedere\n"), false, {}},
    };
    // The cases share one installation, so each snapshot is taken right before its own run.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        datiIni(c.ini);
        // Snapshots of the company folder's content and of every file name in the installation.
        const QString ditta = impronta(cartellaDitta());
        const QStringList prima = nomi(installazione.cartella());
        const EsitoComando e = analisi(c.altri);
        // Exit code 1 is expected for every kind of refusal.
        EXPECT_EQ(e.codice, 1) << e.uscita.toStdString() << e.errori.toStdString();
        // Where the server's text follows, only the beginning is compared.
        if (c.soloInizio) {
            EXPECT_TRUE(e.errori.startsWith(c.errori)) << e.errori.toStdString();
        } else {
            EXPECT_EQ(e.errori, c.errori);
        }
        // For the cases that name nothing this is an empty string, which QString::contains always
        // finds.
        EXPECT_TRUE(e.errori.contains(c.nominato)) << e.errori.toStdString();
        // The presence of dati.ini must never be reported as its absence.
        EXPECT_FALSE(e.errori.contains(QStringLiteral("Non trovato dati.ini")));
        // Neither the generation summary nor a database creation may appear in the output.
        EXPECT_FALSE(e.uscita.contains(QStringLiteral("Totale documenti"))) << e.uscita.toStdString();
        EXPECT_FALSE(e.uscita.contains(QStringLiteral("Effettuata creazione data base")));
        EXPECT_EQ(impronta(cartellaDitta()), ditta);
        EXPECT_EQ(nomi(installazione.cartella()), prima);
    }
    // Without dati.ini the same installation works as before.
    datiIni(QByteArray());
    const EsitoComando e = analisi();
    EXPECT_EQ(e.codice, 0) << e.errori.toStdString();
}

TEST_F(Apertura, DamagedCompanyDatabaseSaysSo) {
    // Truncating to 3000 bytes leaves a file that is no longer a valid database.
    ASSERT_TRUE(QFile::resize(installazione.archivio(), 3000));
    const EsitoComando e = analisi();
    EXPECT_EQ(e.codice, 1);
    EXPECT_TRUE(e.errori.startsWith(QStringLiteral("Errore apertura archivio:\nIl file \"%1\" è danneggiato o non è un "
                                                   "database Firebird.\n")
                                        .arg(installazione.archivio())))
        << e.errori.toStdString();
    // The damaged file is left at its size and not replaced.
    EXPECT_EQ(QFileInfo(installazione.archivio()).size(), 3000);
}

// The same installation opened by another program: embedded Firebird lets
// one process open a file, whichever of the two databases it holds.
TEST_F(Apertura, DatabaseHeldByAnotherProgramSaysSoWithTheWayOut) {
    // The users database, held in the first case.
    const QString utenti = installazione.cartella() + QStringLiteral("/user/user.fdb");
    const std::pair<QString, QString> casi[] = {
        {utenti, QStringLiteral("Errore inizializzazione database utenti:\n")},
        {installazione.archivio(), QStringLiteral("Errore apertura archivio:\n")},
    };
    for (const auto &[database, prefisso] : casi) {
        SCOPED_TRACE(database.toStdString());
        QProcess altro;
        // The helper program, given through the build macro QUIRAL_TIENI_APERTO, attaches the
        // database and prints "APERTO".
        altro.start(QStringLiteral(QUIRAL_TIENI_APERTO), {database});
        // The analysis must start only after the helper holds the file.
        ASSERT_TRUE(altro.waitForReadyRead(60000)) << altro.readAllStandardError().toStdString();
        ASSERT_EQ(altro.readAllStandardOutput(), QByteArray("APERTO\n"));
        const EsitoComando e = analisi();
        // Closing its stdin ends the helper's read loop, so it detaches and exits.
        altro.closeWriteChannel();
        EXPECT_TRUE(altro.waitForFinished(60000));
        EXPECT_EQ(e.codice, 1);
        // The prefix says which of the two databases failed, and kInUso names it.
        EXPECT_TRUE(e.errori.startsWith(prefisso + kInUso.arg(database))) << e.errori.toStdString();
    }
}

} // namespace
