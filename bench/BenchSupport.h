// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the benchmarks share: the processor-time clock, samples of elapsed and processor time,
// quantiles of samples, two contenders timed round by round, a contest of several on the wall
// clock, and the eviction of the processor's caches. The pictures they work on are
// in BenchPictures.h.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kvarnet::bench {

// Processor time of this thread in seconds, the system's work for it included: on a machine
// shared with other work it shows the cost of an operation without the time the thread
// waited its turn.
inline double ThreadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double ThreadMicroseconds() {
    return ThreadSeconds() * 1e6;
}

// The thread's processor time that one call of `work` takes, in seconds.
template <typename Work>
double ThreadSecondsOf(Work&& work) {
    const double start = ThreadSeconds();
    std::forward<Work>(work)();
    return ThreadSeconds() - start;
}

// Samples of an operation timed call by call, in microseconds: the time elapsed and the
// thread's processor time of each call.
struct ElapsedAndCpu {
    std::vector<double> elapsed;
    std::vector<double> cpu;

    template <typename Work>
    void Time(Work&& work) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        const double startCpu = ThreadMicroseconds();
        std::forward<Work>(work)();
        cpu.push_back(ThreadMicroseconds() - startCpu);
        elapsed.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
};

// The q-th quantile of the samples, 0 <= q <= 1, interpolated between the two nearest ones
// (0.5 the median, of an even count the mean of the middle two); 0 for no samples.
inline double Quantile(std::vector<double> samples, double q) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const double at = q * static_cast<double>(samples.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, samples.size() - 1);
    return samples[below] + (samples[above] - samples[below]) * (at - static_cast<double>(below));
}

inline double Median(std::vector<double> samples) {
    return Quantile(std::move(samples), 0.5);
}

// One call each of `a` and `b`, `a` first when `aFirst`: the thread's processor time of each,
// in seconds.
template <typename A, typename B>
std::pair<double, double> TimeBoth(bool aFirst, A& a, B& b) {
    if (aFirst) {
        const double timeA = ThreadSecondsOf(a);
        return {timeA, ThreadSecondsOf(b)};
    }
    const double timeB = ThreadSecondsOf(b);
    return {ThreadSecondsOf(a), timeB};
}

// The median of per-round ratios of a's time to b's: a and b each run `repeats` times a
// round, in alternating order, so that the noise of a shared machine falls on both alike.
template <typename A, typename B>
double InterleavedRatio(int rounds, int repeats, A a, B b) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double timeA = 0;
        double timeB = 0;
        for (int i = 0; i < repeats; ++i) {
            const auto [oneA, oneB] = TimeBoth((round + i) % 2 == 0, a, b);
            timeA += oneA;
            timeB += oneB;
        }
        ratios.push_back(timeA / timeB);
    }
    return Median(std::move(ratios));
}

// Contenders timed on the wall clock, as a user waits for them, one call each a round. The
// contender that starts a round moves on by one every round, so that neither the order nor a
// shared machine's noise favours one; a figure is the median of per-round ratios.
class WallContest {
public:
    // Adds a contender; its number, from 0, names it to the figures.
    std::size_t Add(std::function<void()> work) {
        work_.push_back(std::move(work));
        seconds_.emplace_back();
        return work_.size() - 1;
    }

    // One call of each contender.
    void Round() {
        using Clock = std::chrono::steady_clock;
        const std::size_t count = work_.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t k = (rounds_ + i) % count;
            const Clock::time_point start = Clock::now();
            work_[k]();
            seconds_[k].push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        ++rounds_;
    }

    // The median over the rounds of contender a's time divided by b's.
    double Ratio(std::size_t a, std::size_t b) const { return RatioQuantile(a, b, 0.5); }
    // The q-th quantile over the rounds of contender a's time divided by b's: with q = 0.25
    // and 0.75, the spread of the ratio.
    double RatioQuantile(std::size_t a, std::size_t b, double q) const {
        std::vector<double> ratios;
        for (std::size_t r = 0; r < rounds_; ++r)
            ratios.push_back(seconds_[a][r] / seconds_[b][r]);
        return Quantile(std::move(ratios), q);
    }
    std::size_t Rounds() const { return rounds_; }

    // The median time of one call of contender k, in seconds.
    double Seconds(std::size_t k) const { return Median(seconds_[k]); }

private:
    std::vector<std::function<void()>> work_;
    std::vector<std::vector<double>> seconds_;
    std::size_t rounds_ = 0;
};

// The rounds a contest runs: `wanted`, enough for the spread of its ratios to be known, or
// the number in KVARNET_BENCH_ROUNDS where that is set, as the tests set it to 1 to see the
// benchmarks run, not to measure.
inline int Rounds(int wanted) {
    const char* told = std::getenv("KVARNET_BENCH_ROUNDS");
    const int rounds = told ? std::atoi(told) : 0;
    return rounds > 0 ? rounds : wanted;
}

// Writes 64 MB, more than the caches of the processor hold, so that what runs next finds
// none of its data in them, as after the user has worked elsewhere.
inline void EvictCaches() {
    constexpr std::size_t kBytes = std::size_t{64} << 20;
    static const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kBytes]);
    static std::uint8_t value = 0;
    std::memset(buffer.get(), ++value, kBytes);
    asm volatile("" : : "r"(buffer.get()) : "memory");
}

} // namespace kvarnet::bench
