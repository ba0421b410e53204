// The demo installation's returned RiBa bills: three unpaid and two paid
// after the return, of one customer, selected by their saved interrogation,
// and both postings going through on them with the demo's own banks,
// causali and chart of accounts.

#include "Avanzamento.h"
#include "ContabInsoluto.h"
#include "DMContabF.h"
#include "DMQuiralF.h"
#include "Installazione.h"
#include "PagInsoluto.h"
#include "Sessione.h"
#include "SessioneEdita.h"
#include "Sql.h"
#include "TabX.h"

#include <gtest/gtest.h>

namespace {

TEST(InsolutiDemo, TheDemoBillsArePostedAsUnpaidAndPaidAfterUnpaid) {
    const QDate oggi(2024, 6, 14);
    test::Installazione inst(oggi);
    auto numero = [&](const QString &sql, const QVariantList &v = {}) {
        return test::valoreSingolo(inst.ditta(), sql, v).toLongLong();
    };
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE PAGATO=2")), 3);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE PAGATO=3")), 2);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(DISTINCT CODICEPERSONA) FROM SCADCLI WHERE PAGATO IN (2, 3)")), 1);
    const qint64 id = numero(QStringLiteral("SELECT ID FROM INTSCAC WHERE TITOLO STARTING WITH 'Insoluti Ri.Ba. '"));
    ASSERT_GT(id, 0);
    const qint64 causalePag = numero(QStringLiteral("SELECT ID FROM CAUPAGC WHERE TITOLO='BONIF.INTESA'"));
    const qint64 prima = numero(QStringLiteral("SELECT COUNT(*) FROM PNOTA"));
    inst.chiudi();

    {
        test::Sessione s(inst.cartella());
        TSessioneEditaScad sessione(*s.dm, 0, false);
        Avanzamento avanzamento;
        s.messaggi.rispondi(true);
        ASSERT_TRUE(sessione.Apri(id, avanzamento)) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
        s.messaggi.svuota();
        auto codici = [&](int pagato) {
            QList<qint64> l;
            const auto q = db::Istruzione(QStringLiteral("SELECT CODICEINTERNO FROM EDITASCA WHERE CODICESESSIONE=? "
                                                         "AND PAGATO=? ORDER BY CODICEINTERNO"),
                                          {sessione.CodiceSessione(), pagato})
                               .apri(s.sessione->IBDatabase1, s.sessione->IBTransaction1);
            while (q->fetch()) l << q->intero64(0);
            return l;
        };
        const QList<qint64> insoluti = codici(2), pagati = codici(3);
        ASSERT_EQ(insoluti.size(), 3);
        ASSERT_EQ(pagati.size(), 2);

        QDate dataSchermo = oggi;
        int mostrati = 0;
        for (qint64 codice : insoluti)
            EXPECT_TRUE(TContabInsoluto(sessione)
                            .Esegui(codice, dataSchermo,
                                    [&](const TRiepilogoInsoluto &r) {
                                        ++mostrati;
                                        EXPECT_EQ(r.Righe.size(), 9) << "customer, bank and charges";
                                        return std::optional<QDate>(oggi);
                                    })
                            .scritto)
                << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(mostrati, 3);
        for (qint64 codice : pagati)
            EXPECT_TRUE(TContPagInsoluto(sessione)
                            .Esegui(codice,
                                    [&](const TRiepilogoPagInsoluto &, TDataModuleContabF &contab) {
                                        TDatiPagInsoluto d;
                                        d.Data = oggi;
                                        EXPECT_FALSE(LeggiCausalePagamento(contab, 0, QString::number(causalePag), d.Causale));
                                        return std::optional<TDatiPagInsoluto>(d);
                                    })
                            .scritto)
                << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
        s.messaggi.rispondi(true);
        ASSERT_TRUE(sessione.Chiudi());
    }
    // Five entries more, all balanced; the marks written back with the session.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM PNOTA")), prima + 5);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM (SELECT CODICEREGISTRAZIONE FROM PNOTAMOV GROUP BY "
                                    "CODICEREGISTRAZIONE HAVING SUM(IIF(CODICEIVA IS NULL, IMPORTOTOTALE, IMPOSTA) * "
                                    "IIF(DAREAVERE='D', 1, -1)) <> 0)")),
              0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM SCADCLI A JOIN PNOTA B ON B.CODICEINTERNO=A.ID_CONTABILIZZATO_INS "
                                    "WHERE A.PAGATO=2 AND A.CONTABILIZZATO_INS=1")),
              3);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM SCADCLI A JOIN PNOTA B ON "
                                    "B.CODICEINTERNO=A.ID_CONTABILIZZATO_PAGINS WHERE A.PAGATO=3 AND "
                                    "A.CONTABILIZZATO_PAGINS=1")),
              2);
}

} // namespace
