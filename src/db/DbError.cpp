/*
 * Builds DbError from a Firebird status vector, collecting every gds code for tests such as
 * conflittoDiLock and joining the interpreted messages into one text, optionally prefixed by a
 * context.
 */
#include "DbError.h"

#include <ibase.h>

namespace db {

namespace {
constexpr long kDeadlock = 335544336L;       // isc_deadlock
constexpr long kUpdateConflict = 335544451L; // isc_update_conflict
constexpr long kLockConflict = 335544345L;   // isc_lock_conflict
} // namespace

// The same text goes to std::runtime_error, so what() gives it in UTF-8.
DbError::DbError(QString messaggio, std::vector<long> codici, int sqlcode)
    : std::runtime_error(messaggio.toStdString()), messaggio_(std::move(messaggio)),
      codici_(std::move(codici)), sqlcode_(sqlcode) {}

bool DbError::contieneCodice(long codice) const {
    for (long c : codici_)
        if (c == codice) return true;
    return false;
}

bool DbError::conflittoDiLock() const {
    return contieneCodice(kDeadlock) || contieneCodice(kUpdateConflict) || contieneCodice(kLockConflict);
}

bool DbError::testoTroncato() const { return contieneCodice(isc_string_truncation); }

bool DbError::testoNonConvertibile() const { return contieneCodice(isc_transliteration_failed); }

DbError DbError::daStatus(const intptr_t *status, const QString &contesto) {
    std::vector<long> codici;
    // Walk the clusters of the vector: every isc_arg_gds carries one code.
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        // Each argument type takes one slot after it and isc_arg_cstring two, a length and a
        // pointer; only gds codes are kept.
        const ISC_STATUS tipo = *p++;
        if (tipo == isc_arg_gds) codici.push_back(*p++);
        else if (tipo == isc_arg_interpreted || tipo == isc_arg_string || tipo == isc_arg_number ||
                 tipo == isc_arg_sql_state || tipo == isc_arg_warning || tipo == isc_arg_unix)
            ++p;
        else if (tipo == isc_arg_cstring) p += 2;
        else ++p;
    }
    QString testo;
    char buffer[1024];
    const ISC_STATUS *vettore = status;
    // fb_interpret reads one message per call and moves vettore past it; the messages are joined
    // one per line.
    while (fb_interpret(buffer, sizeof buffer, &vettore) > 0) {
        if (!testo.isEmpty()) testo += QLatin1Char('\n');
        testo += QString::fromUtf8(buffer);
    }
    // A context, when given, prefixes the text, as in "Chiusura della connessione: ...".
    if (!contesto.isEmpty()) testo = contesto + QStringLiteral(": ") + testo;
    const int sqlcode = static_cast<int>(isc_sqlcode(status));
    return DbError(testo, std::move(codici), sqlcode);
}

void verifica(const intptr_t *status, const char *contesto) {
    // A failure is a vector opening with 1 and a non-zero code; 1 followed by 0 means success.
    if (status[0] == 1 && status[1] != 0)
        throw DbError::daStatus(status, contesto ? QString::fromUtf8(contesto) : QString());
}

} // namespace db
