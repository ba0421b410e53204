#pragma once

#include "TipiContabili.h"

#include <Statement.h>
#include <Transaction.h>

#include <QDate>

class TDataModuleContabF;

// The running totals of accounts over a period, for one balance computation
// or a run of them: the totals query is prepared once, and every Calcola
// reads what has been committed up to that moment.
class TCalcoloProgrPConti {
public:
    explicit TCalcoloProgrPConti(TDataModuleContabF &modulo);
    ~TCalcoloProgrPConti();
    TCalcoloProgrPConti(const TCalcoloProgrPConti &) = delete;
    TCalcoloProgrPConti &operator=(const TCalcoloProgrPConti &) = delete;

    // Fills the totals and balances of the account named in the record, over
    // the lines of the entries registered between the two dates, both
    // included (a null start is 01/01/1900, a null end 31/12/2100). A VAT
    // line whose VAT code exists moves its VAT; any other line its total.
    void Calcola(TProgrPConti &progressivi, const QDate &dal, const QDate &al);

    static QDate InizioPredefinito() { return {1900, 1, 1}; }
    static QDate FinePredefinita() { return {2100, 12, 31}; }

private:
    db::Transaction transazione_;
    db::Statement query_;
};
