// A 100 MB download from a local server into a file: the engine's client
// against the curl command line tool fetching the same URL, in one run.
// Reports both throughputs, their ratio (ours / curl's) and how far the
// process's peak resident memory grew during our downloads, which stays
// flat because the body streams straight to the file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "DownloadBenchServer.h"
#include "Engine/Net/PumpStageQueue.h"
#include "Engine/Net/WebRequest.h"

namespace {

using namespace DownloadBench;

void BM_DownloadToFileVersusCurl(benchmark::State& state) {
    PatternServer server;
    const auto dir = std::filesystem::temp_directory_path() / ("bench-net-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto ours = dir / "ours.bin";
    const auto theirs = dir / "curl.bin";
    const std::string curlCommand = "curl -s -o '" + theirs.string() + "' '" + server.Url() + "'";

    double ourSeconds = 0, curlSeconds = 0;
    long peakGrowthKiB = 0;
    for (auto _ : state) {
        ResetPeakResident();
        const long residentBefore = ReadStatusKiB("VmRSS:");
        auto start = std::chrono::steady_clock::now();
        Engine::WebRequest request(server.Url());
        request.DownloadToFile(ours.string(), Engine::WebRequest::FileMode::Truncate);
        auto operation = request.Send();
        bool done = Engine::PumpStageQueueUntil([&] { return operation->IsDone(); }, 120);
        const double elapsed = Seconds(start);
        peakGrowthKiB = std::max(peakGrowthKiB, ReadStatusKiB("VmHWM:") - residentBefore);
        if (!done || request.Result() != Engine::WebRequestResult::Success ||
            std::filesystem::file_size(ours) != FileBytes) {
            state.SkipWithError("the engine's download failed");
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
    std::filesystem::remove_all(dir);

    const double iterations = static_cast<double>(state.iterations());
    const double ourRate = FileBytes / MiB * iterations / ourSeconds;
    const double curlRate = FileBytes / MiB * iterations / curlSeconds;
    state.counters["ours_MiB_per_s"] = ourRate;
    state.counters["curl_MiB_per_s"] = curlRate;
    state.counters["ratio_to_curl"] = ourRate / curlRate;
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(peakGrowthKiB) / 1024.0;
}

}  // namespace

BENCHMARK(BM_DownloadToFileVersusCurl)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
