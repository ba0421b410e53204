#pragma once

#include "Anagrafiche.h"
#include "Posizioni.h"
#include "Segnalazioni.h"

#include <Transaction.h>

#include <QDate>
#include <QString>

#include <array>
#include <vector>

class TTabXForm;
class Messaggi;

// The schedule data module of one window, on a session whose company
// database is open: decoding, due-date calculation, the nine lock
// transactions, identifiers, document installments and searches.
class TDataModuleQuiralF {
public:
    static constexpr int kCodiceProgetto = kCodiceProgettoQuiral;
    static constexpr int kNumeroSituazioni = 48;

    // The session's company database must be connected
    // (TTabXForm::ApriArchivio); otherwise DbError. Starts the lock
    // transactions on it.
    TDataModuleQuiralF(TTabXForm &sessione, Messaggi &messaggi);
    ~TDataModuleQuiralF();
    TDataModuleQuiralF(const TDataModuleQuiralF &) = delete;
    TDataModuleQuiralF &operator=(const TDataModuleQuiralF &) = delete;

    TTabXForm &TabX() const { return sessione_; }
    Messaggi &messaggi() const { return messaggi_; }

    // ---- Master data: reset and decode (own read transaction each) ----
    void ResetCliente(TCliente &r) const;
    void ResetFornitore(TFornitore &r) const;
    void ResetBanca(TBanca &r) const;
    void ResetPagamento(TPagamento &r) const;
    bool DecodificaCliente(const QString &codice, TCliente &r);
    bool DecodificaFornitore(const QString &codice, TFornitore &r);
    bool DecodificaBanca(int codice, TBanca &r);
    bool DecodificaPagamento(int codice, TPagamento &r);

    // ---- Due-date calculator (errors are thrown as Errore, the array left empty) ----
    // The start date, or a null date when the terms are missing or their kind unknown.
    QDate CalcolaDecorrenzaPagamento(int codicePagamento, const QDate &dataDocumento);
    // The terms are read (own read transaction) and handed to the calculator
    // of CalcoloScadenze.h; unknown terms: "Pagamento <codice> non riconosciuto".
    void CalcolaScadenze(int codicePagamento, int codiceNsBanca, Centesimi totale, Centesimi iva,
                         const QDate &decorrenza, ArrayOfScadenze &scadenze);
    // From the document date, with no bank; unknown terms or an unknown start
    // kind give no installments and no error.
    void CalcolaScadenzeLight(int codicePagamento, ArrayOfScadenze &scadenze, const QDate &dataDocumento,
                              Centesimi totale, Centesimi iva);

    // ---- Record locks: (key, lock wanted) -> taken or released ----
    bool CheckLockScadCli(const QString &chiave, bool blocca);
    bool CheckLockScadFor(const QString &chiave, bool blocca);
    bool CheckLockScadCliO(const QString &chiave, bool blocca);
    bool CheckLockScadForO(const QString &chiave, bool blocca);
    bool CheckLockIntScaC(const QString &chiave, bool blocca);
    bool CheckLockIntScaF(const QString &chiave, bool blocca);
    bool CheckLockStoScaC(const QString &chiave, bool blocca);
    bool CheckLockStoScaF(const QString &chiave, bool blocca);
    bool CheckLockFrasiSegnalazScad(const QString &chiave, bool blocca);
    bool CheckLockEditaScaCli(const QString &chiave, bool blocca);
    bool CheckLockEditaScaFor(const QString &chiave, bool blocca);
    // Takes the lock of every installment of a session again in the slot's
    // running transaction, without ending it: after a commit of the work
    // written there, which released the lock. False when some installment
    // is held by another user (the statement then undoes itself and the
    // slot holds nothing); 'tipo' 0 customers, 1 suppliers.
    bool RinnovaLockEditaSca(int tipo, const QString &chiave);

    // ---- Bank data of customer installments against their customers ----
    // For each code of the list, in its order, the editing session's row
    // with that CODICEINTERNO (none: no finding) compared with the customer
    // it names: the customer missing, or its bank description (apostrophes
    // compared as the acute accent), ABI or CAB set and different. Every
    // finding is a warning. Own read transaction; throws db::DbError.
    ArrayOfSegnalazioniScad CheckDiscrepanzeDatiBancari(qint64 codiceSessione, const std::vector<qint64> &codici);

