// A file written whole or not at all: the old file or the complete new
// one, never a part, and no temporary file left behind.

#include "Errore.h"
#include "ScritturaAtomica.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray leggi(const QString &percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<assente>");
}

QStringList contenuto(const QString &cartella) {
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(ScritturaAtomica, WritesANewFileAndReplacesAnOldOneWhole) {
    QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("AC240131.TXT"));
    scriviFileAtomico(percorso, QByteArray("prima\r\n"));
    EXPECT_EQ(leggi(percorso), QByteArray("prima\r\n"));

    // The replaced file keeps its permissions; the folder holds nothing else.
    ASSERT_TRUE(QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QByteArray grande(300000, 'x');
    scriviFileAtomico(percorso, grande);
    EXPECT_EQ(leggi(percorso), grande);
    EXPECT_EQ(QFile::permissions(percorso) & QFileDevice::Permissions(0x7077), // owner, group, others
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(contenuto(dir.path()), QStringList{QStringLiteral("AC240131.TXT")});
}

TEST(ScritturaAtomica, LeavesTheOldStateWhenItCannotWrite) {
    QTemporaryDir dir;
    // No such folder: nothing is created anywhere.
    const QString mancante = dir.filePath(QStringLiteral("manca/R.TXT"));
    try {
        scriviFileAtomico(mancante, QByteArray("x"));
        ADD_FAILURE() << "written into a missing folder";
    } catch (const Errore &e) {
        EXPECT_TRUE(e.testo().startsWith(QStringLiteral("Impossibile scrivere il file \"") + mancante + QStringLiteral("\":\r")));
    }
    EXPECT_TRUE(contenuto(dir.path()).isEmpty());

    // The name is taken by a folder that cannot be replaced: the rename
    // fails after the bytes were written, and the temporary file goes.
    const QString occupato = dir.filePath(QStringLiteral("R.TXT"));
    ASSERT_TRUE(QDir().mkpath(occupato + QStringLiteral("/dentro")));
    EXPECT_THROW(scriviFileAtomico(occupato, QByteArray(1000, 'y')), Errore);
    EXPECT_EQ(contenuto(dir.path()), QStringList{QStringLiteral("R.TXT")});
    EXPECT_EQ(contenuto(occupato), QStringList{QStringLiteral("dentro")});
}
