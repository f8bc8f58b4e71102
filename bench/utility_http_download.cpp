// A 100 MB download from a local server into a file through
// Utility::Http::DownloadFileAsync, against the curl command line tool
// fetching the same URL, in one run. The helper observes its transfer once
// per frame, so frames are stepped as a game would: the argument is the
// frame interval in milliseconds (1 for a loop that barely waits, 16 for
// 60 frames per second). Reports both throughputs, their ratio (ours /
// curl's) and how far the process's peak resident memory grew during our
// downloads, which stays flat because the body streams straight to the file.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Engine/Loop/Application.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Http.h"

namespace {

namespace Http = RovuzoVurozarur::Utility::Http;

constexpr size_t FileBytes = 100 * 1024 * 1024;
constexpr size_t PatternBytes = 1024 * 1024;
constexpr double MiB = 1024.0 * 1024.0;

// Serves FileBytes generated from a small pattern, so the server holds no
// copy of the file and adds nothing to the memory figure.
class PatternServer {
public:
    PatternServer() : _pattern(PatternBytes, '\0') {
        for (size_t i = 0; i < _pattern.size(); ++i) _pattern[i] = static_cast<char>(i * 31 + i / 997);
        _http.Get("/file.bin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(FileBytes, "application/octet-stream",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         size_t start = offset % PatternBytes;
                                         size_t count = std::min(length, PatternBytes - start);
                                         return sink.write(_pattern.data() + start, count);
                                     });
        });
        _port = _http.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _http.listen_after_bind(); });
        // stop() before the accept loop runs would be lost and join() would hang.
        while (!_http.is_running()) std::this_thread::yield();
    }
    ~PatternServer() {
        _http.stop();
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/file.bin"; }

private:
    std::string _pattern;
    httplib::Server _http;
    int _port = 0;
    std::thread _thread;
};

long ReadStatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// Restarts the peak-RSS counter so the growth seen is this measurement's.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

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
