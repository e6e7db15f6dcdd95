// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up of the program against the plain Qt window of StartupBaseline.cpp, once as it is and
// once in the program's faces, interleaved: each round starts the three one after the other, the
// order turning every round, and each figure is the median of the rounds' ratios, so that a
// shared machine's load, which changes from one second to the next, falls on all alike. Two
// times are taken from the moment of the spawn, to the first paint of the main window (each
// program reports it through a pipe) and to the end of the process, and for each the processor
// time spent until then, which depends less on what else the machine does.
//
// Usage: startup_bench [ROUNDS [WARMUP]] (defaults 100 and 5). The platform is the caller's
// (QT_QPA_PLATFORM, DISPLAY); tools/measure-startup runs it offscreen and in a virtual X server.
#include "BenchSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kReportFd = 3;

long long Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The figures of one run, in milliseconds, in the order of kFigureNames.
constexpr int kFigures = 4;
constexpr const char* kFigureNames[kFigures] = {"first paint", "cpu to paint", "exit",
                                                "cpu to exit"};
struct Times {
    double figure[kFigures] = {}; // from the spawn; processor time is user and system time
};

// Runs the program once, with the argument when one is given; exits the bench when it cannot
// run or does not report a paint.
Times RunOnce(const char* program, const char* argument) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], kReportFd);
    // The programs' own messages (the offscreen platform's warnings) would bury the figures.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> settings;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "KVARNET_FIRST_PAINT_FD=", 23) != 0)
            settings.emplace_back(*entry);
    }
    settings.push_back("KVARNET_FIRST_PAINT_FD=" + std::to_string(kReportFd));
    std::vector<char*> env;
    env.reserve(settings.size() + 1);
    for (std::string& setting : settings)
        env.push_back(setting.data());
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};

    const long long start = Now();
    pid_t child = 0;
    const int failed = posix_spawn(&child, program, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    if (failed != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", program, std::strerror(failed));
        std::exit(1);
    }
    std::string text;
    char buffer[64];
    for (;;) {
        const ssize_t got = read(report[0], buffer, sizeof buffer);
        if (got > 0)
            text.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(report[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const long long end = Now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
        std::fprintf(stderr,
                     "%s ended without reporting its first paint (run it alone to see why)\n",
                     program);
        std::exit(1);
    }
    const auto ms = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
    };
    long long paint = 0, paintCpu = 0;
    if (std::sscanf(text.c_str(), "%lld %lld", &paint, &paintCpu) != 2) {
        std::fprintf(stderr, "%s reported its first paint as \"%s\"\n", program, text.c_str());
        std::exit(1);
    }
    return {{static_cast<double>(paint - start) / 1e6, static_cast<double>(paintCpu) / 1e6,
             static_cast<double>(end - start) / 1e6, ms(usage.ru_utime) + ms(usage.ru_stime)}};
}

using kvarnet::bench::Quantile;

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int warmup = argc > 2 ? std::max(0, std::atoi(argv[2])) : 5;
    // The plain window, the plain window in the program's faces, and the program.
    struct Contender {
        const char* name;
        const char* path;
        const char* argument;
        Times times;
        std::vector<double> figure[kFigures];
    };
    Contender contenders[] = {{"baseline", STARTUP_BASELINE_PATH, nullptr, {}, {}},
                              {"faces", STARTUP_BASELINE_PATH, "faces", {}, {}},
                              {"kvarnet", STARTUP_PROBE_PATH, nullptr, {}, {}}};
    constexpr int kContenders = 3;
    constexpr int kProgram = 2;

    for (int round = 0; round < warmup; ++round) {
        for (Contender& contender : contenders)
            RunOnce(contender.path, contender.argument);
    }
    const std::string loadBefore = LoadAverage();
    // The program's figures over each yardstick's, round by round.
    std::vector<double> ratio[kProgram][kFigures];
    for (int round = 0; round < rounds; ++round) {
        // Each contender starts each round in turn, so none always follows the same one.
        for (int turn = 0; turn < kContenders; ++turn) {
            Contender& contender = contenders[(round + turn) % kContenders];
            contender.times = RunOnce(contender.path, contender.argument);
        }
        for (int figure = 0; figure < kFigures; ++figure) {
            for (Contender& contender : contenders)
                contender.figure[figure].push_back(contender.times.figure[figure]);
            for (int yardstick = 0; yardstick < kProgram; ++yardstick)
                ratio[yardstick][figure].push_back(contenders[kProgram].times.figure[figure] /
                                                   contenders[yardstick].times.figure[figure]);
        }
    }

    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("platform %s, %d rounds after %d warm-up, load %s before, %s after\n",
                platform && *platform ? platform : "(default)", rounds, warmup, loadBefore.c_str(),
                LoadAverage().c_str());
    std::printf("%-12s %12s %12s %12s   %-24s %s\n", "", contenders[0].name, contenders[1].name,
                contenders[2].name, "kvarnet / baseline", "kvarnet / faces");
    std::printf("%-12s %12s %12s %12s   %-24s %s\n", "", "median", "median", "median",
                "median (quartiles)", "median (quartiles)");
    for (int figure = 0; figure < kFigures; ++figure) {
        std::printf("%-12s", kFigureNames[figure]);
        for (const Contender& contender : contenders)
            std::printf(" %9.1f ms", Quantile(contender.figure[figure], 0.5));
        for (const std::vector<double>(&byFigure)[kFigures] : ratio) {
            const std::vector<double>& rounds = byFigure[figure];
            std::printf("   %.3f (%.3f-%.3f)   ", Quantile(rounds, 0.5), Quantile(rounds, 0.25),
                        Quantile(rounds, 0.75));
        }
        std::printf("\n");
    }
    return 0;
}
