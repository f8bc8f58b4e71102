#pragma once
// The download benchmarks' comparison with the curl command line tool. Each
// iteration runs our download and curl's over the same content, the two
// taking turns at going first so that neither always meets the other's disk
// write-back. Each side is timed over its transfer only: ours from the
// request to the complete file, curl's from starting its process to its
// exit, started directly rather than through a shell. What a side prepares
// beforehand (removing its old files) is outside its time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DownloadBenchServer.h"

namespace CurlComparison {

using Clock = std::chrono::steady_clock;

// A side of the comparison: prepares, then answers the seconds its transfer
// took, or nothing when it failed.
using TimedRun = std::function<std::optional<double>()>;

// Runs curl with `arguments`, its output and errors to /dev/null; answers the
// seconds from its start to its exit, or nothing when it failed.
inline std::optional<double> RunCurl(const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>("curl")};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "curl", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return elapsed;
}

// Runs both sides once per iteration, in turns, and reports the throughputs
// of `bytesPerRun`, their ratio (ours / curl's); the iteration time is ours.
inline void Alternate(benchmark::State& state, double bytesPerRun, const TimedRun& ours, const TimedRun& curl) {
    double ourSeconds = 0, curlSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        std::optional<double> ourTime, curlTime;
        const char* failure = nullptr;
        auto runOurs = [&] {
            if (!(ourTime = ours())) failure = "our download failed";
            return ourTime.has_value();
        };
        auto runCurl = [&] {
            if (!(curlTime = curl())) failure = "curl failed";
            return curlTime.has_value();
        };
        if (!(round++ % 2 == 0 ? runOurs() && runCurl() : runCurl() && runOurs())) {
            state.SkipWithError(failure);
            break;
        }
        ourSeconds += *ourTime;
        curlSeconds += *curlTime;
        state.SetIterationTime(*ourTime);
    }
    const double megabytes = bytesPerRun / DownloadBench::MiB * static_cast<double>(state.iterations());
    state.counters["ours_MiB_per_s"] = megabytes / ourSeconds;
    state.counters["curl_MiB_per_s"] = megabytes / curlSeconds;
    state.counters["ratio_to_curl"] = curlSeconds / ourSeconds;
}

// One file from `url`: `download` fetches it into the given file (true on
// success). Also reports how far the peak resident memory grew during our
// downloads.
inline void CompareFileDownload(benchmark::State& state, const std::string& url,
                                const std::function<bool(const std::filesystem::path&)>& download) {
    namespace fs = std::filesystem;
    const auto dir = fs::temp_directory_path() / ("bench-download-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto ours = dir / "ours.bin";
    const auto theirs = dir / "curl.bin";
    long peakGrowthKiB = 0;

    Alternate(
        state, static_cast<double>(DownloadBench::FileBytes),
        [&]() -> std::optional<double> {
            fs::remove(ours);
            DownloadBench::ResetPeakResident();
            const long residentBefore = DownloadBench::ReadStatusKiB("VmRSS:");
            const auto start = Clock::now();
            const bool done = download(ours);
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            peakGrowthKiB = std::max(peakGrowthKiB, DownloadBench::ReadStatusKiB("VmHWM:") - residentBefore);
            if (!done || fs::file_size(ours) != DownloadBench::FileBytes) return std::nullopt;
            return elapsed;
        },
        [&]() -> std::optional<double> {
            fs::remove(theirs);
            auto elapsed = RunCurl({"-s", "--fail", "-o", theirs.string(), url});
            if (!elapsed || fs::file_size(theirs) != DownloadBench::FileBytes) return std::nullopt;
            return elapsed;
        });
    fs::remove_all(dir);
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(peakGrowthKiB) / 1024.0;
}

}  // namespace CurlComparison
