#pragma once

#include "ScriviDBRegistrazione.h"

#include <Statement.h>

#include <functional>
#include <vector>

// The entries of one posting run, each written in one unit of work with the
// changes that go with it (the posted marks of its installments), and
// committed in series rather than one by one: a commit waits for the disk,
// and on a long run it would cost many times the writing itself.
//
// Each entry is written under a savepoint: its internal code is drawn, the
// caller's changes are made with it, then the entry is written. A failure
// undoes that entry and its changes alone; the entries before it are
// committed, each with its changes. The series commits every
// kRegistrazioniPerConferma entries, so that a day's registration numbers
// it holds are released to other users within a moment, and at Conferma.
// A program killed before a commit loses the entries since the last one
// together with their changes: never an entry without its changes, nor
// changes without their entry.
//
// 'dopoConferma', when given, runs after every commit: the editing session
// takes its installments' lock again there, since the commit released it.
// What it throws stops the run, with every entry written so far committed.
class TSerieRegistrazioni {
public:
    static constexpr int kRegistrazioniPerConferma = 200;

    // 'transazione' is the caller's, started here when it is not.
    TSerieRegistrazioni(db::Transaction &transazione, TDataModuleContabF &modulo,
                        int perConferma = kRegistrazioniPerConferma, std::function<void()> dopoConferma = {});
    // Entries not yet committed are rolled back with their changes.
    ~TSerieRegistrazioni();
    TSerieRegistrazioni(const TSerieRegistrazioni &) = delete;
    TSerieRegistrazioni &operator=(const TSerieRegistrazioni &) = delete;

    // Writes one entry: a zero CODICEINTERNO is drawn first and passed to
    // 'modifiche', which makes the caller's changes on the transaction.
    // Throws what failed, after undoing this entry and committing those
    // before it: db::DbError from 'modifiche', Errore from the writer (its
    // text is the one to show).
    void Scrivi(TRegistrazione &registrazione, const std::function<void(int codiceRegistrazione)> &modifiche);

    // Commits the entries written since the last commit. Throws Errore,
    // after rolling them back, when the commit fails, and what
    // 'dopoConferma' throws, with the entries committed.
    void Conferma();

    // The internal codes of the committed entries, in their order.
    const std::vector<int> &Confermate() const { return confermate_; }

private:
    void annullaTutto();

    db::Transaction &transazione_;
    TScriviDBRegistrazione scrittore_;
    db::Statement salva_;
    db::Statement rilascia_;
    db::Statement torna_;
    int perConferma_;
    std::function<void()> dopoConferma_;
    std::vector<int> inAttesa_;
    std::vector<int> confermate_;
};
