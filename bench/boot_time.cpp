// The boot's time from process start to GameApp.Entrance with all content
// already cached, against the same process doing only its start-up and
// shut-down (one frame of the boot scene, then quit).
//
// The real tileshell runs headless against a development host in this
// process, serving the packed sample content; a first boot fills the cache,
// so every timed boot finds the newer content complete and downloads nothing.
// Each iteration starts the process and reads its output until the marker;
// the boot is then stopped with SIGTERM outside the timed part.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/devhost/DevHost.h"
#include "tools/devhost/DevHostConfig.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* EntranceMarker = "GameApp.Entrance received";

class BootHost {
public:
    BootHost() {
        _root = fs::temp_directory_path() / ("bench-boot-" + std::to_string(getpid()));
        fs::create_directories(_root / "storage/mirrowen_release");
        std::ofstream(_root / "storage/mirrowen_release/Version.json") << R"({"AndroidVersion": {"rv": 13, "v": 14}})";
        const nlohmann::json config = {
            {"port", 0},
            {"static",
             {{{"urlPrefix", "/content/android/rv13/v13/"}, {"dir", SHELL_BINARY_DIR "/content/Mirrowen"}},
              {{"urlPrefix", "/content/android/rv13/v14/"}, {"dir", SHELL_BINARY_DIR "/content-v14/Mirrowen"}},
              {{"urlPrefix", "/"}, {"dir", (_root / "storage").string()}}}}};
        _host.Start(DevHostTool::DevHostConfig::FromJson(config, _root));
        const std::string host = _host.BaseUrl();
        std::ofstream(_root / "settings.json") << nlohmann::json{
            {"SDKConfiguration", {{"Res_Server_URL_Release", host + "/content/"}}},
            {"VersionFile", {{"host", host + "/"}}}}.dump();
    }
    ~BootHost() {
        _host.Stop();
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }

    std::vector<std::string> Arguments() const {
        return {SHELL_APP,    "--headless",
                "--data-dir", (_root / "data").string(),
                "--settings", (_root / "settings.json").string()};
    }

private:
    fs::path _root;
    DevHostTool::DevHost _host;
};

// Starts `argv`, reads its output until `marker` (none: until it ends) and
// answers the seconds from the start to then; the process is stopped and
// reaped afterwards. Nothing when the marker never came or the run failed.
std::optional<double> TimeRun(const std::vector<std::string>& arguments, const char* marker) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string output;
    std::optional<double> seconds;
    char buffer[4096];
    const auto limit = start + std::chrono::seconds(60);
    while (Clock::now() < limit) {
        pollfd ready{pipeEnds[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count <= 0) break;  // the process ended
        output.append(buffer, static_cast<size_t>(count));
        if (marker && output.find(marker) != std::string::npos) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
    }
    if (marker)
        kill(pid, SIGTERM);
    else
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    close(pipeEnds[0]);
    if (!marker && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) return std::nullopt;
    return seconds;
}

BootHost& Host() {
    static BootHost* host = [] {
        auto* made = new BootHost();  // lives for the program: the bench runs share it
        if (!TimeRun(made->Arguments(), EntranceMarker)) throw std::runtime_error("the first boot did not finish");
        return made;
    }();
    return *host;
}

void Measure(benchmark::State& state, const std::vector<std::string>& arguments, const char* marker) {
    for (auto _ : state) {
        const std::optional<double> seconds = TimeRun(arguments, marker);
        if (!seconds) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(*seconds);
    }
}

// From process start to GameApp.Entrance, all content cached.
void BM_BootToEntranceCached(benchmark::State& state) { Measure(state, Host().Arguments(), EntranceMarker); }

// Reference: the same process starting, running one frame and shutting down.
void BM_StartUpAndShutDown(benchmark::State& state) {
    std::vector<std::string> arguments = Host().Arguments();
    arguments.insert(arguments.end(), {"--frames", "1"});
    Measure(state, arguments, nullptr);
}

BENCHMARK(BM_BootToEntranceCached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartUpAndShutDown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
