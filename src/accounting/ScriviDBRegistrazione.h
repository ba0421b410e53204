#pragma once

#include "TipiContabili.h"

#include <Statement.h>
#include <Transaction.h>

#include <QDate>

#include <map>

class TDataModuleContabF;

// The journal writer: writes entries (a PNOTA head and its PNOTAMOV lines)
// on the caller's transaction, for one posting run. Its two inserts are
// prepared once, at creation.
//
// An entry is written whole or not at all: it balances to the cent and is
// dated after the latest closing of the accounts, or it is refused before
// anything is written; a refusal, or any failure while
// writing, rolls the transaction back (retaining it) and leaves the record
// as it was given.
// Since the commit and the rollback act on the whole transaction, what the
// caller changed on it before writing the entry (the posted marks of the
// installments) becomes permanent with the entry or is undone with it: to
// keep an entry and such marks in one unit of work, draw the entry's
// internal code first (NuovoCodiceInterno), mark, then write. A run of many
// entries writes them through TSerieRegistrazioni, which commits them in
// series (ScriviInSerie).
//
// Registration numbers restart every day. The database keeps each number of
// a day unique: when another user takes the number first, the writer takes
// the next one, waiting a moment while the other user's entry is still
// being written.
class TScriviDBRegistrazione {
public:
    TScriviDBRegistrazione(db::Transaction &transazione, TDataModuleContabF &modulo);
    ~TScriviDBRegistrazione();
    TScriviDBRegistrazione(const TScriviDBRegistrazione &) = delete;
    TScriviDBRegistrazione &operator=(const TScriviDBRegistrazione &) = delete;

    // Writes the entry and commits the transaction, retaining it. A zero
    // NREGISTRAZIONE becomes the day's next number and a zero CODICEINTERNO
    // the next value of the counter PNOTACODICEINTERNO; both are stored back
    // into the record. Lines are numbered from 1 in their order. Throws
    // Errore with the text to show: an entry without a registration date,
    // one dated on or before the latest closing of the accounts
    // (LOGCHIUAPECONT), or one that does not balance is refused, naming
    // the date; a failure of the database is
    // reported with the internal code (and the line) it concerns.
    void ScriviRegistrazione(TRegistrazione &registrazione);

    // Writes the entry like ScriviRegistrazione but leaves the transaction
    // to the caller: nothing is committed, and a refusal or a failure only
    // restores the record before throwing, so that the caller undoes the
    // entry and its own changes together (a savepoint taken before them).
    // Numbers taken by entries of this writer not yet committed are known to
    // it: the next entry of the same day gets the number after them.
    void ScriviInSerie(TRegistrazione &registrazione);

    // The next value of the counter of the entries' internal codes.
    int NuovoCodiceInterno();

private:
    void scrivi(TRegistrazione &registrazione);
    int prossimoNumero(const QDate &data);
    QDate ultimaChiusura();
    void impostaTestata(const TPNota &pnota);
    void scriviRighe(const TRegistrazione &registrazione);

    db::Transaction &transazione_;
    db::Connection &ditta_;
    // Numbering reads see every commit as it happens: read committed.
    db::Transaction lettura_;
    db::Statement numero_;
    db::Statement contatore_;
    db::Statement chiusura_;
    db::Statement testata_;
    db::Statement riga_;
    // The last number this writer took on each day.
    std::map<QDate, int> presi_;
};
