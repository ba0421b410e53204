// Entry point of the server tests. The binary is also the second process of
// the lock tests:
//   test_db_server --tieni-lock TARGET KEY
// attaches to TARGET through the server, makes sure the installment KEY
// exists, locks it with a no-op update in a no-wait transaction, prints
// "LOCK PRESO" and holds the lock until its standard input reaches a line
// "RILASCIA" or its end; then it rolls back and prints "RILASCIATO".

#include "ArchivioTemporaneo.h"
#include "DbError.h"
#include "ServerFirebird.h"
#include "Sql.h"
#include "Statement.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {

int tieniLock(const QString &destinazione, int chiave) {
    try {
        db::Connection c;
        test::apriDatabaseServer(c, destinazione);
        test::esegui(c, QStringLiteral("UPDATE OR INSERT INTO SCADCLI (CODICEINTERNO, PAGATO) VALUES (?, 0) "
                                       "MATCHING (CODICEINTERNO)"),
                     {chiave});
        db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
        db::Statement st(c, tr, QStringLiteral("UPDATE SCADCLI SET CODICEINTERNO = CODICEINTERNO WHERE CODICEINTERNO = ?"));
        st.set(0, chiave).execute();
        std::printf("LOCK PRESO %d\n", st.rowsAffected());
        std::fflush(stdout);
        for (std::string riga; std::getline(std::cin, riga);)
            if (riga == "RILASCIA") break;
        tr.rollback();
        std::printf("RILASCIATO\n");
        return 0;
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "ERRORE %s\n", e.messaggio().toUtf8().constData());
        return 3;
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "--tieni-lock") == 0)
        return tieniLock(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
