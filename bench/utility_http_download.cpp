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
#include <filesystem>
#include <string>
#include <thread>

#include "CurlComparison.h"
#include "DownloadBenchServer.h"
#include "Engine/App/Application.h"
#include "RovuzoVurozarur/Runtime/Core/Http/Http.h"

namespace {

namespace Http = RovuzoVurozarur::Utility::Http;

using namespace DownloadBench;

void BM_UtilityDownloadVersusCurl(benchmark::State& state) {
    const auto frameInterval = std::chrono::milliseconds(state.range(0));
    Engine::Application::Create();
    PatternServer server;
    // The helper appends to what the file holds; the comparison starts each
    // download on a removed file.
    CurlComparison::CompareFileDownload(state, server.Url(), [&](const std::filesystem::path& file) {
        const auto start = std::chrono::steady_clock::now();
        auto download = Http::DownloadFileAsync(server.Url(), file.string(), 0, {}, 600);
        while (!download.IsCompleted() && Seconds(start) < 120) {
            std::this_thread::sleep_for(frameInterval);
            Engine::Application::StepFrame(std::chrono::duration<float>(frameInterval).count());
        }
        return download.IsCompletedSuccessfully() && download.Result().Status == Http::FileDownloadStatus::Success;
    });
}

}  // namespace

BENCHMARK(BM_UtilityDownloadVersusCurl)
    ->ArgName("frame_ms")
    ->Arg(1)
    ->Arg(16)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
