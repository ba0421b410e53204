#pragma once

#include <QString>
#include <ibase.h>
#include <vector>

namespace db {

class Transaction;

// One attachment to a Firebird database. A target without a server prefix
// is a local file opened in-process (embedded); "server:path" or
// "server:alias" goes through that server.
class Connection {
public:
    Connection() = default;
    ~Connection(); // rolls back the transactions still active on it, then detaches
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Attaches with the UTF8 connection character set and dialect 3.
    void attach(const QString &target, const QString &utente, const QString &password);
    // Creates a new database (page size 4096, dialect 3, default character
    // set WIN1252) at the target and stays attached to it.
    void create(const QString &target, const QString &utente, const QString &password, int pageSize = 4096);
    // Rolls back the transactions still active on the connection (the server
    // refuses to detach while any is open) and detaches.
    void detach();

    bool connected() const { return handle_ != 0; }
    const QString &target() const { return target_; }
    isc_db_handle *handle() { return &handle_; }

    // Runs one statement without parameters in its own transaction and
    // commits it (used for DDL).
    void executeImmediate(const QString &sql);

private:
    friend class Transaction;
    void annullaTransazioni();

    isc_db_handle handle_ = 0;
    QString target_;
    std::vector<Transaction *> transazioni_; // started and not yet ended
};

} // namespace db
