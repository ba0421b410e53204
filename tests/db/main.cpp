// Entry point of the embedded database tests. Besides running the tests, the
// binary serves as a child process for the cases that need an engine started
// with another environment:
//   test_db_embedded --crea-database PATH
// creates a database at PATH and prints the error text on failure.

#include "ArchivioTemporaneo.h"
#include "DbError.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace {
int creaDatabase(const char *percorso) {
    try {
        db::Connection c;
        c.create(QString::fromLocal8Bit(percorso), test::utenteSysdba(), test::passwordSysdba());
        std::puts("CREATO");
        return 0;
    } catch (const db::DbError &e) {
        std::printf("ERRORE %s\n", e.messaggio().toUtf8().constData());
        return 3;
    }
}
} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--crea-database") == 0) return creaDatabase(argv[2]);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
