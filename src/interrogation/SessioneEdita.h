#pragma once

// The editing session of the interrogation window, without widgets: a
// private copy of the installments an interrogation selects, in the work
// table EDITASCA under a session code of its own, where they are changed
// while the installments themselves stay locked; on closing the copy is
// written back with one MERGE, or thrown away. In history mode the copy
// holds a snapshot's frozen rows and is never written back.
//
// The window keeps one object per window and calls its steps; every
// question, refusal and failure goes through the data module's Messaggi
// with the window's texts.

#include "Interrogazione.h"
#include "ScadEdit2Dati.h"
#include "TipiScadenza.h"

#include <Istruzione.h>
#include <Transaction.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Avanzamento;
class TDataModuleQuiralF;

namespace db {
class Connection;
}

// The states of the live installment, shown beside a history session's
// frozen row ("     STATI CORRENTI     "): "SI" or "NO" each.
struct StatiCorrenti {
    QString EmessaRichPag;
    QString Pagato;
    QString Contabilizzato;
    QString GiroEffetto;
    friend bool operator==(const StatiCorrenti &, const StatiCorrenti &) = default;
};

// The colour a row of the session grid is painted with.
enum class ColoreRigaSessione {
    Normale,     // the window colour, black text
    Raggruppata, // red: merged into a grouping head
    Pagata,      // lime: paid, or paid after unpaid
    Insoluta,    // yellow: unpaid
    Emessa,      // the desktop colour: payment request issued
};
// From the row's RAGGRUPPATO, PAGATO and EMESSARICHIESTAPAGAMENTO (NULL as 0).
ColoreRigaSessione ColoreRiga(int raggruppato, int pagato, int emessa);

class TSessioneEditaScad {
public:
    // 'tipo' 0 customers, 1 suppliers; 'storico' for the history window.
    // Throws Errore for any other side.
    TSessioneEditaScad(TDataModuleQuiralF &dm, int tipo, bool storico);
    // A session still open is given up as by a dead program: its locks
    // end, its work rows stay for the next clearing of abandoned sessions.
    ~TSessioneEditaScad();
    TSessioneEditaScad(const TSessioneEditaScad &) = delete;
    TSessioneEditaScad &operator=(const TSessioneEditaScad &) = delete;

    TDataModuleQuiralF &DataModule() const { return dm_; }
    int Tipo() const { return tipo_; }
    bool Storico() const { return storico_; }
    bool Clienti() const { return tipo_ == 0; }
    const interrogazioni::DescrizioneInterrogazioni &Descrizione() const;

    // The session: its code (0 when none), open or not, and the definition
    // (or snapshot header) it was opened on.
    qint64 CodiceSessione() const { return codice_; }
    bool Aperta() const { return aperta_; }
    qint64 IDInterrogazione() const { return idInterrogazione_; }
    // Set by every change that must be written back; cleared on closing.
    // The marks of the ledger's entries are not among them: they reach the
    // installments with their entry (TScritturaRegistrazioni).
    bool Modificato = false;
    // The remittance flag, computed when the session opens (see GiroEffetti.h).
    bool GiroCassaEffetti = false;

    // ---- Opening ("E&dita scadenze", in history mode "&Dettagli scad.") ----

    // The whole opening: the interrogation lock (normal mode), the count,
    // the question (normal mode), the notice "Caricamento scadenze", a new
    // session code, clear, fill and the installment lock (normal mode).
    // True when the session is open; after any stop nothing is held and no
    // work row is left.
    // The rows are copied in a transaction of their own: the window's main
    // transaction, through which the session's work reads and marks them,
    // sees them only once started after the opening. The window restarts
    // it as it moves to the session's page; a caller without a window that
    // had it running restarts it too (db::riavviaTransazione).
    bool Apri(std::optional<qint64> idInterrogazione, Avanzamento &avanzamento);

