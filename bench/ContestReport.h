// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The counters of a contest (BenchSupport.h) in Google Benchmark's report.

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace kvarnet::bench {

// Reports a contest: each contender's median time in `unit` (its name with the suffix, as
// "_ms"), and the ratio of contender 0 to each of the others with its spread, the quartiles of
// the rounds' ratios ("to_<name>", "_q1", "_q3"), and the number of rounds.
inline void ReportContest(benchmark::State& state, const WallContest& contest,
                          const std::vector<std::string>& names, const char* unit,
                          double perSecond) {
    for (std::size_t k = 0; k < names.size(); ++k) {
        state.counters[names[k] + unit] = contest.Seconds(k) * perSecond;
        if (k > 0) {
            const std::string ratio = "to_" + names[k];
            state.counters[ratio] = contest.Ratio(0, k);
            state.counters[ratio + "_q1"] = contest.RatioQuantile(0, k, 0.25);
            state.counters[ratio + "_q3"] = contest.RatioQuantile(0, k, 0.75);
        }
    }
    state.counters["rounds"] = static_cast<double>(contest.Rounds());
}

} // namespace kvarnet::bench
