/*
 * Batches journal entries so that many are committed together, each entry still undoable alone.
 * Scrivi wraps the caller's changes and the writer's ScriviInSerie between a savepoint and its
 * release, then adds the entry's internal code to inAttesa_. Once perConferma_ codes are pending,
 * Conferma commits them, moves them to confermate_ and runs dopoConferma_. annullaTutto drops the
 * pending codes, rolls the transaction back and runs dopoConferma_ to take again what the rollback
 * released. The destructor rolls back whatever is still pending.
 */
#include "SerieRegistrazioni.h"

#include "Errore.h"

#include <DbError.h>

#include <algorithm>

namespace {

// Used in the initializer list, so the transaction is active before the writer and the three
// savepoint statements are built on it.
db::Transaction &avviata(db::Transaction &t) {
    if (!t.active()) t.start();
    return t;
}

} // namespace

// A perConferma of zero or below becomes 1, so every entry is then committed as soon as it is
// written.
TSerieRegistrazioni::TSerieRegistrazioni(db::Transaction &transazione, TDataModuleContabF &modulo, int perConferma,
                                         std::function<void()> dopoConferma)
    : transazione_(avviata(transazione)), scrittore_(transazione_, modulo),
      salva_(transazione_.connessione(), transazione_, QStringLiteral("SAVEPOINT REGISTRAZIONE")),
      rilascia_(transazione_.connessione(), transazione_, QStringLiteral("RELEASE SAVEPOINT REGISTRAZIONE")),
      torna_(transazione_.connessione(), transazione_, QStringLiteral("ROLLBACK TO SAVEPOINT REGISTRAZIONE")),
      perConferma_(std::max(1, perConferma)), dopoConferma_(std::move(dopoConferma)) {}

TSerieRegistrazioni::~TSerieRegistrazioni() {
    if (!inAttesa_.empty()) annullaTutto();
}

void TSerieRegistrazioni::annullaTutto() {
    inAttesa_.clear();
    try {
        if (transazione_.active()) transazione_.rollbackRetaining();
    } catch (const db::DbError &) {
        // The transaction is lost with its connection: nothing of it stays.
        return;
    }
    // What the rollback undid with the entries (a session's lock) is taken
    // again; the failure being reported is the one that counts.
    try {
        if (dopoConferma_) dopoConferma_();
    } catch (...) {
    }
}

void TSerieRegistrazioni::Scrivi(TRegistrazione &r, const std::function<void(int)> &modifiche) {
    const int codiceDato = r.PNota.CODICEINTERNO;
    bool salvato = false;
    try {
        // A transaction ended since the previous entry is started again before the savepoint is
        // taken.
        if (!transazione_.active()) transazione_.start();
        salva_.execute();
        salvato = true;
        if (r.PNota.CODICEINTERNO == 0) r.PNota.CODICEINTERNO = scrittore_.NuovoCodiceInterno();
        modifiche(r.PNota.CODICEINTERNO);
        scrittore_.ScriviInSerie(r);
        rilascia_.execute();
    } catch (...) {
        // A code drawn here is dropped, so the record goes back to the caller as given.
        r.PNota.CODICEINTERNO = codiceDato;
        // This entry alone is undone; the ones before it are kept.
        bool annullata = !salvato;
        if (salvato) {
            try {
                torna_.execute();
                rilascia_.execute();
                annullata = true;
            } catch (const db::DbError &) {
            }
        }
        if (!annullata) {
            annullaTutto();
        } else {
            try {
                // The entries before the failed one are committed now; an Errore from this commit
                // is not rethrown, because Conferma has already rolled them back.
                Conferma();
            } catch (const Errore &) {
                // Rolled back: what failed first is the one to report.
            }
        }
        throw;
    }
    inAttesa_.push_back(r.PNota.CODICEINTERNO);
    // With the default of 200, the 200th pending entry triggers the commit.
    if (static_cast<int>(inAttesa_.size()) >= perConferma_) Conferma();
}

void TSerieRegistrazioni::Conferma() {
    if (inAttesa_.empty()) return;
    try {
        transazione_.commitRetaining();
    } catch (const db::DbError &e) {
        // Read before annullaTutto clears the list.
        const int primo = inAttesa_.front();
        annullaTutto();
        throw Errore(QStringLiteral("Errore interno durante il salvataggio delle registrazioni dalla cod.int. %1.\r%2")
                         .arg(primo)
                         .arg(e.messaggio()));
    }
    // Codes reach confermate_ only after a successful commit.
    confermate_.insert(confermate_.end(), inAttesa_.begin(), inAttesa_.end());
    inAttesa_.clear();
    if (dopoConferma_) dopoConferma_();
}
