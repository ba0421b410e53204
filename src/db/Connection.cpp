/*
 * Wraps one Firebird attachment through the C API. attach and create fill a parameter buffer with
 * user, password, the UTF8 connection character set and dialect 3; a failed call becomes a
 * DbError, with a clearer message when a local target's lock folder cannot be written.
 * Transactions on the connection are listed in transazioni_, and detach and the destructor roll
 * them back before detaching. executeImmediate runs one statement in a transaction of its own.
 */
#include "Connection.h"

#include "DbError.h"
#include "Transaction.h"

#include <QByteArray>
#include <QFileInfo>
#include <vector>

namespace db {

namespace {

// Database parameter buffer: a version byte, then one cluster per option made of tag, one length
// byte and the value.
class Dpb {
public:
    Dpb() { buffer_.push_back(isc_dpb_version1); }
    void testo(char tag, const QByteArray &valore) {
        buffer_.push_back(tag);
        buffer_.push_back(static_cast<char>(valore.size()));
        buffer_.insert(buffer_.end(), valore.begin(), valore.end());
    }
    void intero(char tag, int valore) {
        buffer_.push_back(tag);
        buffer_.push_back(4);
        // Lowest byte first: 4096 is written as 00 10 00 00.
        for (int i = 0; i < 4; ++i) buffer_.push_back(static_cast<char>((valore >> (8 * i)) & 0xFF));
    }
    const char *data() const { return buffer_.data(); }
    short size() const { return static_cast<short>(buffer_.size()); }

private:
    std::vector<char> buffer_;
};

// Embedded access needs a writable lock folder; say so plainly rather than
// leaving the user with the engine's bare I/O error.
void controllaCartellaLock(const intptr_t *status, const QString &target) {
    const DbError errore = DbError::daStatus(status);
    // A colon not preceded by a leading '/' marks a server: "srv:/data/a.fdb" goes to the server,
    // while "/data/a:b.fdb" stays local.
    if (target.contains(QLatin1Char(':')) && !target.startsWith(QLatin1Char('/')))
        throw errore; // a server target: the lock folder is the server's business
    const QString lock = qEnvironmentVariableIsSet("FIREBIRD_LOCK") ? qEnvironmentVariable("FIREBIRD_LOCK")
                                                                    : QStringLiteral("/tmp/firebird");
    const QFileInfo info(lock);
    // A lock folder that does not exist yet is judged by whether its parent folder is writable.
    const bool scrivibile = info.exists() ? info.isWritable() : QFileInfo(QFileInfo(lock).absolutePath()).isWritable();
    if (!scrivibile)
        throw DbError(QStringLiteral("La cartella dei lock di Firebird \"%1\" non è scrivibile: impostare FIREBIRD_LOCK "
                                     "su una cartella scrivibile.\n%2")
                          .arg(lock, errore.messaggio()),
                      errore.codici(), errore.sqlcode());
    // With a writable folder the engine's own error goes through unchanged.
    throw errore;
}

} // namespace

Connection::~Connection() {
    annullaTransazioni();
    if (handle_) {
        ISC_STATUS_ARRAY status;
        // The status is not checked: the destructor reports nothing.
        isc_detach_database(status, &handle_);
        handle_ = 0;
    }
}

void Connection::attach(const QString &target, const QString &utente, const QString &password) {
    if (connected()) detach();
    Dpb dpb;
    dpb.testo(isc_dpb_user_name, utente.toUtf8());
    dpb.testo(isc_dpb_password, password.toUtf8());
    dpb.testo(isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    dpb.intero(isc_dpb_sql_dialect, 3);
    const QByteArray percorso = target.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle h = 0;
    // controllaCartellaLock always throws, so on failure handle_ and target_ keep the values of an
    // unattached connection.
    if (isc_attach_database(status, 0, percorso.constData(), &h, dpb.size(), dpb.data())) controllaCartellaLock(status, target);
    handle_ = h;
    target_ = target;
}

void Connection::create(const QString &target, const QString &utente, const QString &password, int pageSize) {
    if (connected()) detach();
    Dpb dpb;
    dpb.testo(isc_dpb_user_name, utente.toUtf8());
    dpb.testo(isc_dpb_password, password.toUtf8());
    dpb.testo(isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    dpb.testo(isc_dpb_set_db_charset, QByteArrayLiteral("WIN1252"));
    dpb.intero(isc_dpb_page_size, pageSize);
    dpb.intero(isc_dpb_sql_dialect, 3);
    dpb.intero(isc_dpb_set_db_sql_dialect, 3);
    const QByteArray percorso = target.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle h = 0;
    if (isc_create_database(status, 0, percorso.constData(), &h, dpb.size(), dpb.data(), 0))
        controllaCartellaLock(status, target);
    handle_ = h;
    target_ = target;
}

void Connection::annullaTransazioni() {
    // Each rollback takes the transaction off the list, so work on a copy.
    const std::vector<Transaction *> attive = transazioni_;
    for (Transaction *t : attive) {
        try {
            t->rollback();
        } catch (const DbError &) {
            // The handle is forgotten anyway; the detach reports what matters.
        }
    }
    // Emptied whatever the rollbacks did, so no pointer to a transaction outlives this call.
    transazioni_.clear();
}

void Connection::detach() {
    if (!handle_) return;
    annullaTransazioni();
    ISC_STATUS_ARRAY status;
    const bool errore = isc_detach_database(status, &handle_) != 0;
    // Cleared before the status is checked, so a failed detach still leaves the connection
    // unattached and a second detach does nothing.
    handle_ = 0;
    target_.clear();
    if (errore) verifica(status, "Chiusura della connessione");
}

void Connection::executeImmediate(const QString &sql) {
    Transaction tr(*this);
    tr.start();
    const QByteArray testo = sql.toUtf8();
    ISC_STATUS_ARRAY status;
    // Dialect 3, as in the attachment, and no output descriptor, since the statement returns no
    // row.
    if (isc_dsql_execute_immediate(status, &handle_, tr.handle(), 0, testo.constData(), 3, nullptr))
        throw DbError::daStatus(status);
    // Reached only on success; a thrown DbError leaves the commit undone.
    tr.commit();
}

} // namespace db
