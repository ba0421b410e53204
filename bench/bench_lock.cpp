// Record lock of an installment against the raw database doing the same work.
//
// CheckLockScadCli takes a lock by restarting its slot (rollback, start) and
// running the no-op UPDATE of the row in it; the release restarts the slot
// again. The raw side does one take-and-release with the bare API: a new
// no-wait transaction, the same UPDATE prepared and run with the key bound,
// a rollback. The ratio shows what the module's slot handling costs.
//
//   bench_lock [--benchmark_min_time=2] [google benchmark options]

#include "DMQuiralF.h"
#include "Installazione.h"
#include "Messaggi.h"
#include "Resoconto.h"

#include <Statement.h>
#include <Transaction.h>

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kScadenze = 10000;

// Two windows on one installation, as two users have it.
struct Ambiente {
    QTemporaryDir dir;
    std::unique_ptr<bench::Finestra> a, b;

    Ambiente() {
        MessaggiRegistrati m;
        bench::creaInstallazione(dir, m);
        a = std::make_unique<bench::Finestra>(dir.path());
        b = std::make_unique<bench::Finestra>(dir.path());

        // Installments of 2,500 invoices of 4 installments each.
        db::Connection &c = a->sessione->IBDatabase1;
        db::Transaction t(c);
        t.start();
        db::Statement q(c, t);
        q.prepare(QStringLiteral(
            "INSERT INTO SCADCLI (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, "
            "CODICEPERSONA, TOTALERATE, DATASCADENZA, IMPORTORATA, PAGATO, EMESSARICHIESTAPAGAMENTO, CONTABILIZZATO) "
            "VALUES (?, ?, ?, 'NO LINEA', ?, ?, 4, ?, ?, 0, 0, 0)"));
        for (int codice = 1; codice <= kScadenze; ++codice) {
            const int documento = (codice - 1) / 4 + 1;
            const int rata = (codice - 1) % 4 + 1;
            const QDate data = QDate(2024, 1, 1).addDays(documento % 366);
            q.set(0, codice)
                .set(1, data)
                .set(2, QString::number(documento))
                .set(3, rata)
                .set(4, QStringLiteral("C%1").arg(documento % 300, 4, 10, QLatin1Char('0')))
                .set(5, data.addMonths(rata))
                .set(6, Centesimi{12345 + codice});
            q.execute();
        }
        t.commit();
    }
};

Ambiente &ambiente() {
    static Ambiente a;
    return a;
}

int chiaveDelGiro(int64_t i) { return static_cast<int>(i % kScadenze) + 1; }

// The module: lock an installment, then release it.
void BM_CheckLockScadCli(benchmark::State &state) {
    TDataModuleQuiralF &dm = *ambiente().a->dm;
    int64_t giro = 0;
    for (auto _ : state) {
        const QString chiave = QString::number(chiaveDelGiro(giro++));
        if (!dm.CheckLockScadCli(chiave, true)) state.SkipWithError("blocco rifiutato");
        dm.CheckLockScadCli(chiave, false);
    }
    state.counters["blocchi/s"] = benchmark::Counter(static_cast<double>(giro), benchmark::Counter::kIsRate);
}

// The raw database: a no-wait transaction of its own, the no-op UPDATE of
// the row prepared and run with the key bound, a rollback.
void BM_UpdateGrezzo(benchmark::State &state) {
    db::Connection &c = ambiente().a->sessione->IBDatabase1;
    int64_t giro = 0;
    for (auto _ : state) {
        db::Transaction t(c, db::kMascheraConcurrencyNoWait);
        t.start();
        {
            db::Statement q(c, t);
            q.prepare(QStringLiteral("UPDATE SCADCLI SET\nCODICEINTERNO=CODICEINTERNO\nWHERE\n  CODICEINTERNO=?"));
            q.set(0, chiaveDelGiro(giro++));
            q.execute();
        }
        t.rollback();
    }
    state.counters["blocchi/s"] = benchmark::Counter(static_cast<double>(giro), benchmark::Counter::kIsRate);
}

// For reference: how fast a lock held by another window is refused.
void BM_CheckLockScadCliRifiutato(benchmark::State &state) {
    TDataModuleQuiralF &detentore = *ambiente().b->dm;
    TDataModuleQuiralF &dm = *ambiente().a->dm;
    const QString chiave = QString::number(kScadenze / 2);
    if (!detentore.CheckLockScadCli(chiave, true)) state.SkipWithError("blocco iniziale rifiutato");
    int64_t giro = 0;
    for (auto _ : state) {
        ++giro;
        if (dm.CheckLockScadCli(chiave, true)) state.SkipWithError("blocco concesso due volte");
    }
    detentore.CheckLockScadCli(chiave, false);
    dm.CheckLockScadCli(chiave, false);
    state.counters["rifiuti/s"] = benchmark::Counter(static_cast<double>(giro), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_CheckLockScadCli)->UseRealTime();
BENCHMARK(BM_UpdateGrezzo)->UseRealTime();
BENCHMARK(BM_CheckLockScadCliRifiutato)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    bench::Raccoglitore r;
    if (!bench::eseguiBenchmark(argc, argv, [] { ambiente(); }, r)) return 1;

    const auto *m = r.tempi("BM_CheckLockScadCli");
    const auto *g = r.tempi("BM_UpdateGrezzo");
    if (m && g) {
        std::printf("\nCheckLockScadCli (blocco e rilascio): %.1f us reali, %.1f us CPU\n", m->reale / 1e3, m->cpu / 1e3);
        std::printf("UPDATE grezzo in transazione no-wait: %.1f us reali, %.1f us CPU\n", g->reale / 1e3, g->cpu / 1e3);
        std::printf("Rapporto CheckLockScadCli / UPDATE grezzo: %.2f (tempo reale), %.2f (CPU)\n", m->reale / g->reale,
                    m->cpu / g->cpu);
    }
    return 0;
}
