#pragma once

#include "Istruzione.h"

#include <optional>

namespace db {

class Transaction;

// A pessimistic row lock: the row version written by a no-op UPDATE inside
// a lock slot, a transaction of its own started with concurrency + no wait.
// While the slot stays open, any other transaction that updates or locks the
// same row fails at once with a conflict.
//
// The slot is first ended, which releases whatever it held, and started
// again. With 'blocca' off that is all: the answer is true (a release).
// Otherwise the statement runs in the slot: true when it ran (also when it
// matched no row), false on any database error. Without a statement (the
// key can name no row, such as a text where the key is a number) the lock is
// refused without asking the server. The statement names its table from a
// fixed list; the key travels as a bound value.
bool bloccaRiga(Transaction &slot, bool blocca, const std::optional<Istruzione> &aggiornamento);

} // namespace db