    // How an opening counts and asks, for the work that uses a session as a
    // scratch area (the RiBa file) and has its own question.
    struct Apertura {
        // The members of a grouping are left out of the count.
        bool soloTeste = false;
        // Asked in place of DomandaApertura, in history mode too, with the
        // definition as read under the interrogation lock and the count;
        // false stops the opening with nothing held. Without it the
        // editing session's question is asked (normal mode only).
        std::function<bool(const interrogazioni::DefinizioneInterrogazione &, qint64 scadenze)> conferma;
    };
    bool Apri(std::optional<qint64> idInterrogazione, Avanzamento &avanzamento, const Apertura &apertura);

    // "Trovate 1.234 scadenze: procedere all'editazione?"
    static QString DomandaApertura(qint64 scadenze);

    // The steps, for the window's own use and the operations that use a
    // session as a scratch area (printouts, the RiBa file).
    //
    // A new session code from CODICESESSIONEEDITASCACOUNTER, registered as
    // live for as long as this object holds it (see PulisciSessioniAbbandonate).
    // Throws db::DbError.
    qint64 NuovoCodiceSessione();
    // Deletes every work row of the session (own transaction, committed).
    void EditaScad_AzzeraSessione();
    // Copies the rows of the interrogation into the session, numbered 1 to n
    // in NRIGA in its order (one INSERT ... SELECT, own transaction,
    // committed), then resets the stored sort of the user's session grid to
    // NRIGA. Throws db::DbError (the copy is then undone).
    void EditaScad_InizializzaSessione(const interrogazioni::DefinizioneInterrogazione &def);
    // Takes or releases the lock of every installment of the session
    // (CheckLockEditaScaCli / CheckLockEditaScaFor). False when some
    // installment is held by another user. The opening then checks the
    // work rows against the installments as now committed: a row copied
    // from an installment that someone changed between the copy and the
    // lock is brought up to date, so that writing back never undoes that
    // change.
    bool BloccaScadenze(bool prendi);
    // Takes or releases the interrogation lock of the definition.
    bool BloccaInterrogazione(qint64 id, bool prendi);

    // ---- The session's rows ----

    // The session grid's statement: every column of the session's rows.
    db::Istruzione IstruzioneGriglia() const;
    // "Tot. Scad.: " and the rows of the session (main transaction).
    qint64 TotaleScadenze();
    // One work row, column -> value, read on the session's main transaction;
    // nothing when the session has no such row.
    std::optional<scadenze::RigaScadenza> LeggiRiga(qint64 codiceInterno);
    // The editor's fields of a work row, as the editor shows them.
    static TCampiScadEdit2 CampiDaRiga(const scadenze::RigaScadenza &riga);

    // ---- Editing one installment ----

    // The editor's checks, in their order, stopping at the first refusal:
    // due date, Tot.rate, amounts, bank, IBAN, payment terms, our bank,
    // "Raggruppato" on a paid installment, the ledger identifiers. Nothing
    // when the fields can be saved. Database errors propagate.
    std::optional<TControlloScadEdit2> Controlla(const TCampiScadEdit2 &campi);
    // "&Memorizza" of the session's editor (EditaScad_Memorizzazione): the
    // checks (a refusal is shown, its field given in 'campoErrato'), the
    // grouping question (Yes empties the grouping code), then one UPDATE of
    // the work row in the session's main transaction, committed retaining.
    // True when saved (the session is then modified). A failed write is
    // rolled back and thrown as Errore with the text to show.
    bool Memorizza(TCampiScadEdit2 &campi, qint64 codiceInterno, CampoScadEdit2 *campoErrato = nullptr);

    // ---- Closing ----

