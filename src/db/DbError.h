#pragma once

#include <QString>
#include <stdexcept>
#include <cstdint>
#include <vector>

namespace db {

// A database failure: the gds codes of the status vector and the server's text.
class DbError : public std::runtime_error {
public:
    DbError(QString messaggio, std::vector<long> codici = {}, int sqlcode = 0);

    const QString &messaggio() const { return messaggio_; }
    const std::vector<long> &codici() const { return codici_; }
    int sqlcode() const { return sqlcode_; }
    bool contieneCodice(long codice) const;

    // True when another transaction holds the row: deadlock, update conflict
    // or lock conflict anywhere in the status vector.
    bool conflittoDiLock() const;
    // True when a text did not fit its column or parameter (string truncation).
    bool testoTroncato() const;
    // True when a text holds characters the target's character set lacks.
    bool testoNonConvertibile() const;

    // Builds the error from a status vector after a failed API call.
    static DbError daStatus(const intptr_t *status, const QString &contesto = {});

private:
    QString messaggio_;
    std::vector<long> codici_;
    int sqlcode_;
};

// Throws DbError when the status vector reports a failure.
void verifica(const intptr_t *status, const char *contesto = nullptr);

} // namespace db
