#pragma once

// GoogleTest fixtures over the helpers of this folder. Header-only: include
// it from a GoogleTest executable that links quiral_test_support.

#include "ArchivioTemporaneo.h"
#include "DbError.h"
#include "ServerFirebird.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>

namespace test {

// The error a call raises, or nothing when it succeeds; for tests that look
// into the codes of an expected failure.
template <typename F> std::optional<db::DbError> erroreDi(F &&chiamata) {
    try {
        std::forward<F>(chiamata)();
    } catch (const db::DbError &e) {
        return e;
    }
    return std::nullopt;
}

// Codes and text of an error, for failure messages.
inline std::string descrivi(const db::DbError &e) {
    std::string s = "[";
    for (long c : e.codici()) {
        if (s.size() > 1) s += ' ';
        s += std::to_string(c);
    }
    s += "] ";
    s += e.messaggio().toStdString();
    return s;
}

// A fresh installation folder per test; the databases are made on first use.
class DbTest : public ::testing::Test {
protected:
    db::Connection &ditta() { return archivio_.ditta(); }
    db::Connection &utenti() { return archivio_.utenti(); }
    ArchivioTemporaneo &archivio() { return archivio_; }

private:
    ArchivioTemporaneo archivio_;
};

// Needs the Firebird server: skipped when it is not reachable, failed instead
// when QUIRAL_TEST_SERVER=1.
class ServerDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString motivo = motivoServerNonDisponibile();
        if (motivo.isEmpty()) return;
        if (serverObbligatorio()) FAIL() << motivo.toStdString();
        GTEST_SKIP() << motivo.toStdString();
    }
};

} // namespace test
