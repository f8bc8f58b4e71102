// Downloading a package's 200 bundles (200 MB) from a local content host into
// the cache, 10 at a time, against the curl command line tool fetching the
// same files with the same parallelism, the two taking turns. Reports both
// throughputs and their ratio (ours / curl's). Ours also checks each file's
// size and SHA-256 and moves it into place, which curl does not.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CurlComparison.h"
#include "Engine/Bundles/Build/PackageBuilder.h"
#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Core/File.h"
#include "Engine/Net/PumpStageQueue.h"
#include "tests/Support/LocalHttpServer.h"

namespace {

namespace fs = std::filesystem;
using namespace Engine::Bundles;

constexpr int BundleCount = 200;
constexpr std::size_t BundleBytes = 1024 * 1024;
// Given both to our downloader and to curl's --parallel-max, so a change here keeps the two sides
// comparable.
constexpr int Parallel = 10;

// The packed package, held in memory and served under /content/.
class ContentHost {
public:
    // Every file is read into the map before the server starts and the map is not changed
    // afterwards, so request handlers can read it without a lock.
    explicit ContentHost(const fs::path& folder) {
        for (const auto& entry : fs::directory_iterator(folder))
            _files[entry.path().filename().string()] = Engine::File::ReadFile(entry.path()).value_or("");
        // The pattern takes a single path segment, so only files directly in the folder can be
        // asked for; an unknown name gets a 404.
        _server.Http.Get(R"(/content/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
            auto it = _files.find(req.matches[1]);
            if (it == _files.end()) {
                res.status = 404;
                return;
            }
            const std::string& body = it->second;
            // The provider runs after this handler has returned, so it refers to the map's own
            // string, which stays in place as long as the map does, and not to a local copy.
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [&body](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // Sends at most 256 KiB a call; the server calls again
                                         // with a higher offset until the whole body is out, so a
                                         // body of 1 MiB takes four calls.
                                         return sink.write(body.data() + offset, std::min<size_t>(length, 256 * 1024));
                                     });
        });
        // Connections are reused, as the content host would allow.
        _server.Http.set_keep_alive_max_count(CPPHTTPLIB_KEEPALIVE_MAX_COUNT);
        _server.Start();
    }
    std::string Url(const std::string& file) const { return _server.Url("/content/" + file); }

private:
    // Declared before the server, so it is destroyed after it and outlives the handlers that read
    // it.
    std::map<std::string, std::string> _files;
    TestSupport::LocalHttpServer _server;
};

// Main and fallback address are the same, so a fallback request reaches the same server. Only a
// reference is kept: the host must outlive every download that uses this.
class HostRemote : public IRemoteServices {
public:
    explicit HostRemote(const ContentHost& host) : _host(host) {}
    std::string GetRemoteMainURL(const std::string& file) override { return _host.Url(file); }
    std::string GetRemoteFallbackURL(const std::string& file) override { return _host.Url(file); }

private:
    const ContentHost& _host;
};

