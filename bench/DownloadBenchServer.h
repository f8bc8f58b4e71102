#pragma once
// What the download benchmarks share: a local server that streams a 100 MB
// file generated from a small pattern (so the server holds no copy of it and
// adds nothing to the memory figure), and readers of the process's memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

}  // namespace DownloadBench
