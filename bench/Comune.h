#pragma once

// What the benchmark programs share to prepare and time their work: the
// clock in milliseconds, the processor time and the peak memory of the
// process, a statement run, a count or every row read in a transaction of
// its own, the sweep of the old versions a trial left, and the messages
// given, for the reason of a failure.

#include "Messaggi.h"

#include <Connection.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <QChar>
#include <QElapsedTimer>
#include <QString>

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace bench {

// Milliseconds since the timer started.
inline double ms(const QElapsedTimer &t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// Milliseconds a piece of work takes.
template <typename F> double millisecondi(F &&lavoro) {
    QElapsedTimer t;
    t.start();
    lavoro();
    return ms(t);
}

// Processor time of the whole process (the embedded engine's threads
// included), user and system, in ms: on a busy machine it moves much less
// than the elapsed time.
inline double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The peak resident memory of the process so far, in MiB.
inline double piccoMiB() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_maxrss) / 1024.0;
}

// The server's default transaction options (an empty parameter block).
constexpr std::uint32_t kTransazionePredefinita = 0;

// A statement in a transaction of its own, committed. The values go to its
// "?"; ":" is plain text, as in the body of an EXECUTE BLOCK.
inline void esegui(db::Connection &c, const QString &sql, const db::Valori &valori = {}) {
    db::Transaction t(c);
    t.start();
    db::Istruzione(sql, valori).esegui(c, t);
    t.commit();
}

// The first column of the first row of a query (0 without rows), read in a
// transaction of its own with the options of 'maschera', committed.
inline qint64 conta(db::Connection &c, const QString &sql, const db::Valori &valori = {},
                    std::uint32_t maschera = db::kMascheraLettura) {
    db::Transaction t(c, maschera);
    t.start();
    auto q = db::Istruzione(sql, valori).apri(c, t);
    const qint64 n = q->fetch() ? q->intero64(0) : 0;
    q->close();
    t.commit();
    return n;
}

// Reads every row of the tables a trial touches (names from the benchmark's
// own lists), so that the engine removes the old versions the trial before
// left, outside the next measure.
inline void spazza(db::Connection &c, std::initializer_list<const char *> tabelle,
                   std::uint32_t maschera = db::kMascheraLettura) {
    for (const char *tabella : tabelle)
        conta(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella)), {}, maschera);
}

// The messages given so far, one a line, for the reason of a failure.
inline std::string testi(const MessaggiRegistrati &messaggi) {
    return messaggi.testi().join(QLatin1Char('\n')).toStdString();
}

// Every value of a query's rows fetched as text, in a read-only transaction
// of its own; the number of rows. Says so when nothing was read.
inline qint64 leggiTutto(db::Connection &c, const QString &sql, const db::Valori &valori = {}) {
    db::Transaction t(c, db::kMascheraLettura);
    t.start();
    auto q = db::Istruzione(sql, valori).apri(c, t);
    qint64 righe = 0;
    qsizetype caratteri = 0;
    while (q->fetch()) {
        for (int i = 0; i < q->numeroColonne(); ++i) caratteri += q->testo(i).size();
        ++righe;
    }
    q->close();
    t.commit();
    if (caratteri == 0) std::fprintf(stderr, "nessun dato letto\n");
    return righe;
}

} // namespace bench
