#pragma once

#include <Transaction.h>

#include <array>

class TTabXForm;
class Messaggi;

// The schedule data module of one window: it loads the session values,
// opens the company database and holds the nine lock transactions.
class TDataModuleQuiralF {
public:
    static constexpr int kCodiceProgetto = 520;
    static constexpr int kNumeroSituazioni = 48;

    TDataModuleQuiralF(TTabXForm &sessione, Messaggi &messaggi);
    ~TDataModuleQuiralF();
    TDataModuleQuiralF(const TDataModuleQuiralF &) = delete;
    TDataModuleQuiralF &operator=(const TDataModuleQuiralF &) = delete;

    TTabXForm &TabX() const { return sessione_; }
    Messaggi &messaggi() const { return messaggi_; }
    bool connesso() const;

    int CodiceProgetto = 0;
    // Situation numbers 1 to 48 (index 0 is situation 1).
    std::array<int, kNumeroSituazioni> Situazioni{};
    int Situazione(int n) const { return Situazioni.at(static_cast<size_t>(n - 1)); }

    db::Transaction TransactionLockScadCli;
    db::Transaction TransactionLockScadFor;
    db::Transaction TransactionLockScadCliO;
    db::Transaction TransactionLockScadForO;
    db::Transaction TransactionLockIntScaC;
    db::Transaction TransactionLockIntScaF;
    db::Transaction TransactionLockEditaScaCli;
    db::Transaction TransactionLockEditaScaFor;
    db::Transaction TransactionLockFrasiSegnalazScad;

private:
    std::array<db::Transaction *, 9> slot();

    TTabXForm &sessione_;
    Messaggi &messaggi_;
};
