/*
 * Simulates the bank's outcome for last month's RiBa bills and saves an interrogation over them.
 * It computes the previous month's range and looks up the RiBa payment type. Two updates then
 * share the filter in 'bollette': the first marks one bill in eight as unpaid and the second marks
 * the rest as paid. Finally it inserts a customer interrogation titled kTitoloPagamentiDemo.
 * Everything runs in one transaction.
 */
#include "PagamentiDemo.h"

#include "Interrogazione.h"

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

using namespace interrogazioni;

EsitoPagamentiDemo ScriviPagamentiDemo(db::Connection &ditta, const QDate &oggi) {
    // Day 1 of the current month minus one day is the last day of the previous month. In January
    // this gives December of the year before.
    const QDate fine = QDate(oggi.year(), oggi.month(), 1).addDays(-1);
    const QDate inizio(fine.year(), fine.month(), 1);
    db::Transaction tr(ditta, db::kMascheraConcurrencyNoWait);
    tr.start();
    // Stays 0 when no payment type has the RiBa rule.
    qint64 riba = 0;
    {
        auto q = db::Istruzione(QStringLiteral("SELECT FIRST 1 CODICE FROM TIPIPAG WHERE REGOLE CONTAINING ? ORDER BY CODICE"),
                                {QStringLiteral("TipoPagamentoRiba=SI")})
                     .apri(ditta, tr);
        if (q->fetch()) riba = q->intero64(0);
    }
    const QString bollette = QStringLiteral("WHERE DATASCADENZA BETWEEN ? AND ? AND TIPOPAGAMENTO=?\n"
                                            "  AND COALESCE(TIPODOC,0)=0 AND COALESCE(CODICEINTRAGGRUPP,0)=0\n"
                                            "  AND COALESCE(PAGATO,0)=0 AND COALESCE(CONTABILIZZATO,0)=0");
    EsitoPagamentiDemo esito;
    // One in eight comes back unpaid, the others are collected.
    esito.insolute = db::Istruzione(QStringLiteral("UPDATE SCADCLI SET EMESSARICHIESTAPAGAMENTO=1, PAGATO=2\n") +
                                        bollette + QStringLiteral("\n  AND MOD(CODICEINTERNO, 8)=0"),
                                    {inizio, fine, riba})
                         .esegui(ditta, tr);
    // Catches every remaining bill in the range, and the row count becomes 'pagate'.
    esito.pagate =
        db::Istruzione(QStringLiteral("UPDATE SCADCLI SET EMESSARICHIESTAPAGAMENTO=1, PAGATO=1\n") + bollette,
                       {inizio, fine, riba})
            .esegui(ditta, tr);

    const DescrizioneInterrogazioni &d = Descrizione(0, false);
    qint64 id = 0;
    {
        auto q = db::Istruzione(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(d.generatore)).apri(ditta, tr);
        q->fetch();
        id = q->intero64(0);
    }
    // The selection is "not yet posted", so both paid and unpaid bills of that month appear until
    // they are posted. There is no customer filter.
    db::Istruzione(QStringLiteral("INSERT INTO %1 (ID, TITOLO, DATASTAMPA, DATASCADENZAINIZIALE, DATASCADENZAFINALE,\n"
                                  "  CODICETIPOPAGAMENTO, TIPOREPORT, ORDINAMENTO, SELEZIONE, SELEZIONE1, NOTECREDITODETR)\n"
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(d.tabellaElenco),
                   {id, kTitoloPagamentiDemo, oggi, inizio, fine, riba, static_cast<int>(kReportStandard),
                    static_cast<int>(kOrdinaDataScadenza), static_cast<int>(kSoloNonContabilizzato),
                    static_cast<int>(kSoloFatture), 0})
        .esegui(ditta, tr);
    tr.commit();
    return esito;
}
