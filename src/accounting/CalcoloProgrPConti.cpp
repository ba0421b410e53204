/*
 * Computes an account's total debits and credits over a date range, then derives its balance on
 * one side. It uses one prepared query on a read-committed transaction. The constructor starts the
 * transaction and prepares the query. Each Calcola restarts the transaction before executing, so
 * it reads the latest commits. The destructor closes the query, rolls back and swallows database
 * errors.
 */
#include "CalcoloProgrPConti.h"

#include "DMContabF.h"
#include "TabX.h"

#include <DbError.h>

TCalcoloProgrPConti::TCalcoloProgrPConti(TDataModuleContabF &modulo)
    : transazione_(modulo.TabX().IBDatabase1, db::kMascheraLettura), query_(modulo.TabX().IBDatabase1, transazione_) {
    transazione_.start();
    // The account is widened beyond the column, so that a code longer than
    // any account has no lines instead of failing as truncated.
    query_.prepare(QStringLiteral(
        "SELECT\n"
        "  SUM(IIF(A.DAREAVERE='D', IIF(B.CODICE IS NULL, CAST(A.IMPORTOTOTALE AS DECIMAL(18,2)),\n"
        "    CAST(A.IMPOSTA AS DECIMAL(18,2))), 0)) AS TOT_DARE,\n"
        "  SUM(IIF(A.DAREAVERE='A', IIF(B.CODICE IS NULL, CAST(A.IMPORTOTOTALE AS DECIMAL(18,2)),\n"
        "    CAST(A.IMPOSTA AS DECIMAL(18,2))), 0)) AS TOT_AVERE\n"
        "FROM PNOTAMOV A\n"
        "LEFT JOIN CODIVA B ON A.CODICEIVA=B.CODICE\n"
        "INNER JOIN PNOTA C ON A.CODICEREGISTRAZIONE=C.CODICEINTERNO\n"
        "WHERE A.CONTO=CAST(:CONTO AS VARCHAR(255))\n"
        "  AND C.DATAREGISTRAZIONE>=:DATAINIZIO\n"
        "  AND C.DATAREGISTRAZIONE<=:DATAFINE"));
}

TCalcoloProgrPConti::~TCalcoloProgrPConti() {
    try {
        query_.close();
        // Database errors here are swallowed so that the destructor never throws.
        transazione_.rollback();
    } catch (const db::DbError &) {
    }
}

void TCalcoloProgrPConti::Calcola(TProgrPConti &p, const QDate &dal, const QDate &al) {
    // A read-committed transaction sees every commit; starting it again
    // drops what the last computation held.
    query_.close();
    transazione_.riavvia();
    query_.set(QStringLiteral("CONTO"), p.CONTO)
        .set(QStringLiteral("DATAINIZIO"), dal.isValid() ? dal : InizioPredefinito())
        .set(QStringLiteral("DATAFINE"), al.isValid() ? al : FinePredefinita());
    query_.execute();
    // Both totals are reset before the fetch, so a run that returns no row leaves zeros rather
    // than the previous account's figures.
    p.TotaleDare = p.TotaleAvere = Centesimi();
    if (query_.fetch()) {
        p.TotaleDare = query_.centesimi(0);
        p.TotaleAvere = query_.centesimi(1);
    }
    query_.close();
    // At most one balance is non-zero. For example, debits of 150.00 and credits of 200.00 give a
    // difference of -50.00, so SaldoDare is 0 and SaldoAvere is 50.00.
    const Centesimi differenza = p.TotaleDare - p.TotaleAvere;
    p.SaldoDare = differenza > Centesimi() ? differenza : Centesimi();
    p.SaldoAvere = differenza < Centesimi() ? -differenza : Centesimi();
}
