// Due-date calculator against the raw database read it is built on.
//
// CalcolaScadenze reads its payment terms from the company database on
// every call (one transaction, one prepared SELECT, one fetch) and then
// computes the installments in memory. The raw side does the same read
// alone on the same attachment: the ratio shows what the calculation and
// the decoding add to the database work.
//
//   bench_calcolo [--benchmark_min_time=3] [--benchmark_repetitions=5] [google benchmark options]
//
// The reads wait on the disk, so other work on the machine shows in the
// times: repetitions make the printed ratio a ratio of medians.

#include "CreaArchivio.h"
#include "DMQuiralF.h"
#include "Messaggi.h"
#include "TabX.h"

#include <Statement.h>
#include <Transaction.h>

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// A company with a realistic table of payment terms: immediate, 30/60/90
// end of month with August and December excluded, VAT on the first
// installment, up to twelve monthly installments.
constexpr int kPagamenti = 400;

struct Ambiente {
    QTemporaryDir dir;
    MessaggiRegistrati messaggi;
    std::unique_ptr<TTabXForm> sessione;
    std::unique_ptr<TDataModuleQuiralF> dm;

    Ambiente() {
        if (!dir.isValid()) throw std::runtime_error("cartella temporanea non disponibile");
        OpzioniCreaArchivio o;
        o.cartella = dir.path();
        if (CreaArchivio(o, messaggi).isEmpty())
            throw std::runtime_error(messaggi.testi().join(QLatin1Char('\n')).toStdString());
        sessione = std::make_unique<TTabXForm>(dir.path(), messaggi);
        sessione->SetUserPerNum(1);
        dm = std::make_unique<TDataModuleQuiralF>(*sessione, messaggi);
        if (!dm->connesso()) throw std::runtime_error("archivio della ditta non aperto");

        db::Connection &c = sessione->IBDatabase1;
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
                .set(6, codice % 5 == 0 ? 50.0 : 0.0)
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
    ~Ambiente() {
        dm.reset();
        sessione.reset();
    }
};

Ambiente &ambiente() {
    static Ambiente a;
    return a;
}

int codiceDelGiro(int64_t i) { return static_cast<int>(i % kPagamenti) + 1; }

// The module: payment terms decoded from the database and installments computed.
void BM_CalcolaScadenze(benchmark::State &state) {
    TDataModuleQuiralF &dm = *ambiente().dm;
    const QDate decorrenza(2024, 1, 31);
    ArrayOfScadenze scadenze;
    int64_t rate = 0, giro = 0;
    for (auto _ : state) {
        dm.CalcolaScadenze(codiceDelGiro(giro++), 1, 12345.67, 2226.18, decorrenza, scadenze);
        rate += static_cast<int64_t>(scadenze.size());
        benchmark::DoNotOptimize(scadenze.data());
    }
    state.counters["rate/s"] = benchmark::Counter(static_cast<double>(rate), benchmark::Counter::kIsRate);
    state.counters["chiamate/s"] = benchmark::Counter(static_cast<double>(giro), benchmark::Counter::kIsRate);
    state.counters["rate/chiamata"] = static_cast<double>(rate) / static_cast<double>(giro ? giro : 1);
}

// The raw database doing the decoding's work: its own short read
// transaction, the same SELECT prepared, the code bound, one row fetched,
// then released.
void BM_LetturaPagamentoGrezza(benchmark::State &state) {
    db::Connection &c = ambiente().sessione->IBDatabase1;
    int64_t giro = 0;
    for (auto _ : state) {
        db::Transaction t(c, db::kMascheraLettura);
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

// For reference: the same read in a transaction with the server's default
// options, which writes to disk when it ends.
void BM_LetturaPagamentoTransazionePredefinita(benchmark::State &state) {
    db::Connection &c = ambiente().sessione->IBDatabase1;
    int64_t giro = 0;
    for (auto _ : state) {
        db::Transaction t(c);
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
BENCHMARK(BM_CalcolaScadenze)->UseRealTime();
BENCHMARK(BM_LetturaPagamentoGrezza)->UseRealTime();
BENCHMARK(BM_LetturaPagamentoTransazionePredefinita)->UseRealTime();
BENCHMARK(BM_LetturaPagamentoPreparataUnaVolta)->UseRealTime();

// Keeps the console output and remembers the time per call of each benchmark.
class Raccoglitore : public benchmark::ConsoleReporter {
public:
    Raccoglitore() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark, otherwise its one run.
        for (const Run &r : runs) {
            const std::string &nome = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                tempi[nome] = r.GetAdjustedRealTime();
                mediane.insert(nome);
            } else if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !mediane.count(nome)) {
                tempi[nome] = r.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> tempi;
    std::set<std::string> mediane;
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        ambiente();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Preparazione fallita: %s\n", e.what());
        return 1;
    }
    Raccoglitore r;
    benchmark::RunSpecifiedBenchmarks(&r);
    benchmark::Shutdown();

    const auto modulo = r.tempi.find("BM_CalcolaScadenze");
    const auto grezza = r.tempi.find("BM_LetturaPagamentoGrezza");
    if (modulo != r.tempi.end() && grezza != r.tempi.end() && grezza->second > 0) {
        std::printf("\nCalcolaScadenze: %.0f chiamate/s; lettura grezza dello stesso pagamento: %.0f chiamate/s\n",
                    1e9 / modulo->second, 1e9 / grezza->second);
        std::printf("Rapporto tempo CalcolaScadenze / lettura grezza: %.2f\n", modulo->second / grezza->second);
    }
    return 0;
}
