// A 100 MB download from a local server into a file: the engine's client
// against the curl command line tool fetching the same URL, in one run.
// Reports both throughputs, their ratio (ours / curl's) and how far the
// process's peak resident memory grew during our downloads, which stays
// flat because the body streams straight to the file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "CurlComparison.h"
#include "DownloadBenchServer.h"
#include "Engine/Net/PumpStageQueue.h"
#include "Engine/Net/WebRequest.h"

namespace {

using namespace DownloadBench;

void BM_DownloadToFileVersusCurl(benchmark::State& state) {
    PatternServer server;
    CurlComparison::CompareFileDownload(state, server.Url(), [&](const std::filesystem::path& file) {
        Engine::WebRequest request(server.Url());
        request.DownloadToFile(file.string(), Engine::WebRequest::FileMode::Truncate);
        auto operation = request.Send();
        return Engine::PumpStageQueueUntil([&] { return operation->IsDone(); }, 120) &&
               request.Result() == Engine::WebRequestResult::Success;
    });
}

}  // namespace

BENCHMARK(BM_DownloadToFileVersusCurl)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
