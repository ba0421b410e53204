/*
 * Wraps one server transaction handle tied to a connection. start() builds the parameter block
 * from the mask and, only once the server accepts it, adds the transaction to the connection's
 * list. commit() and rollback() end the handle and leave that list through terminata(), while the
 * retaining variants keep both the handle and the list entry. The destructor rolls back a
 * still-active handle and ignores any error.
 */
#include "Transaction.h"

#include "Connection.h"
#include "DbError.h"

#include <algorithm>

namespace db {

// Writes the version byte, then the option number of each set bit from 1 to 20; bit 0 and bits
// above 20 are ignored. Mask 132 (bits 2 and 7) gives the version byte, then 2, then 7.
QByteArray tpbDaMaschera(std::uint32_t maschera) {
    QByteArray tpb;
    if (maschera == 0) return tpb;
    tpb.append(static_cast<char>(isc_tpb_version3));
    for (int i = 1; i <= 20; ++i)
        if (maschera & (1u << i)) tpb.append(static_cast<char>(i));
    return tpb;
}

Transaction::Transaction(Connection &connessione, std::uint32_t maschera)
    : connessione_(&connessione), maschera_(maschera) {}

Transaction::~Transaction() {
    if (handle_) {
        ISC_STATUS_ARRAY status;
        // The status is not checked, because a destructor cannot report the failure.
        isc_rollback_transaction(status, &handle_);
        terminata();
    }
}

void Transaction::terminata() {
    handle_ = 0;
    auto &lista = connessione_->transazioni_;
    lista.erase(std::remove(lista.begin(), lista.end(), this), lista.end());
}

void Transaction::setMaschera(std::uint32_t maschera) { maschera_ = maschera; }

void Transaction::setConnessione(Connection &connessione) {
    // The rollback must come before connessione_ changes, because terminata() finds the list to
    // leave through connessione_.
    if (active()) rollback();
    connessione_ = &connessione;
}

void Transaction::start() {
    if (active()) return;
    if (!connessione_->connected()) throw DbError(QStringLiteral("Database non connesso"));
    const QByteArray tpb = tpbDaMaschera(maschera_);
    ISC_STATUS_ARRAY status;
    // Starts on a local handle so that handle_ stays 0 and nothing is registered when the server
    // refuses.
    isc_tr_handle h = 0;
    if (isc_start_transaction(status, &h, 1, connessione_->handle(), static_cast<unsigned short>(tpb.size()),
                              tpb.isEmpty() ? nullptr : tpb.constData()))
        throw DbError::daStatus(status);
    handle_ = h;
    connessione_->transazioni_.push_back(this);
}

void Transaction::commit() {
    if (!active()) return;
    ISC_STATUS_ARRAY status;
    // On failure the handle is kept, so the transaction stays active and registered.
    if (isc_commit_transaction(status, &handle_)) throw DbError::daStatus(status);
    terminata();
}

void Transaction::commitRetaining() {
    if (!active()) return;
    ISC_STATUS_ARRAY status;
    // The handle stays valid after a retaining commit, so terminata() is not called.
    if (isc_commit_retaining(status, &handle_)) throw DbError::daStatus(status);
}

void Transaction::rollback() {
    if (!active()) return;
    ISC_STATUS_ARRAY status;
    const bool errore = isc_rollback_transaction(status, &handle_) != 0;
    // A broken connection leaves the handle unusable: forget it either way.
    terminata();
    if (errore) throw DbError::daStatus(status);
}

void Transaction::rollbackRetaining() {
    if (!active()) return;
    ISC_STATUS_ARRAY status;
    if (isc_rollback_retaining(status, &handle_)) throw DbError::daStatus(status);
}

void Transaction::riavvia() {
    rollback();
    start();
}

} // namespace db
