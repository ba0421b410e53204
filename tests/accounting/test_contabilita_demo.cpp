// The demo installation's ledger: a few entries written through the journal
// writer, every one balanced, numbered and in its VAT register.

#include "CreaArchivio.h"
#include "SessioneContabile.h"

#include "ArchivioTemporaneo.h"
#include "Sql.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ContabilitaDemo, TheDemoLedgerBalancesAndIsNumbered) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OpzioniCreaArchivio o;
    o.cartella = dir.path();
    o.demo = true;
    o.oggi = QDate(2024, 6, 14);
    MessaggiRegistrati messaggi;
    const QString archivio = CreaArchivio(o, messaggi);
    ASSERT_FALSE(archivio.isEmpty()) << messaggi.testi().join(QLatin1Char('\n')).toStdString();

    db::Connection c;
    c.attach(archivio, test::utenteSysdba(), test::passwordSysdba());
    auto numero = [&](const char *sql) { return test::valoreSingolo(c, QString::fromUtf8(sql)).toInt(); };
    // Six sales and three purchase invoices, three collections, the bank charges.
    EXPECT_EQ(numero("SELECT COUNT(*) FROM PNOTA"), 13);
    EXPECT_EQ(numero("SELECT COUNT(*) FROM (SELECT CODICEREGISTRAZIONE FROM PNOTAMOV GROUP BY CODICEREGISTRAZIONE "
                     "HAVING SUM(IIF(CODICEIVA IS NULL, IMPORTOTOTALE, IMPOSTA) * IIF(DAREAVERE='D', 1, -1)) <> 0)"),
              0)
        << "every entry balances";
    EXPECT_EQ(numero("SELECT COUNT(*) FROM PNOTAMOV A LEFT JOIN PCONTI B ON A.CONTO=B.CODICE "
                     "WHERE B.CODICE IS NULL OR B.TIPO<>3"),
              0)
        << "every line is on a sottoconto of the chart";
    EXPECT_EQ(numero("SELECT COUNT(*) FROM PNOTA A LEFT JOIN CAUSALI B ON A.CAUSALE=B.CODICE WHERE B.CODICE IS NULL"), 0);
    // Protocols run from 1 without gaps in each register and year, and the
    // registers know their last one.
    EXPECT_EQ(numero("SELECT COUNT(*) FROM (SELECT TIPOREGISTROIVA, EXTRACT(YEAR FROM DATAREGISTRAZIONE) AS ANNO "
                     "FROM PNOTA WHERE TIPOREGISTROIVA IS NOT NULL GROUP BY 1, 2 "
                     "HAVING MIN(NPROTOCOLLO)<>1 OR MAX(NPROTOCOLLO)<>COUNT(DISTINCT NPROTOCOLLO))"),
              0);
    EXPECT_EQ(numero("SELECT COUNT(*) FROM PNOTA WHERE TIPOREGISTROIVA IS NOT NULL AND NPROTOCOLLO IS NULL"), 0);
    EXPECT_EQ(numero("SELECT COUNT(*) FROM PNOTA WHERE TIPOREGISTROIVA IS NOT NULL"), 9);
    EXPECT_EQ(numero("SELECT NUMEROULTIMOPROTOCOLLO FROM REGIVA WHERE CODICE='A'"),
              numero("SELECT MAX(NPROTOCOLLO) FROM PNOTA WHERE TIPOREGISTROIVA='A' AND "
                     "EXTRACT(YEAR FROM DATAREGISTRAZIONE)=(SELECT MAX(EXTRACT(YEAR FROM DATAREGISTRAZIONE)) FROM PNOTA "
                     "WHERE TIPOREGISTROIVA='A')"));
    // A collected invoice leaves its customer's account at zero.
    EXPECT_EQ(numero("SELECT COUNT(*) FROM PNOTA WHERE CAUSALE=21"), 3);
    EXPECT_EQ(numero("SELECT SUM(IIF(A.DAREAVERE='D', A.IMPORTOTOTALE, -A.IMPORTOTOTALE)) FROM PNOTAMOV A "
                     "JOIN CLIENTI C ON C.CONTO=A.CONTO JOIN PNOTA P ON P.CODICEINTERNO=A.CODICEREGISTRAZIONE "
                     "WHERE C.CODICE=(SELECT CODICECLIENTE FROM PNOTA WHERE CAUSALE=21 ROWS 1) AND P.NDOCUMENTO="
                     "(SELECT NDOCUMENTO FROM PNOTA WHERE CAUSALE=21 ROWS 1)"),
              0);
}

} // namespace
