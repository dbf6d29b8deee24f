// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the program's window and the baseline window one after the other,
// many times, on the Qt platform QT_QPA_PLATFORM names, and compares: time
// from process start to the first frame, CPU time, peak memory, and the
// instruction count under callgrind. tools/bench runs it offscreen, then on
// a virtual X server from tools/with_xvfb.
//   startup_driver WINDOW BASELINE [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// posix_spawn passes this process's environment, so each child inherits QT_QPA_PLATFORM and any
// display variable the caller set.
extern char** environ;

namespace {

// Holds the measures of one launch. Compare takes the median of each field on its own, so the
// medians in a row may come from different launches.
struct Sample {
    double milliseconds;  // process start to first frame
    double cpuMilliseconds;
    // This is ru_maxrss divided by 1024. On Linux ru_maxrss is in kibibytes, so 51200 becomes
    // 50.0.
    double peakMiB;
};

// The pointers point into the strings inside args, so they stay valid only while args lives
// unchanged. The final null ends the list, as posix_spawn requires.
std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Runs a command; its standard output (and, if asked, its standard error)
// goes to a pipe read by the caller.
pid_t Spawn(std::vector<std::string> args, int& readEnd, bool withStderr) {
    int fds[2];
    if (pipe(fds) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe's write end becomes the child's stdout, or its stderr when withStderr is set. The
    // other stream goes to /dev/null, so only the chosen stream reaches the caller.
    posix_spawn_file_actions_adddup2(&actions, fds[1], withStderr ? 2 : 1);
    if (!withStderr)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    auto argv = Argv(args);
    // posix_spawn does no PATH search, so argv[0] must be a path to the program.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end; otherwise read would never see end of file
    // after the child exits.
    close(fds[1]);
    readEnd = fds[0];
    return pid;
}

Sample Measure(const std::string& program) {
    int out = -1;
    // The clock starts before the spawn, so the time includes process creation.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn({program}, out, false);
    std::string seen;
    char buffer[64];
    std::optional<std::chrono::steady_clock::time_point> frame;
    ssize_t n;
    // Reading continues to end of file after the frame is seen, so the child runs until it exits
    // and wait4 reports its full CPU time and peak memory.
    while ((n = read(out, buffer, sizeof buffer)) > 0) {
        seen.append(buffer, n);
        // The search covers all the accumulated text, so a marker split across two 64-byte reads
        // is still found.
        if (!frame && seen.find("frame\n") != std::string::npos)
            frame = std::chrono::steady_clock::now();
    }
    close(out);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    // A launch with no marker or with a nonzero exit ends the whole comparison, so every kept
    // Sample comes from a launch that succeeded.
    if (!frame || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not reach its first frame\n", program.c_str());
        std::exit(1);
    }
    // Converts seconds and microseconds to milliseconds: 1 s and 250000 µs give 1250.
    const auto cpu = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {std::chrono::duration<double, std::milli>(*frame - start).count(),
            cpu(usage.ru_utime) + cpu(usage.ru_stime), usage.ru_maxrss / 1024.0};
}

// Counts the instructions of a single run under callgrind, reading its summary from stderr. The
// profile file itself is discarded.
double Instructions(const std::string& program) {
    int err = -1;
    const pid_t pid =
        Spawn({"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", program},
              err, true);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(err, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    close(err);
    int status = 0;
    waitpid(pid, &status, 0);
    // The program's own count: a process it forks reports one of its own.
    const std::string marker = "==" + std::to_string(pid) + "== Collected : ";
    const auto at = text.find(marker);
    if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fputs(text.c_str(), stderr);
        std::fprintf(stderr, "callgrind gave no count for %s\n", program.c_str());
        std::exit(1);
    }
    // strtod skips the spaces after the marker and stops at the first character that is not part
    // of the number.
    return std::strtod(text.c_str() + at + marker.size(), nullptr);
}

// Needs a nonempty vector, so runs must be at least 1. For an even count it averages the two
// middle values: {3,1,4,2} sorts to {1,2,3,4} and gives 2.5.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Compare(const char* platform, const std::string& window, const std::string& baseline,
             int runs) {
    // These first launches are not recorded.
    Measure(window);  // warm the caches, fonts and all
    Measure(baseline);
    std::array<std::vector<Sample>, 2> samples;
    for (int i = 0; i < runs; ++i) {
        // Alternate which goes first, so neither always follows the other.
        if (i % 2 == 0) {
            samples[0].push_back(Measure(window));
            samples[1].push_back(Measure(baseline));
        } else {
            samples[1].push_back(Measure(baseline));
            samples[0].push_back(Measure(window));
        }
    }
    // The member pointer chooses the field to collect; which is 0 for the window and 1 for the
    // baseline.
    const auto median = [&](int which, double Sample::*field) {
        std::vector<double> v;
        for (const auto& s : samples[which]) v.push_back(s.*field);
        return Median(v);
    };
    const double instructionsWindow = Instructions(window);
    const double instructionsBaseline = Instructions(baseline);
    std::printf("%s, median of %d runs each:\n", platform, runs);
    std::printf("  %-26s %12s %12s %7s\n", "", "window", "baseline", "ratio");
    const auto row = [](const char* what, double w, double b, const char* format) {
        char ws[32], bs[32];
        std::snprintf(ws, sizeof ws, format, w);
        std::snprintf(bs, sizeof bs, format, b);
        // The ratio is window over baseline, so 120 ms against 100 ms prints 1.200.
        std::printf("  %-26s %12s %12s %7.3f\n", what, ws, bs, w / b);
    };
    row("time to first frame (ms)", median(0, &Sample::milliseconds),
        median(1, &Sample::milliseconds), "%.1f");
    row("CPU time (ms)", median(0, &Sample::cpuMilliseconds), median(1, &Sample::cpuMilliseconds),
        "%.1f");
    row("peak memory (MiB)", median(0, &Sample::peakMiB), median(1, &Sample::peakMiB), "%.1f");
    // Dividing by a million first makes 2.5e9 print as 2500.0.
    row("instructions (millions)", instructionsWindow / 1e6, instructionsBaseline / 1e6, "%.1f");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WINDOW BASELINE [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string window = argv[1], baseline = argv[2];
    // With the default of 21 runs, the count is odd, so each median is the 11th sorted sample and
    // not an average of two.
    const int runs = argc > 3 ? std::atoi(argv[3]) : 21;

    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // An unset or empty variable stops the driver with status 2 before any launch.
    if (!platform || !*platform) {
        std::fprintf(stderr, "QT_QPA_PLATFORM names no platform to measure on\n");
        return 2;
    }
    Compare(platform, window, baseline, runs);
    return 0;
}