    // ---- Identifiers by title (0 when none) ----
    qint64 IDIntScaC(const QString &titolo);
    qint64 IDIntScaF(const QString &titolo);
    qint64 IDStoScaCliT(const QString &titolo);
    qint64 IDStoScaForT(const QString &titolo);

    // ---- A document's stored installments (dates as "dd/MM/yyyy" text) ----
    void CaricaScadCliDocumento(const QString &dataDocumento, const QString &numeroDocumento, ArrayOfScadenze &scadenze,
                                const QString &linea);
    void CaricaScadForDocumento(const QString &dataDocumento, const QString &numeroDocumento, ArrayOfScadenze &scadenze,
                                const QString &codiceFornitore, const QString &linea);
    void CaricaScadCliODocumento(const QString &dataDocumento, const QString &numeroDocumento, ArrayOfScadenze &scadenze,
                                 const QString &linea);
    void CaricaScadForODocumento(const QString &dataDocumento, const QString &numeroDocumento, ArrayOfScadenze &scadenze,
                                 const QString &codiceFornitore, const QString &linea);

    // ---- Searches through the company module's dialogs: the chosen key,
    //      empty when nothing was chosen; an initial key positions the list ----
    QString RicercaRavoForm(const QString &richiesta);
    QString RicercaFattura(const QString &chiaveIniziale = {});
    QString RicercaFatturaCar(const QString &chiaveIniziale = {});
    QString RicercaOrdineCli(const QString &chiaveIniziale = {});
    QString RicercaOrdineFor(const QString &chiaveIniziale = {});
    QString RicercaCliente(const QString &chiaveIniziale = {});
    QString RicercaFornitore(const QString &chiaveIniziale = {});
    QString RicercaBanca(const QString &chiaveIniziale = {});
    QString RicercaPagamento(const QString &chiaveIniziale = {});
    QString RicercaFraseSegnalazScad(const QString &chiaveIniziale = {});

    // ---- Grouping in an editing session (DMQuiralF_Raggruppa.cpp) ----
    // The installments of the session that may be grouped with the start:
    // same person, due date, debtor bank and bank of ours (NULL as 0 for
    // the banks), not requested, not paid, not posted, neither member nor
    // head; by CODICEINTERNO. Own read transaction; throws db::DbError.
    std::vector<qint64> TrovaScadenzeRaggruppabili(qint64 codiceSessione, qint64 codiceInizio);
    // Makes the group of the start and the members ('tipo' 0 customers, 1
    // suppliers): inserts its head into the session, links the start and
    // the members to it, and returns the head's CODICEINTERNO. The head and
    // the links are one unit in the session's main transaction, committed
    // retaining. Throws Errore "Errore interno: " and the cause.
    //
    // A series of groups made at once passes InSerie: each group is then
    // its own unit under a savepoint (a failure undoes that group alone)
    // and the series is committed once, by ConfermaRaggruppamenti, which
    // the caller runs after the last group or after a failure (the groups
    // before it are kept). Thousands of groups cost one commit, not one
    // each; until it, the groups live only in the session's transaction,
    // as a session's rows do until they are written back.
    enum class Conferma { Subito, InSerie };
    qint64 RaggruppaScadenze(int tipo, qint64 codiceSessione, const std::vector<qint64> &membri, qint64 codiceInizio,
                             Conferma conferma = Conferma::Subito);
    // Commits retaining the groups of a series; on failure they are all
    // undone and Errore "Errore interno: " and the cause is thrown.
    void ConfermaRaggruppamenti();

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
    // The two session slots are read committed, no wait: a session's
    // write-back runs in the slot that holds its installments.
    db::Transaction TransactionLockEditaScaCli;
    db::Transaction TransactionLockEditaScaFor;
    db::Transaction TransactionLockFrasiSegnalazScad;

private:
    std::array<db::Transaction *, 9> slot();

    TTabXForm &sessione_;
    Messaggi &messaggi_;
};
