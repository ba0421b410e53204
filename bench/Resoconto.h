#pragma once

// What the benchmark programs print: the median of repeated measures, one
// line per measure, and the ratio of the module's median to the raw
// database's. The programs built on Google Benchmark also get the reporter
// that remembers each benchmark's time per call, and the run of the
// benchmarks chosen on the command line.

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#if __has_include(<benchmark/benchmark.h>)
#include <benchmark/benchmark.h>
#include <exception>
#define QUIRAL_BENCH_GOOGLE 1
#endif

namespace bench {

// The middle measure (the upper of the two middle ones for an even count);
// 0 without measures.
inline double mediana(std::vector<double> valori) {
    if (valori.empty()) return 0;
    std::sort(valori.begin(), valori.end());
    return valori[valori.size() / 2];
}

// Median of 'modulo' over median of 'grezzo'; 0 when the raw side has no
// time to divide by.
inline double rapporto(const std::vector<double> &modulo, const std::vector<double> &grezzo) {
    const double g = mediana(grezzo);
    return g > 0 ? mediana(modulo) / g : 0;
}

// One line for a repeated measure: what it is (in a column 'larghezza'
// wide), median, minimum, maximum and number of trials, with 'decimali'
// digits after the point.
inline void riga(const char *cosa, const std::vector<double> &valori, const char *unita = "ms", int decimali = 1,
                 int larghezza = 52) {
    if (valori.empty()) {
        std::printf("%-*s nessuna prova\n", larghezza, cosa);
        return;
    }
    const auto [minimo, massimo] = std::minmax_element(valori.begin(), valori.end());
    std::printf("%-*s mediana %9.*f %s  (min %.*f, max %.*f, %zu prove)\n", larghezza, cosa, decimali, mediana(valori),
                unita, decimali, *minimo, decimali, *massimo, valori.size());
}

#ifdef QUIRAL_BENCH_GOOGLE

// Keeps the console output and remembers the real and CPU time per call of
// each benchmark, by its name: the median when the run is repeated
// (--benchmark_repetitions), else its one run.
class Raccoglitore : public benchmark::ConsoleReporter {
public:
    struct Tempi {
        double reale = 0, cpu = 0; // nanoseconds per call
        bool mediana = false;
    };

    Raccoglitore() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                tempi_[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime(), true};
            } else if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                Tempi &t = tempi_[r.run_name.function_name];
                if (!t.mediana) t = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime(), false};
            }
        }
    }

    // The times of a benchmark that ran with a time to divide by, else null.
    const Tempi *tempi(const std::string &nome) const {
        const auto i = tempi_.find(nome);
        return i != tempi_.end() && i->second.reale > 0 && i->second.cpu > 0 ? &i->second : nullptr;
    }

private:
    std::map<std::string, Tempi> tempi_;
};

// Reads the Google Benchmark options, builds the data with 'prepara' and
// runs the chosen benchmarks into 'raccoglitore'. False when an option is
// unknown or the preparation fails (its reason printed): the program then
// ends with an error.
template <typename Preparazione>
bool eseguiBenchmark(int &argc, char **argv, Preparazione prepara, Raccoglitore &raccoglitore) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    try {
        prepara();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Preparazione fallita: %s\n", e.what());
        return false;
    }
    benchmark::RunSpecifiedBenchmarks(&raccoglitore);
    benchmark::Shutdown();
    return true;
}

#endif

} // namespace bench
