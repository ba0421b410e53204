// Another program on the same database: attaches the file given as its
// argument in-process, says "APERTO" and keeps it open until its standard
// input closes.

#include "ArchivioTemporaneo.h"

#include <Connection.h>
#include <DbError.h>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: tieni_aperto DATABASE\n");
        return 2;
    }
    db::Connection connessione;
    try {
        connessione.attach(QString::fromLocal8Bit(argv[1]), test::utenteSysdba(), test::passwordSysdba());
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.messaggio().toUtf8().constData());
        return 1;
    }
    std::printf("APERTO\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
