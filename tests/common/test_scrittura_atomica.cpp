// A file written whole or not at all: the old file or the complete new
// one, never a part; only where asked (a device, a pipe, a link at the
// target are refused, an existing file replaced only when allowed); no
// temporary file left behind, not even by a writer that was killed.

#include "Errore.h"
#include "ScritturaAtomica.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray leggi(const QString &percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<assente>");
}

QStringList contenuto(const QString &cartella) {
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

void scrivi(const QString &percorso, const QByteArray &dati) {
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

// The Italian reason of a refused writing; fails the test when it wrote.
QString rifiuto(const QString &percorso, bool sostituisci) {
    try {
        scriviFileAtomico(percorso, QByteArray("nuovo"), sostituisci);
    } catch (const Errore &e) {
        return e.testo();
    }
    ADD_FAILURE() << "scritto in " << percorso.toStdString();
    return {};
}

} // namespace

TEST(ScritturaAtomica, WritesANewFileAndReplacesAnOldOneWholeOnlyWhenAllowed) {
    QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("AC240131.TXT"));
    scriviFileAtomico(percorso, QByteArray("prima\r\n"), false);
    EXPECT_EQ(leggi(percorso), QByteArray("prima\r\n"));

    // Not to be replaced: refused, the file as it was.
    EXPECT_EQ(rifiuto(percorso, false),
              QStringLiteral("Il file \"%1\" esiste già e non viene sostituito").arg(percorso));
    EXPECT_EQ(leggi(percorso), QByteArray("prima\r\n"));

    // Replaced: whole, with its permissions; the folder holds nothing else.
    ASSERT_TRUE(QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QByteArray grande(300000, 'x');
    scriviFileAtomico(percorso, grande, true);
    EXPECT_EQ(leggi(percorso), grande);
    EXPECT_EQ(QFile::permissions(percorso) & QFileDevice::Permissions(0x7077), // owner, group, others
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(contenuto(dir.path()), QStringList{QStringLiteral("AC240131.TXT")});

    // A file that appears while the bytes are written is not replaced
    // either: the rename itself refuses an existing name.
    const QString tardivo = dir.filePath(QStringLiteral("TARDI.TXT"));
    {
        ScritturaAtomica s(tardivo, false);
        s.File().write("nuovo");
        scrivi(tardivo, "di un altro");
        EXPECT_THROW(s.Conferma(), Errore);
    }
    EXPECT_EQ(leggi(tardivo), QByteArray("di un altro"));
    EXPECT_EQ(contenuto(dir.path()), (QStringList{QStringLiteral("AC240131.TXT"), QStringLiteral("TARDI.TXT")}));
}

// Whatever is at the target and is not a regular file stays as it is, even
// when replacing is allowed: a device (as root, /dev/null would otherwise
// be replaced), a pipe, a link (whose target would otherwise be left
// behind or, written through, overwritten), a folder.
TEST(ScritturaAtomica, RefusesATargetThatIsNotARegularFile) {
    QTemporaryDir dir;
    const QString fuori = dir.filePath(QStringLiteral("fuori.txt"));
    scrivi(fuori, "da non toccare");
    struct Caso {
        const char *nome;
        bool (*crea)(const QByteArray &percorso, const QByteArray &fuori);
        mode_t tipo;
    };
    const Caso casi[] = {
        {"dispositivo", [](const QByteArray &p, const QByteArray &) { return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         S_IFCHR},
        {"pipe", [](const QByteArray &p, const QByteArray &) { return ::mkfifo(p.constData(), 0666) == 0; }, S_IFIFO},
        {"collegamento", [](const QByteArray &p, const QByteArray &f) { return ::symlink(f.constData(), p.constData()) == 0; },
         S_IFLNK},
        {"cartella", [](const QByteArray &p, const QByteArray &) { return ::mkdir(p.constData(), 0777) == 0; }, S_IFDIR},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString percorso = dir.filePath(QString::fromLatin1(c.nome) + QStringLiteral(".pdf"));
        if (!c.crea(QFile::encodeName(percorso), QFile::encodeName(fuori))) {
            ASSERT_EQ(c.tipo, static_cast<mode_t>(S_IFCHR)) << "non creato";
            continue; // a device node needs root
        }
        EXPECT_EQ(statoDestinazione(percorso), StatoDestinazione::NonFile);
        for (const bool sostituisci : {false, true})
            EXPECT_EQ(rifiuto(percorso, sostituisci),
                      QStringLiteral("Il percorso \"%1\" esiste e non è un file normale: non viene sostituito").arg(percorso));
        struct stat s{};
        ASSERT_EQ(::lstat(QFile::encodeName(percorso).constData(), &s), 0);
        EXPECT_EQ(s.st_mode & S_IFMT, c.tipo);
    }
    EXPECT_EQ(leggi(fuori), QByteArray("da non toccare"));
    for (const QString &nome : contenuto(dir.path())) EXPECT_FALSE(nome.endsWith(QStringLiteral(".quiral-tmp"))) << nome.toStdString();

    // No such folder: nothing is created anywhere.
    const QString mancante = dir.filePath(QStringLiteral("manca/R.TXT"));
    EXPECT_TRUE(rifiuto(mancante, true).startsWith(QStringLiteral("Impossibile scrivere il file \"") + mancante +
                                                   QStringLiteral("\":\r")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("manca"))));
}

// A writer killed half way leaves its temporary; the next writing in the
// folder removes it, but never the temporary of a writer still at work.
TEST(ScritturaAtomica, RemovesTheTemporaryOfAKilledWriterAndKeepsALivingOne) {
    QTemporaryDir dir;
    const QString ucciso = dir.filePath(QStringLiteral("AC240131.TXT"));
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        ScritturaAtomica s(ucciso, false);
        s.File().write(QByteArray(100000, 'r'));
        s.File().flush();
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFSIGNALED(stato));
    const QStringList lasciati = contenuto(dir.path());
    ASSERT_EQ(lasciati.size(), 1);
    EXPECT_TRUE(lasciati[0].startsWith(QStringLiteral(".AC240131.TXT.")) && lasciati[0].endsWith(QStringLiteral(".quiral-tmp")))
        << lasciati[0].toStdString();

    {
        // Another writer at work in the same folder keeps its temporary.
        ScritturaAtomica vivo(dir.filePath(QStringLiteral("VIVO.TXT")), false);
        vivo.File().write("in corso");
        scriviFileAtomico(dir.filePath(QStringLiteral("AC240201.TXT")), QByteArray("dopo"), false);
        const QStringList ora = contenuto(dir.path());
        EXPECT_EQ(ora.size(), 2) << ora.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(ora.contains(lasciati[0]));
        vivo.Conferma();
    }
    EXPECT_EQ(contenuto(dir.path()), (QStringList{QStringLiteral("AC240201.TXT"), QStringLiteral("VIVO.TXT")}));
    EXPECT_EQ(leggi(dir.filePath(QStringLiteral("VIVO.TXT"))), QByteArray("in corso"));
}
