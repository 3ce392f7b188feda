// Subject and baseline run in turns, round after round, so that the machine's noise
// hits both; the rounds' times are kept by name and their medians close the output.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using TBenchRun = std::function<void(benchmark::State&)>;

inline double Median(std::vector<double> t)
{
    if (t.empty()) return 0;
    std::sort(t.begin(), t.end());
    return t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
}

// Registers every run once a round, in the given order, as "<name><tag><round>".
inline void RegisterAlternately(int rounds, const std::string& tag,
                                const std::vector<std::pair<std::string, TBenchRun>>& runs, benchmark::TimeUnit unit,
                                double minTime = 0)
{
    for (int round = 0; round < rounds; ++round)
        for (const auto& [name, run] : runs) {
            auto* b = benchmark::RegisterBenchmark((name + tag + std::to_string(round)).c_str(), run);
            b->Unit(unit);
            if (minTime > 0) b->MinTime(minTime);
        }
}

// Shows every run as usual and keeps the times of the "/round:" runs under the
// name before it, in the unit the runs report.
class TRoundsReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const size_t round = name.find("/round:");
            if (round != std::string::npos) Times[name.substr(0, round)].push_back(run.GetAdjustedRealTime());
        }
    }
    // 0 where the name has no rounds (filtered out, say).
    double MedianOf(const std::string& name) const
    {
        auto it = Times.find(name);
        return it == Times.end() ? 0.0 : Median(it->second);
    }

private:
    std::map<std::string, std::vector<double>> Times;
};

// The benchmark main with rounds: `registerRuns` after the flags are read, `printMedians`
// with the reporter once every run is done.
inline int RunRounds(int argc, char** argv, const std::function<void()>& registerRuns,
                     const std::function<void(const TRoundsReporter&)>& printMedians)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerRuns();
    TRoundsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printMedians(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