    // Writes the session back with one MERGE into SCADCLI / SCADFOR:
    // existing installments get every column but their document identity
    // and re-issue mark; grouping heads made in the session are inserted;
    // installments are never deleted, nor recreated when someone deleted
    // them. The MERGE runs in the transaction that holds the installment
    // lock and its commit releases the lock: nobody can change an
    // installment between the release and the write. On failure
    // db::DbError is thrown and the lock stays.
    void EditaStad_SalvaSessione();
    // "&Chiudi": releases the installment lock, asks whether to write back
    // when the session was modified (a failed write-back is shown, the lock
    // taken again and the session stays open), clears the work rows and
    // releases the interrogation lock. True when the session is closed.
    bool Chiudi();
    // The end of a session used as a scratch area, without a question:
    // with 'salva' (normal mode) the session is written back first; then
    // the locks are released, the work rows cleared and the code given up.
    // A failed write-back is shown ("Errore interno durante l'aggiornamento
    // delle scadenze:") and its work rows are left, with what was written
    // in them, to the clearing of abandoned sessions. False only when the
    // write-back failed.
    bool Termina(bool salva);

    // ---- History mode ----

    // The live states of the installment with that code, read in a
    // transaction of its own; nothing when there is no such installment.
    std::optional<StatiCorrenti> LeggiStatiCorrenti(qint64 codiceInterno);

private:
    friend class TScritturaRegistrazioni;

    void rilasciaTutto();
    void abbandona();
    void azzeraOrdinamentoGriglia();
    void aggiornaDaScadenze();

    TDataModuleQuiralF &dm_;
    int tipo_;
    bool storico_;
    TScadEdit2Dati editor_;
    qint64 codice_ = 0;
    qint64 idInterrogazione_ = 0;
    bool aperta_ = false;
    bool bloccoInterrogazione_ = false;
    bool bloccoScadenze_ = false;
    // Holds the session's row of EDITASCASESSIONI, never committed.
    db::Transaction registrazione_;
};

// Where the session's work writes entries into the ledger (the payment
// postings, the unpaid ones, the remittance of bills): each entry and the
// marks of its installments, on the installments themselves as well as on
// the session's rows, become durable in one commit. A program killed at any
// point leaves every installment either marked with its entry or untouched,
// whatever happens to the session afterwards.
//
// In a normal session the installments are held by the session's lock, a
// transaction of their own that only can change them: the work is written
// there. Before the first entry the changes the session holds (its groups,
// the paid or unpaid marks set in it) are written to the installments, so
// that what the entries record is on the installments too. Every commit
// releases the lock, which DopoConferma takes again at once. In history
// mode the installments are not held: the marks go to them on the main
// transaction, committed with each entry.
//
// At the end the main transaction starts again, so that the session's rows
// it reads show the marks.
class TScritturaRegistrazioni {
public:
    // Throws Errore with the text to show when the session's changes
    // cannot be written or its installments cannot be held (another user
    // holds one of them): nothing is written then.
    explicit TScritturaRegistrazioni(TSessioneEditaScad &sessione);
    ~TScritturaRegistrazioni();
    TScritturaRegistrazioni(const TScritturaRegistrazioni &) = delete;
    TScritturaRegistrazioni &operator=(const TScritturaRegistrazioni &) = delete;

    // The unit, or nothing when it cannot start: the refusal is then
    // shown through the session's messages.
    static std::unique_ptr<TScritturaRegistrazioni> Apri(TSessioneEditaScad &sessione);

    db::Transaction &Transazione() const { return transazione_; }
    // After every commit of Transazione(): the lock taken again. Throws
    // Errore when another user took one of the installments in between;
    // the session then holds no lock, and what was committed stays.
    void DopoConferma();
    // DopoConferma as the series of entries takes it.
    std::function<void()> RinnovoBlocco() {
        return [this] { DopoConferma(); };
    }

private:
    TSessioneEditaScad &sessione_;
    db::Transaction &transazione_;
};

// Clears the work rows of sessions that no live session holds: rows left
// by a program that died (its locks and its registration ended with its
// connection, its rows in EDITASCA did not). A session code is taken as
// abandoned only when its registration row can be inserted now, which
// fails at once while the session that registered it is alive; the
// clearing of one code (insert, delete of its rows, delete of the row just
// inserted) is one transaction. Returns the number of codes cleared.
// Without the registration table nothing is cleared. Database errors
// other than a live session's conflict propagate as db::DbError.
int PulisciSessioniAbbandonate(db::Connection &connessione);
