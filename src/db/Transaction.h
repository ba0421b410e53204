#pragma once

#include <QByteArray>
#include <cstdint>
#include <ibase.h>

namespace db {

class Connection;

// Transaction options numbered as the server's isc_tpb_ constants; a mask
// has bit i set (1 << i) for option i.
enum class OpzioneTpb : int {
    Consistency = 1, Concurrency, Shared, Protected, Exclusive, Wait, NoWait, Read, Write, LockRead, LockWrite,
    VerbTime, CommitTime, IgnoreLimbo, ReadCommitted, Autocommit, RecVersion, NoRecVersion, RestartRequests,
    NoAutoUndo
};

constexpr std::uint32_t bitTpb(OpzioneTpb o) { return 1u << static_cast<int>(o); }
// Concurrency + no wait: the mask of the main transaction and of every lock slot.
constexpr std::uint32_t kMascheraConcurrencyNoWait = bitTpb(OpzioneTpb::Concurrency) | bitTpb(OpzioneTpb::NoWait);
// A short read that sees everything committed so far: read-only, read
// committed. Cheaper to end than a default transaction and never waits.
constexpr std::uint32_t kMascheraLettura = bitTpb(OpzioneTpb::Read) | bitTpb(OpzioneTpb::ReadCommitted) |
                                           bitTpb(OpzioneTpb::RecVersion) | bitTpb(OpzioneTpb::NoWait);

// The parameter block for a mask: one byte per option set, bits 1 to 20.
// An empty mask gives an empty block (the server's defaults).
QByteArray tpbDaMaschera(std::uint32_t maschera);

class Transaction {
public:
    explicit Transaction(Connection &connessione, std::uint32_t maschera = 0);
    ~Transaction(); // rolls back when still active
    // An active transaction is rolled back when its connection detaches or
    // is destroyed; it may outlive the connection, inactive.
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Replaces the options; takes effect at the next start.
    void setMaschera(std::uint32_t maschera);
    std::uint32_t maschera() const { return maschera_; }
    void setConnessione(Connection &connessione);

    void start();
    bool active() const { return handle_ != 0; }
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    // Rolls back when active and starts again: releases what it held.
    void riavvia();

    Connection &connessione() const { return *connessione_; }
    isc_tr_handle *handle() { return &handle_; }

private:
    void terminata(); // forgets the handle and leaves the connection's list

    Connection *connessione_;
    std::uint32_t maschera_;
    isc_tr_handle handle_ = 0;
};

} // namespace db
