// The demo installation's returned RiBa bills: at least three unpaid and
// two paid after the return, of one customer, selected by their saved
// interrogation, and both postings going through on every one of them with
// the demo's own banks, causali and chart of accounts.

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

// Bills are taken from the session's rows, not from SCADCLI directly, and the checks after the
// block read SCADCLI, PNOTA and PNOTAMOV only once the session has been closed.
TEST(InsolutiDemo, TheDemoBillsArePostedAsUnpaidAndPaidAfterUnpaid) {
    // Serves both as the installation's date and as the date every dialog answers, so the entries'
    // dates do not depend on the day the test runs.
    const QDate oggi(2024, 6, 14);
    test::Installazione inst(oggi);
    // Reads one value through the installation's company connection and turns it into a 64-bit
    // number; the checks after the session block use it too.
    auto numero = [&](const QString &sql, const QVariantList &v = {}) {
        return test::valoreSingolo(inst.ditta(), sql, v).toLongLong();
    };
    const qint64 id = numero(QStringLiteral("SELECT ID FROM INTSCAC WHERE TITOLO STARTING WITH 'Insoluti Ri.Ba. ' "
                                            "AND CODICECLIFOR IS NOT NULL"));
    // The interrogation must exist before a session can be opened on it.
    ASSERT_GT(id, 0);
    // Its identifier is handed as text to LeggiCausalePagamento in each payment dialog.
    const qint64 causalePag = numero(QStringLiteral("SELECT ID FROM CAUPAGC WHERE TITOLO='BONIF.INTESA'"));
    // Entries the demo already holds, so that only this run's are counted at the end.
    const qint64 prima = numero(QStringLiteral("SELECT COUNT(*) FROM PNOTA"));
    inst.chiudi();
    // Set inside the block and read after it: one new entry is expected for each bill posted.
    qsizetype posti = 0;

    {
        test::Sessione s(inst.cartella());
        TSessioneEditaScad sessione(*s.dm, 0, false);
        Avanzamento avanzamento;
        // Any question asked while the session opens is answered Yes.
        s.messaggi.rispondi(true);
        ASSERT_TRUE(sessione.Apri(id, avanzamento)) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
        // Cleared so the text printed when a posting fails starts with the postings' own messages.
        s.messaggi.svuota();
        // Codes of this session's rows with the given PAGATO, leaving out those whose RAGGRUPPATO
        // is set, so each code posts a single entry and posti can be matched with the new PNOTA
        // rows.
        auto codici = [&](int pagato) {
            QList<qint64> l;
            const auto q = db::Istruzione(QStringLiteral("SELECT CODICEINTERNO FROM EDITASCA WHERE CODICESESSIONE=? "
                                                         "AND PAGATO=? AND COALESCE(RAGGRUPPATO,0)=0 "
                                                         "ORDER BY CODICEINTERNO"),
                                          {sessione.CodiceSessione(), pagato})
                               .apri(s.sessione->IBDatabase1, s.sessione->IBTransaction1);
            while (q->fetch()) l << q->intero64(0);
            return l;
        };
        // PAGATO 2 is a bill returned unpaid and 3 one paid after its return; the SCADCLI checks
        // at the end pair them with CONTABILIZZATO_INS and CONTABILIZZATO_PAGINS.
        const QList<qint64> insoluti = codici(2), pagati = codici(3);
        ASSERT_GE(insoluti.size(), 3);
        ASSERT_GE(pagati.size(), 2);
        // For example, three unpaid and two paid bills give five expected entries.
        posti = insoluti.size() + pagati.size();

        // Passed by reference: a confirmed posting can leave the confirmed date in it for the next
        // one.
        QDate dataSchermo = oggi;
        int mostrati = 0;
        for (qint64 codice : insoluti)
            EXPECT_TRUE(TContabInsoluto(sessione)
                            .Esegui(codice, dataSchermo,
                                    [&](const TRiepilogoInsoluto &r) {
                                        ++mostrati;
                                        // Nine lines: document, installment, blank, extra
                                        // description, heading, the customer's, the bank's and the
                                        // charges' movement lines, and the closing rule.
                                        EXPECT_EQ(r.Righe.size(), 9) << "customer, bank and charges";
                                        EXPECT_TRUE(r.DataProposta.isValid());
                                        // Returning a date confirms the posting on that date.
                                        return std::optional<QDate>(oggi);
                                    })
                            .scritto)
                << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
        // The dialog is shown once for every unpaid bill, so none was refused before reaching it.
        EXPECT_EQ(mostrati, insoluti.size());
        for (qint64 codice : pagati)
            EXPECT_TRUE(TContPagInsoluto(sessione)
                            .Esegui(codice,
                                    [&](const TRiepilogoPagInsoluto &, TDataModuleContabF &contab) {
                                        TDatiPagInsoluto d;
                                        d.Data = oggi;
                                        // A returned value is a refusal text; none means the
                                        // causale was read into d.Causale.
                                        EXPECT_FALSE(LeggiCausalePagamento(contab, 0, QString::number(causalePag), d.Causale));
                                        return std::optional<TDatiPagInsoluto>(d);
                                    })
                            .scritto)
                << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
        // Any question asked on closing is answered Yes, so the session is written back.
        s.messaggi.rispondi(true);
        ASSERT_TRUE(sessione.Chiudi());
    }
    // One entry more for each, all balanced; the marks written back with
    // the session.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM PNOTA")), prima + posti);
    // Counts registrations whose signed total is not zero: VAT lines count their tax and the
    // others their total, Dare plus and Avere minus. For instance, 504,50 D against 500,00 and
    // 4,50 A sums to zero. The check covers the demo's older entries too.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM (SELECT CODICEREGISTRAZIONE FROM PNOTAMOV GROUP BY "
                                    "CODICEREGISTRAZIONE HAVING SUM(IIF(CODICEIVA IS NULL, IMPORTOTOTALE, IMPOSTA) * "
                                    "IIF(DAREAVERE='D', 1, -1)) <> 0)")),
              0);
    // Every unpaid bill marked as posted points at an entry that exists, so the join finds as many
    // rows as the filter alone.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM SCADCLI A JOIN PNOTA B ON B.CODICEINTERNO=A.ID_CONTABILIZZATO_INS "
                                    "WHERE A.PAGATO=2 AND A.CONTABILIZZATO_INS=1")),
              numero(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE PAGATO=2 AND CONTABILIZZATO_INS=1")));
    // The same check for the payment mark and its identifier.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM SCADCLI A JOIN PNOTA B ON "
                                    "B.CODICEINTERNO=A.ID_CONTABILIZZATO_PAGINS WHERE A.PAGATO=3 AND "
                                    "A.CONTABILIZZATO_PAGINS=1")),
              numero(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE PAGATO=3 AND CONTABILIZZATO_PAGINS=1")));
    // Counts every marked row, including any marked before this run, so only a lower bound is
    // checked.
    EXPECT_GE(numero(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE CONTABILIZZATO_INS=1 OR CONTABILIZZATO_PAGINS=1")),
              posti);
}

} // namespace
