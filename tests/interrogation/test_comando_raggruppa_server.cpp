// quiral raggruppa and quiral proponi-ns-banca in an office where another
// user, on another workstation, is working on some of the same installments
// through the Firebird server: the commands refuse, say why, and change
// nothing.

#include "DbTest.h"
#include "Quiral.h"
#include "RateSessione.h"
#include "ServerFirebird.h"

#include <Statement.h>
#include <Transaction.h>

namespace {

using test::ArchivioDitta;

class ComandiRaggruppaServer : public test::ServerDbTest {
protected:
    ArchivioDitta archivio;

    void rata(int codice, const QString &persona, const char *importo, const QVariantMap &altre = {}) {
        QVariantMap v{{QStringLiteral("IMPORTORATA"), QLatin1String(importo)}};
        for (auto it = altre.cbegin(); it != altre.cend(); ++it) v.insert(it.key(), it.value());
        test::rataCompleta(archivio, true, codice, QDate(2024, 3, 1), persona, v);
    }

    static QString leggi(db::Connection &c, const QString &sql) {
        db::Transaction tr(c, db::kMascheraLettura);
        tr.start();
        db::Statement q(c, tr, sql);
        q.execute();
        QStringList righe;
        while (q.fetch()) righe << q.testo(0);
        q.close();
        tr.commit();
        return righe.join(QLatin1Char(' '));
    }
};

TEST_F(ComandiRaggruppaServer, InstallmentsHeldByAnotherUserAreRefusedAndNothingChanges) {
    test::definizione(archivio, true, 1, QStringLiteral("Fine mese"), {{QStringLiteral("SELEZIONE1"), 2}});
    archivio.esegui(QStringLiteral("SET GENERATOR CODICEINTERNOSCADCLICOUNTER TO 1000"));
    // A group to make and a bank to propose, were the rows free.
    rata(11, QStringLiteral("C1"), "100.00", {{QStringLiteral("CODICENSBANCA"), QVariant()}});
    rata(12, QStringLiteral("C1"), "50.00", {{QStringLiteral("CODICENSBANCA"), 2}});
    archivio.chiudi();
    QString errore;
    ASSERT_TRUE(test::condividiSulServer(archivio.cartella(), archivio.percorsoDitta(), {archivio.cartella()}, errore))
        << errore.toStdString();

    db::Connection altro;
    altro.attach(test::nomeServer() + QLatin1Char(':') + archivio.percorsoDitta(), test::utenteSysdba(),
                 test::passwordSysdba());
    const QString prima = leggi(altro, QStringLiteral("SELECT CODICEINTERNO || ':' || COALESCE(CODICENSBANCA, 0) || ':' || "
                                                      "RAGGRUPPATO || ':' || COALESCE(NOTE, '') FROM SCADCLI ORDER BY 1"));
    {
        // The other user's session holds installment 12 as a session's lock
        // holds its rows: updated, in a transaction still open.
        db::Transaction sessioneAltrui(altro, db::kMascheraConcurrencyNoWait);
        sessioneAltrui.start();
        db::Statement blocco(altro, sessioneAltrui,
                             QStringLiteral("UPDATE SCADCLI SET CODICEINTERNO=CODICEINTERNO WHERE CODICEINTERNO=12"));
        blocco.execute();

        for (const char *comando : {"raggruppa", "proponi-ns-banca"}) {
            SCOPED_TRACE(comando);
            const test::EsitoComando e = test::eseguiQuiral(
                {QLatin1String(comando), QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"),
                 QStringLiteral("1"), QStringLiteral("--si"), QStringLiteral("--installazione"), archivio.cartella()});
            EXPECT_EQ(e.codice, 1) << e.uscita.toStdString();
            EXPECT_TRUE(e.errori.contains(QStringLiteral("in editazione da parte di un altro utente"))) << e.errori.toStdString();
        }
        sessioneAltrui.rollback();
    }
    // Nothing grouped, no bank assigned, no session rows left behind.
    EXPECT_EQ(leggi(altro, QStringLiteral("SELECT CODICEINTERNO || ':' || COALESCE(CODICENSBANCA, 0) || ':' || "
                                          "RAGGRUPPATO || ':' || COALESCE(NOTE, '') FROM SCADCLI ORDER BY 1")),
              prima);
    EXPECT_EQ(leggi(altro, QStringLiteral("SELECT COUNT(*) FROM EDITASCA")), QStringLiteral("0"));
    altro.detach();
}

} // namespace