// 200 bundles of one 1 MB asset each, packed with the build tree's development key.
fs::path PackContent(const fs::path& dir) {
    // Two levels up from the executable: for build/bench/program the keys are looked for in
    // build/dev-signing.
    const fs::path signing = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "dev-signing";
    fs::create_directories(dir / "source/Data");
    std::string description = R"({"package": "Bench", "bundles": [)";
    // A fixed seed, so each run packs the same bytes. The state carries on from one bundle to the
    // next, which is what makes their contents differ.
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    std::string bytes(BundleBytes, '\0');
    for (int i = 0; i < BundleCount; ++i) {
        // Each step writes 8 bytes, so BundleBytes must stay a multiple of 8 or the last copy
        // would run past the end; 1 MiB takes 131072 steps.
        for (std::size_t b = 0; b < bytes.size(); b += 8) {  // incompressible, different per bundle
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            std::memcpy(&bytes[b], &state, 8);
        }
        const std::string name = "b" + std::to_string(i);
        std::ofstream(dir / "source/Data" / (name + ".bytes"), std::ios::binary) << bytes;
        // For i = 1 this appends ,{"name": "b1", "assets": [{"path": "Data/b1.bytes"}]}; the first
        // entry has no comma, which keeps the JSON valid.
        description += std::string(i ? "," : "") + R"({"name": ")" + name + R"(", "assets": [{"path": "Data/)" + name +
                       R"(.bytes"}]})";
    }
    // The temporary stream closes at the end of this statement, so the description is on disk
    // before the builder runs.
    std::ofstream(dir / "source/package.json") << description + "]}";
    Build::PackageBuilder::Build(
        {dir / "source", dir / "host", "v1", Engine::File::ReadFile(signing / "private.pem").value_or("")});
    fs::remove_all(dir / "source");
    BundleSystem::SetManifestPublicKey(Engine::File::ReadFile(signing / "public.pem").value_or(""));
    return dir / "host";
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_DownloadPackageVersusCurl(benchmark::State& state) {
    const auto dir = fs::temp_directory_path() / ("bench-bundle-download-" + std::to_string(::getpid()));
    BundleSystem::Initialize();
    BundleSystem::SetPersistentRoot(dir / "data");
    // PackContent finishes first, then the host loads the packed folder into memory, so serving
    // reads nothing from disk during the timed runs.
    ContentHost host(PackContent(dir));

    auto package = BundleSystem::CreatePackage("Bench");
    HostPlayModeParameters parameters;
    parameters.CacheFileSystemParameters =
        FileSystemParameters::CreateDefaultCacheFileSystemParameters(std::make_shared<HostRemote>(host));
    auto init = package->InitializeAsync(parameters);
    Engine::PumpStageQueueUntil([&] { return init->IsDone(); }, 10);
    auto update = package->UpdatePackageManifestAsync("v1");
    Engine::PumpStageQueueUntil([&] { return update->IsDone(); }, 10);
    if (update->Status() != OperationStatus::Succeeded) {
        state.SkipWithError(("the manifest did not load: " + update->Error()).c_str());
        return;
    }

    // curl fetches the same files with the same parallelism.
    const fs::path curlDir = dir / "curl";
    {
        // The inner block closes the stream, so the list is completely written before curl reads
        // it.
        std::ofstream config(dir / "curl.config");
        for (int i = 0; i < BundleCount; ++i) {
            const std::string file = "b" + std::to_string(i) + ".bundle";
            config << "url = \"" << host.Url(file) << "\"\noutput = \"" << (curlDir / file).string() << "\"\n";
        }
    }
    const std::vector<std::string> curlArguments{
        "-s", "--no-progress-meter",         "--fail", "--parallel", "--parallel-max", std::to_string(Parallel),
        "-K", (dir / "curl.config").string()};
    const fs::path cacheBundles = dir / "data" / BundleSystem::DefaultCacheFolderName / "Bench" / "Bundles";

    // Empties the bundle cache first and creates the downloader after that, so it finds all 200
    // bundles missing. Both happen before the clock starts. A timeout, a failed download or a
    // count other than 200 gives no time instead of a misleading one.
    auto runOurs = [&]() -> std::optional<double> {
        fs::remove_all(cacheBundles);
        fs::create_directories(cacheBundles);
        auto downloader = package->CreateResourceDownloader(Parallel, 0);
        const auto start = std::chrono::steady_clock::now();
        downloader->BeginDownload();
        const bool done = Engine::PumpStageQueueUntil([&] { return downloader->IsDone(); }, 120);
        const double elapsed = Seconds(start);
        if (!done || downloader->Status() != OperationStatus::Succeeded ||
            downloader->TotalDownloadCount() != BundleCount)
            return std::nullopt;
        return elapsed;
    };
    // The output folder is made anew for each run because curl does not create missing folders
    // unless told to.
    auto runCurl = [&] {
        fs::remove_all(curlDir);
        fs::create_directories(curlDir);
        return CurlComparison::RunCurl(curlArguments);
    };
    // Taken while the cache is still empty, so it covers the whole package; after a download the
    // cached bundles would be left out of the sum.
    const auto totalBytes = package->CreateResourceDownloader(Parallel, 0)->TotalDownloadBytes();
    CurlComparison::Alternate(state, static_cast<double>(totalBytes), runOurs, runCurl);
    BundleSystem::Destroy();
    fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_DownloadPackageVersusCurl)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
