#pragma once

#include "Centesimi.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Messaggi;
class TTabXForm;

namespace db {
class Statement;
class Transaction;
}

// The two services of the documents data module that the generation of
// installments uses: the bank charges foreseen by a set of payment terms,
// and the recomputation of a sales invoice's VAT breakdown and totals.
class TDataModuleDocF {
public:
    // Every statement runs on 'transazione', the session's main transaction
    // when none is given.
    TDataModuleDocF(TTabXForm &sessione, Messaggi &messaggi, db::Transaction *transazione = nullptr);
    ~TDataModuleDocF();
    TDataModuleDocF(const TDataModuleDocF &) = delete;
    TDataModuleDocF &operator=(const TDataModuleDocF &) = delete;

    // Installments of the terms times the charge per installment (a missing
    // value counts 0); 0 when the terms do not exist. Database errors
    // propagate as db::DbError.
    Centesimi CalcolaSpeseBancarie(int codicePagamento);

    // Recomputes and stores taxable amounts, VAT and totals of the invoice
    // of FATTURE with that ID from its lines. True on success. On failure
    // the reason has been shown, nothing of the invoice has changed and,
    // when the update itself failed, its statement has been saved as
    // "errore.sql" in the session's folder of temporary tables. With
    // 'commit' the transaction is committed (retaining) on success and
    // rolled back (retaining) on failure; without it the caller decides.
    bool CalcolaImportiTotaliFattura(int idFattura, bool commit);

    // The totals an invoice has after its recomputation.
    struct TotaliFattura {
        Centesimi RitAcc, TotaleDocumento, TotNettoDaPagare, TotaleIva;
    };
    // The same recomputation with new bank charges: the invoice's
    // SPESEBANCARIE is set to 'speseBancarie' by the same update that
    // stores the totals, which are also given back in 'totali'. A failure
    // of that update is not shown: it is thrown as db::DbError (an invoice
    // held by another user among them) for the caller to tell or to skip.
    bool CalcolaImportiTotaliFattura(int idFattura, bool commit, Centesimi speseBancarie, TotaliFattura &totali);

    // The highest number of VAT codes an invoice can carry.
    static constexpr int kMassimoCodiciIva = 5;

    // Where the failing statement of a totals update is written.
    QString PercorsoErroreSql() const;

private:
    struct Valore;
    void salvaErroreSql(const QString &sql, const std::vector<Valore> &valori) const;
    // A statement prepared on first use and kept for the next calls: a run
    // recomputes thousands of invoices with the same four statements.
    db::Statement &preparata(std::unique_ptr<db::Statement> &statement, const QString &sql);

    TTabXForm &sessione_;
    Messaggi &messaggi_;
    db::Transaction &transazione_;
    bool ricalcola(int idFattura, bool commit, const std::optional<Centesimi> &nuoveSpese, TotaliFattura *totali);

    std::unique_ptr<db::Statement> spese_, fattura_, righe_, aggiornamento_, aggiornamentoConSpese_;
    std::optional<QString> criterio_; // "CriterioCodIVASpese", read once
};
