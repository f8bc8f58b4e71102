// A 100 MB download from a local server into a file through
// Utility::Http::DownloadFileAsync, against the curl command line tool
// fetching the same URL, in one run. The helper observes its transfer once
// per frame, so frames are stepped as a game would: the argument is the
// frame interval in milliseconds (1 for a loop that barely waits, 16 for
// 60 frames per second). Reports both throughputs, their ratio (ours /
// curl's) and how far the process's peak resident memory grew during our
// downloads, which stays flat because the body streams straight to the file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "DownloadBenchServer.h"
#include "Engine/Loop/Application.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Http.h"

namespace {

namespace Http = RovuzoVurozarur::Utility::Http;

using namespace DownloadBench;

void BM_UtilityDownloadVersusCurl(benchmark::State& state) {
    const auto frameInterval = std::chrono::milliseconds(state.range(0));
    Engine::Application::Create();
    PatternServer server;
    const auto dir = std::filesystem::temp_directory_path() / ("bench-utility-http-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto ours = dir / "ours.bin";
    const auto theirs = dir / "curl.bin";
    const std::string curlCommand = "curl -s -o '" + theirs.string() + "' '" + server.Url() + "'";

    double ourSeconds = 0, curlSeconds = 0;
    long peakGrowthKiB = 0;
    for (auto _ : state) {
        std::filesystem::remove(ours);  // the helper appends to what the file holds
        ResetPeakResident();
        const long residentBefore = ReadStatusKiB("VmRSS:");
        auto start = std::chrono::steady_clock::now();
        auto download = Http::DownloadFileAsync(server.Url(), ours.string(), 0, {}, 600);
        while (!download.IsCompleted() && Seconds(start) < 120) {
            std::this_thread::sleep_for(frameInterval);
            Engine::Application::StepFrame(std::chrono::duration<float>(frameInterval).count());
        }
        const double elapsed = Seconds(start);
        peakGrowthKiB = std::max(peakGrowthKiB, ReadStatusKiB("VmHWM:") - residentBefore);
        if (!download.IsCompletedSuccessfully() || download.Result().Status != Http::FileDownloadStatus::Success ||
            std::filesystem::file_size(ours) != FileBytes) {
            state.SkipWithError("the helper's download failed");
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

BENCHMARK(BM_UtilityDownloadVersusCurl)
    ->ArgName("frame_ms")
    ->Arg(1)
    ->Arg(16)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
