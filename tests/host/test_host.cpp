// The installation builder and the host program, run as a user runs them.

#include "CreaArchivio.h"
#include "Messaggi.h"
#include "TabX.h"

#include <Statement.h>
#include <Transaction.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kQuiral = QStringLiteral(QUIRAL_ESEGUIBILE);

struct Esito {
    int codice = -1;
    QString out, err;
};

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
    QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile file(f);
        file.open(QIODevice::ReadOnly);
        righe << f + QLatin1Char(' ') + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
    }
    righe.sort();
    return righe.join(QLatin1Char('\n'));
}

TEST(CreaArchivio, BuildsUsersParametersCompanyDatabaseAndIcon) {
    QTemporaryDir dir;
    const QString cartella = dir.path() + QStringLiteral("/nuova installazione");
    const Esito e = esegui({QStringLiteral("crea-archivio"), cartella, QStringLiteral("--ditta"), QStringLiteral("Bianchi & Figli")});
    ASSERT_EQ(e.codice, 0) << e.err.toStdString();
    const QString archivio = e.out.trimmed().split(QLatin1Char('\n')).last();
    EXPECT_EQ(archivio, QDir(cartella).absoluteFilePath(QStringLiteral("ditta/archivio.fdb")));
    EXPECT_TRUE(QFileInfo::exists(archivio));
    EXPECT_TRUE(QFileInfo::exists(cartella + QStringLiteral("/Grafica/QUIRAL.ICO")));

    MessaggiRegistrati m;
    for (int utente : {1, 2}) {
        TTabXForm s(cartella, m);
        s.SetUserPerNum(utente);
        EXPECT_EQ(s.GetDitta(), QStringLiteral("Bianchi & Figli"));
        EXPECT_EQ(s.CaricaParametro(QStringLiteral("Archivio")), archivio);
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
    const Esito e = esegui({QStringLiteral("crea-archivio"), dir.path(), QStringLiteral("--demo")});
    EXPECT_EQ(e.codice, 1);
    EXPECT_TRUE(e.err.contains(QStringLiteral("contiene già un'installazione"))) << e.err.toStdString();
    EXPECT_TRUE(e.out.isEmpty());
    EXPECT_EQ(impronta(dir.path()), prima);
}

TEST(CreaArchivio, UnwritableFolderGivesAClearMessage) {
    MessaggiRegistrati m;
    OpzioniCreaArchivio o;
    o.cartella = QStringLiteral("/proc/quiral-installazione");
    EXPECT_TRUE(CreaArchivio(o, m).isEmpty());
    EXPECT_EQ(m.testi(), QStringList{QStringLiteral("Attenzione: impossibile creare la cartella \"/proc/quiral-installazione\"")});
}

TEST(CreaArchivio, AFailureLeavesNothingBehind) {
    // A company name longer than the users table holds makes the users
    // database step fail after the folders were made.
    QTemporaryDir dir;
    const QString cartella = dir.path() + QStringLiteral("/x");
    MessaggiRegistrati m;
    OpzioniCreaArchivio o;
    o.cartella = cartella;
    o.ditta = QString(300, QLatin1Char('D'));
    EXPECT_TRUE(CreaArchivio(o, m).isEmpty());
    ASSERT_EQ(m.voci().size(), 1u);
    EXPECT_EQ(m.voci()[0].tipo, MessaggiRegistrati::Tipo::Errore);
    EXPECT_FALSE(QFileInfo::exists(cartella));
}

TEST(Host, WithoutADisplayItSaysSo) {
    QTemporaryDir dir;
    ASSERT_EQ(esegui({QStringLiteral("crea-archivio"), dir.path()}).codice, 0);
    QProcessEnvironment senzaDisplay = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) senzaDisplay.remove(QLatin1String(v));
    const Esito e = esegui({QStringLiteral("--installazione"), dir.path()}, senzaDisplay);
    EXPECT_EQ(e.codice, 1);
    EXPECT_TRUE(e.err.startsWith(QStringLiteral("Nessun display disponibile"))) << e.err.toStdString();
}

TEST(Host, RefusesUnknownOptionsAndWindows) {
    QTemporaryDir dir;
    ASSERT_EQ(esegui({QStringLiteral("crea-archivio"), dir.path()}).codice, 0);
    EXPECT_EQ(esegui({QStringLiteral("--installazione"), dir.path(), QStringLiteral("--finestra"), QStringLiteral("Inesistente")}).codice, 2);
    EXPECT_EQ(esegui({QStringLiteral("--colore"), QStringLiteral("blu")}).codice, 2);
    EXPECT_EQ(esegui({QStringLiteral("--installazione"), dir.path() + QStringLiteral("/manca")}).codice, 1);
}

} // namespace
