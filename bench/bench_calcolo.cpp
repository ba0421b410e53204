// Due-date calculator against the raw database read it is built on.
//
// The calculator proper is a pure function of the payment terms and the
// document's values: measured alone on terms decoded beforehand, in
// installments per second. The data module's CalcolaScadenze reads the
// terms from the company database on every call (one transaction, one
// prepared SELECT, one fetch) and then calls it. The raw side does the same
// read alone on the same attachment: the ratio shows what the calculation
// and the decoding add to the database work.
//
//   bench_calcolo [--benchmark_min_time=3] [--benchmark_repetitions=5] [google benchmark options]
//
// The reads wait on the disk, so other work on the machine shows in the
// times: repetitions make the printed ratio a ratio of medians.

#include "CalcoloScadenze.h"
#include "DMQuiralF.h"
#include "Installazione.h"
#include "Resoconto.h"

#include <Statement.h>
#include <Transaction.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A company with a realistic table of payment terms: immediate, 30/60/90
// end of month with August and December excluded, VAT on the first
// installment, up to twelve monthly installments.
constexpr int kPagamenti = 400;

// The installation with the schedule's data module, questions answered No.
struct Ambiente : bench::Installazione {
    Ambiente() : Installazione(Modulo::Scadenze, false) {
        db::Connection &c = connessione();
        db::Transaction t(c);
        t.start();
        db::Statement q(c, t);
        q.prepare(QStringLiteral(
            "INSERT INTO PAGAMENT (CODICE, DESCRIZIONE, TIPOPAGAMENTO, DECORRENZA, GIORNODECORRENZA, NUMERORATE, "
            "VALOREMINIMORATA, DIFFGGRATA1DADECORR, INTERVALLOMESITRARATE, MESEESCLUSO1, TIPOESCLUSIONE1, "
            "GIORNOPOSTICIPO1, MESEESCLUSO2, TIPOESCLUSIONE2, GIORNOPOSTICIPO2, IVASUPRIMARATA, "
            "CONDIZIONIPAGAMENTO, MODALITAPAGAMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int codice = 1; codice <= kPagamenti; ++codice) {
            const int rate = 1 + codice % 12;
            q.set(0, codice)
                .set(1, QStringLiteral("RiBa %1 rate").arg(rate))
                .set(2, 1)
                .set(3, codice % 3)
                .set(4, codice % 3 == 2 ? 15 : 0)
                .set(5, rate)
                .set(6, Centesimi(codice % 5 == 0 ? 5000 : 0))
                .set(7, 30 * (codice % 4))
                .set(8, 1)
                .set(9, 8)
                .set(10, 1)
                .set(11, 10)
                .set(12, 12)
                .set(13, 0)
                .set(14, 0)
                .set(15, codice % 2)
                .set(16, QStringLiteral("TP01"))
                .set(17, QStringLiteral("MP12"));
            q.execute();
        }
        t.commit();
    }
};

Ambiente &ambiente() {
    static Ambiente a;
    return a;
}

int codiceDelGiro(int64_t i) { return static_cast<int>(i % kPagamenti) + 1; }

// The amounts of every call: 12.345,67 with 2.226,18 of VAT.
const Centesimi kTotale(1234567), kIva(222618);

// The calculator alone, on the same terms decoded once beforehand.
void BM_CalcoloPuro(benchmark::State &state) {
    std::vector<TPagamento> termini(kPagamenti);
    for (int codice = 1; codice <= kPagamenti; ++codice)
        if (!ambiente().dm->DecodificaPagamento(codice, termini[static_cast<size_t>(codice - 1)]))
            state.SkipWithError("pagamento non trovato");
    const QDate decorrenza(2024, 1, 31);
    int64_t rate = 0, giro = 0;
    for (auto _ : state) {
        const ArrayOfScadenze scadenze =
            calcolo::Scadenze(termini[static_cast<size_t>(codiceDelGiro(giro++) - 1)], 1, kTotale, kIva, decorrenza);
        rate += static_cast<int64_t>(scadenze.size());
        benchmark::DoNotOptimize(scadenze.data());
    }
    state.counters["rate/s"] = benchmark::Counter(static_cast<double>(rate), benchmark::Counter::kIsRate);
    state.counters["chiamate/s"] = benchmark::Counter(static_cast<double>(giro), benchmark::Counter::kIsRate);
    state.counters["rate/chiamata"] = static_cast<double>(rate) / static_cast<double>(giro ? giro : 1);
}

// The module: payment terms decoded from the database and installments computed.
void BM_CalcolaScadenze(benchmark::State &state) {
    TDataModuleQuiralF &dm = *ambiente().dm;
    const QDate decorrenza(2024, 1, 31);
    ArrayOfScadenze scadenze;
    int64_t rate = 0, giro = 0;
    for (auto _ : state) {
        dm.CalcolaScadenze(codiceDelGiro(giro++), 1, kTotale, kIva, decorrenza, scadenze);
        rate += static_cast<int64_t>(scadenze.size());
        benchmark::DoNotOptimize(scadenze.data());
    }
    state.counters["rate/s"] = benchmark::Counter(static_cast<double>(rate), benchmark::Counter::kIsRate);
    state.counters["chiamate/s"] = benchmark::Counter(static_cast<double>(giro), benchmark::Counter::kIsRate);
    state.counters["rate/chiamata"] = static_cast<double>(rate) / static_cast<double>(giro ? giro : 1);
}

// The raw database doing the decoding's work: its own short transaction
// with the options of the mask, the same SELECT prepared, the code bound,
// one row fetched, then released.
void BM_LetturaPagamento(benchmark::State &state, std::uint32_t maschera) {
    db::Connection &c = ambiente().sessione->IBDatabase1;
    int64_t giro = 0;
    for (auto _ : state) {
        db::Transaction t(c, maschera);
        t.start();
        {
            db::Statement q(c, t);
            q.prepare(QStringLiteral("SELECT\n  *\nFROM\n  PAGAMENT\nWHERE\n  CODICE=?"), false);
            q.set(0, codiceDelGiro(giro++));
            q.execute();
            const bool trovato = q.fetch();
            benchmark::DoNotOptimize(trovato);
            q.close();
        }
        t.commit();
    }
    state.counters["chiamate/s"] = benchmark::Counter(static_cast<double>(giro), benchmark::Counter::kIsRate);
}

// For reference: the floor of the read, the statement prepared once and one
// transaction for every read.
void BM_LetturaPagamentoPreparataUnaVolta(benchmark::State &state) {
    db::Connection &c = ambiente().sessione->IBDatabase1;
    db::Transaction t(c);
    t.start();
    db::Statement q(c, t);
    q.prepare(QStringLiteral("SELECT * FROM PAGAMENT WHERE CODICE=?"), false);
    int64_t giro = 0;
    for (auto _ : state) {
        q.set(0, codiceDelGiro(giro++));
        q.execute();
        const bool trovato = q.fetch();
        benchmark::DoNotOptimize(trovato);
        q.close();
    }
    t.commit();
    state.counters["chiamate/s"] = benchmark::Counter(static_cast<double>(giro), benchmark::Counter::kIsRate);
}

// Most of a read is waiting on the database (the end of each transaction
// is written to disk), so rates are per second of real time.
BENCHMARK(BM_CalcoloPuro)->UseRealTime();
BENCHMARK(BM_CalcolaScadenze)->UseRealTime();
// The raw read in a short read-only transaction; for reference, the same
// read in a transaction with the server's default options, which writes to
// disk when it ends.
BENCHMARK_CAPTURE(BM_LetturaPagamento, Grezza, db::kMascheraLettura)->UseRealTime();
BENCHMARK_CAPTURE(BM_LetturaPagamento, TransazionePredefinita, 0u)->UseRealTime();
BENCHMARK(BM_LetturaPagamentoPreparataUnaVolta)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    bench::Raccoglitore r;
    if (!bench::eseguiBenchmark(argc, argv, [] { ambiente(); }, r)) return 1;

    const auto *puro = r.tempi("BM_CalcoloPuro");
    const auto *modulo = r.tempi("BM_CalcolaScadenze");
    const auto *grezza = r.tempi("BM_LetturaPagamento/Grezza");
    if (puro && modulo)
        std::printf("\nCalcolo puro: %.0f chiamate/s; con la lettura del pagamento (CalcolaScadenze): %.0f chiamate/s\n",
                    1e9 / puro->reale, 1e9 / modulo->reale);
    if (modulo && grezza) {
        std::printf("\nCalcolaScadenze: %.0f chiamate/s; lettura grezza dello stesso pagamento: %.0f chiamate/s\n",
                    1e9 / modulo->reale, 1e9 / grezza->reale);
        std::printf("Rapporto tempo CalcolaScadenze / lettura grezza: %.2f\n", modulo->reale / grezza->reale);
    }
    return 0;
}
