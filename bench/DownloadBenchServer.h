#pragma once
// What the download benchmarks share: a local server that streams a 100 MB
// file generated from a small pattern (so the server holds no copy of it and
// adds nothing to the memory figure), and readers of the process's memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "tests/Support/LocalHttpServer.h"
#include "tests/Support/ScratchDir.h"

namespace DownloadBench {

constexpr size_t FileBytes = 100 * 1024 * 1024;
constexpr size_t PatternBytes = 1024 * 1024;
constexpr double MiB = 1024.0 * 1024.0;

// Serves FileBytes generated from the pattern.
class PatternServer {
public:
    PatternServer() : _pattern(PatternBytes, '\0') {
        for (size_t i = 0; i < _pattern.size(); ++i) _pattern[i] = static_cast<char>(i * 31 + i / 997);
        _server.Http.Get("/file.bin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(FileBytes, "application/octet-stream",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         size_t start = offset % PatternBytes;
                                         size_t count = std::min(length, PatternBytes - start);
                                         return sink.write(_pattern.data() + start, count);
                                     });
        });
        _server.Start();
    }
    std::string Url() const { return _server.Url("/file.bin"); }

private:
    std::string _pattern;
    TestSupport::LocalHttpServer _server;
};

inline long ReadStatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// Restarts the peak-RSS counter so the growth seen is this measurement's.
inline void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Alternates `download` (ours: fetch `url` into the given file, true on
// success) with the curl command fetching the same URL, once per iteration,
// and reports both throughputs, their ratio (ours / curl's) and how far the
// peak resident memory grew during our downloads.
inline void CompareWithCurl(benchmark::State& state, const std::string& url,
                            const std::function<bool(const std::filesystem::path&)>& download) {
    const TestSupport::ScratchDir dir("bench-download");
    const auto ours = dir / "ours.bin";
    const auto theirs = dir / "curl.bin";
    const std::string curlCommand = "curl -s -o '" + theirs.string() + "' '" + url + "'";

    double ourSeconds = 0, curlSeconds = 0;
    long peakGrowthKiB = 0;
    for (auto _ : state) {
        std::filesystem::remove(ours);
        ResetPeakResident();
        const long residentBefore = ReadStatusKiB("VmRSS:");
        auto start = std::chrono::steady_clock::now();
        const bool done = download(ours);
        const double elapsed = Seconds(start);
        peakGrowthKiB = std::max(peakGrowthKiB, ReadStatusKiB("VmHWM:") - residentBefore);
        if (!done || std::filesystem::file_size(ours) != FileBytes) {
            state.SkipWithError("our download failed");
            break;
        }
        ourSeconds += elapsed;
        state.SetIterationTime(elapsed);

        start = std::chrono::steady_clock::now();
        const int status = std::system(curlCommand.c_str());
        curlSeconds += Seconds(start);
        if (status != 0 || std::filesystem::file_size(theirs) != FileBytes) {
            state.SkipWithError("curl failed");
            break;
        }
    }

    const double iterations = static_cast<double>(state.iterations());
    const double ourRate = FileBytes / MiB * iterations / ourSeconds;
    const double curlRate = FileBytes / MiB * iterations / curlSeconds;
    state.counters["ours_MiB_per_s"] = ourRate;
    state.counters["curl_MiB_per_s"] = curlRate;
    state.counters["ratio_to_curl"] = ourRate / curlRate;
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(peakGrowthKiB) / 1024.0;
}

}  // namespace DownloadBench
