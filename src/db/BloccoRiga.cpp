#include "BloccoRiga.h"

#include "DbError.h"
#include "Transaction.h"

namespace db {

bool bloccaRiga(Transaction &slot, bool blocca, const std::optional<Istruzione> &aggiornamento) {
    try {
        slot.rollback();
    } catch (const DbError &) {
        // The handle is forgotten even when the server fails to end it: the
        // slot starts afresh below either way.
    }
    try {
        slot.start();
        if (!blocca) return true;
        if (!aggiornamento) return false;
        aggiornamento->esegui(slot.connessione(), slot);
        return true;
    } catch (const DbError &) {
        // A release holds nothing whatever happened; a lock that could not
        // be taken (conflict, lost connection) is a refusal.
        return !blocca;
    }
}

} // namespace db
