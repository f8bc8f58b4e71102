// A cold boot downloading 50 MB of bundles, against curl fetching the same
// files from the same host at the same concurrency (the boot's ten
// downloads at a time).
//
// The content is the sample v14 with ten bundles of 5 MiB of random bytes
// added, packed as v15 and served by a development host in this process.
// Each of our runs starts the real tileshell headless with an empty data
// folder and is timed from the state that starts the downloads to the one
// after them, as its output shows them; curl fetches every bundle the boot
// downloads (those that differ from the built-in content) in one parallel
// run. The two take turns at going first (CurlComparison.h).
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
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CurlComparison.h"
#include "Engine/Bundles/Build/PackageBuilder.h"
#include "Engine/Core/File.h"
#include "Engine/Resources/Resources.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/DevHostConfig.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int BulkBundles = 10;
constexpr std::size_t BulkBytes = 5u << 20;
constexpr int Concurrency = 10;  // the boot scene's downloadingMaxNum

bool SameBytes(const fs::path& a, const fs::path& b) {
    const std::optional<std::string> x = Engine::File::ReadFile(a), y = Engine::File::ReadFile(b);
    return x && y && *x == *y;
}

class BulkHost {
public:
    BulkHost() : _root(fs::temp_directory_path() / ("bench-cold-boot-" + std::to_string(getpid()))) {
        const fs::path source = _root / "source";
        fs::create_directories(_root);
        fs::copy(SHELL_BINARY_DIR "/content-source/v14", source, fs::copy_options::recursive);
        fs::create_directories(source / "Bulk");
        std::ifstream descriptionFile(source / "package.json");
        nlohmann::json description = nlohmann::json::parse(descriptionFile);
        std::mt19937_64 random(7);
        for (int i = 0; i < BulkBundles; ++i) {
            const std::string name = "bulk" + std::to_string(i);
            std::string bytes(BulkBytes, '\0');
            for (char& c : bytes) c = static_cast<char>(random());
            std::ofstream(source / "Bulk" / (name + ".bytes"), std::ios::binary) << bytes;
            // Tagged as the start-up content the boot downloads.
            description["bundles"].push_back(
                {{"name", name}, {"tags", {"BuildIn"}}, {"assets", {{{"path", "Bulk/" + name + ".bytes"}}}}});
        }
        std::ofstream(source / "package.json", std::ios::trunc) << description.dump(2);
        const std::string key = Engine::File::ReadFile(SHELL_DEV_PRIVATE_KEY).value_or("");
        Engine::Resources::SetRoot(fs::path(SHELL_SOURCE_DIR) / "app/Resources");
        const fs::path package = _root / "content-v15";
        Engine::Bundles::Build::PackageBuilder::Build({source, package, "v15", key});

        fs::create_directories(_root / "storage/mirrowen_release");
        std::ofstream(_root / "storage/mirrowen_release/Version.json") << R"({"AndroidVersion": {"rv": 13, "v": 15}})";
        const nlohmann::json config = {{"port", 0},
                                       {"static",
                                        {{{"urlPrefix", "/content/android/rv13/v15/"}, {"dir", package.string()}},
                                         {{"urlPrefix", "/"}, {"dir", (_root / "storage").string()}}}}};
        _host.Start(DevHostTool::DevHostConfig::FromJson(config, _root));
        const std::string host = _host.BaseUrl();
        std::ofstream(_root / "settings.json") << nlohmann::json{
            {"SDKConfiguration", {{"Res_Server_URL_Release", host + "/content/"}}},
            {"VersionFile", {{"host", host + "/"}}}}.dump();
        // What the boot downloads: every tagged bundle that is not built in as it is.
        for (const auto& entry : fs::directory_iterator(package)) {
            if (entry.path().extension() != ".bundle" || entry.path().stem() == "scenes") continue;
            if (SameBytes(entry.path(), fs::path(SHELL_BINARY_DIR "/content/Mirrowen") / entry.path().filename()))
                continue;
            Urls.push_back(host + "/content/android/rv13/v15/" + entry.path().filename().string());
            Bytes += static_cast<double>(entry.file_size());
        }
    }
    ~BulkHost() {
        _host.Stop();
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }

    fs::path Root() const { return _root; }
    std::vector<std::string> Urls;
    double Bytes = 0;

private:
    fs::path _root;
    DevHostTool::DevHost _host;
};

// Runs a cold boot; answers the seconds its downloads took, or nothing when
// it did not download every bundle.
std::optional<double> TimeBootDownload(const BulkHost& host) {
    const fs::path data = host.Root() / "data";
    fs::remove_all(data);
    const std::vector<std::string> arguments{SHELL_APP,     "--headless", "--data-dir",
                                             data.string(), "--settings", (host.Root() / "settings.json").string()};
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string output;
    std::optional<Clock::time_point> started;
    std::optional<double> seconds;
    char buffer[4096];
    const auto limit = Clock::now() + std::chrono::seconds(120);
    while (Clock::now() < limit && !seconds) {
        pollfd ready{pipeEnds[0], POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) continue;
        const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count <= 0) break;
        output.append(buffer, static_cast<size_t>(count));
        if (!started && output.find("enter ProcedureDownloadFile") != std::string::npos) started = Clock::now();
        if (started && output.find("enter ProcedureDownloadOver") != std::string::npos)
            seconds = std::chrono::duration<double>(Clock::now() - *started).count();
    }
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    close(pipeEnds[0]);
    // Only a run that downloaded every bundle counts.
    const std::string all = std::to_string(host.Urls.size());
    if (output.find("Updating: " + all + "/" + all + " (100%)") == std::string::npos) return std::nullopt;
    return seconds;
}

void BM_ColdBootDownloadAgainstCurl(benchmark::State& state) {
    static BulkHost host;  // shared by the repetitions; its folder is removed at exit
    const fs::path curlDir = host.Root() / "curl";
    CurlComparison::Alternate(
        state, host.Bytes, [&] { return TimeBootDownload(host); },
        [&]() -> std::optional<double> {
            fs::remove_all(curlDir);
            fs::create_directories(curlDir);
            std::vector<std::string> arguments{"-s", "--fail", "--parallel", "--parallel-max",
                                               std::to_string(Concurrency)};
            int i = 0;
            for (const std::string& url : host.Urls)
                arguments.insert(arguments.end(), {"-o", (curlDir / std::to_string(i++)).string(), url});
            return CurlComparison::RunCurl(arguments);
        });
    state.counters["MiB_per_run"] = host.Bytes / DownloadBench::MiB;
}

BENCHMARK(BM_ColdBootDownloadAgainstCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
