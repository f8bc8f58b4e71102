// The real shell killed while it downloads a bundle, then started again: the
// second run asks the host only for what the partial file lacks and boots on.
//
// The content host is a loopback server of the test's own: in the first run
// it sends half of the large bundle and then holds the connection, so the
// kill lands on a known partial file; in the second it answers as any host
// does, ranges included, and notes the Range it was asked for.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Bundles/Build/PackageBuilder.h"
#include "Engine/Core/File.h"
#include "Engine/Resources/Resources.h"
#include "tests/Support/LocalHttpServer.h"
#include "tests/Support/ScratchDir.h"
#include "tests/e2e/ShellProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t LargeBytes = 4u << 20;

TEST(BootResume, AKillDuringTheDownloadIsResumedFromThePartialFileOnRestart) {
    TestSupport::ScratchDir scratch{"tileshell-boot-resume"};
    // v16: the v14 content and one large bundle of random bytes the boot downloads.
    const fs::path source = scratch / "source";
    fs::copy(SHELL_BINARY_DIR "/content-source/v14", source, fs::copy_options::recursive);
    fs::create_directories(source / "Bulk");
    std::string random(LargeBytes, '\0');
    std::mt19937_64 generator(16);
    for (char& c : random) c = static_cast<char>(generator());
    std::ofstream(source / "Bulk/large.bytes", std::ios::binary) << random;
    nlohmann::json description = nlohmann::json::parse(Engine::File::ReadFile(source / "package.json").value_or(""));
    description["bundles"].push_back(
        {{"name", "large"}, {"tags", {"BuildIn"}}, {"assets", {{{"path", "Bulk/large.bytes"}}}}});
    std::ofstream(source / "package.json", std::ios::trunc) << description.dump(2);
    Engine::Resources::SetRoot(fs::path(SHELL_SOURCE_DIR) / "app/Resources");
    const fs::path package = scratch / "content-v16";
    Engine::Bundles::Build::PackageBuilder::Build(
        {source, package, "v16", Engine::File::ReadFile(SHELL_DEV_PRIVATE_KEY).value_or("")});
    Engine::Resources::ResetForTests();
    const std::string large = Engine::File::ReadFile(package / "large.bundle").value_or("");
    ASSERT_GT(large.size(), LargeBytes / 2);
    const std::size_t half = large.size() / 2;

    TestSupport::LocalHttpServer server;
    std::atomic<bool> holdAtHalf{true};
    std::mutex mutex;
    std::vector<std::string> rangesAsked;
    server.Http.Get("/mirrowen_release/Version.json", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"AndroidVersion": {"rv": 13, "v": 16}})", "application/json");
    });
    server.Http.Get(R"(/content/android/rv13/v16/([A-Za-z0-9_.]+))", [&](const httplib::Request& request,
                                                                         httplib::Response& response) {
        const std::string name = request.matches[1];
        const fs::path file = package / name;
        if (!fs::is_regular_file(file)) {
            response.status = 404;
            return;
        }
        if (name == "large.bundle") {
            std::lock_guard lock(mutex);
            rangesAsked.push_back(request.get_header_value("Range"));
        }
        if (name == "large.bundle" && holdAtHalf) {
            response.set_content_provider(large.size(), "application/octet-stream",
                                          [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              if (offset < half)
                                                  return sink.write(large.data() + offset, half - offset);
                                              server.WaitForRelease();
                                              return false;
                                          });
            return;
        }
        response.set_content(Engine::File::ReadFile(file).value_or(""),
                             "application/octet-stream");  // ranges answered by the server
    });
    server.Start();
    const fs::path settings = scratch.Write(
        "settings.json", nlohmann::json{{"SDKConfiguration", {{"Res_Server_URL_Release", server.Url("/content/")}}},
                                        {"VersionFile", {{"host", server.BaseUrl() + "/"}}}}
                             .dump());
    const fs::path data = scratch / "data";
    const std::vector<std::string> arguments{"--headless", "--data-dir", data.string(), "--settings",
                                             settings.string()};

    {
        ShellProcess first(arguments);
        ASSERT_TRUE(first.WaitFor("enter ProcedureDownloadFile")) << first.Output();
        // Killed once half of the large bundle is on disk.
        auto partialOnDisk = [&] {
            std::error_code error;
            for (const auto& entry : fs::recursive_directory_iterator(data, error))
                if (entry.is_regular_file(error) && entry.file_size(error) == half) return true;
            return false;
        };
        ASSERT_TRUE(first.WaitUntil(partialOnDisk)) << first.Output();
        first.Signal(SIGKILL);
        first.Wait();
        EXPECT_EQ(first.Output().find("enter ProcedureDownloadOver"), std::string::npos);
    }
    holdAtHalf = false;
    server.Release();

    ShellProcess second(arguments);
    ASSERT_TRUE(second.WaitFor("enter ProcedureStartGame")) << second.Output();
    second.Signal(SIGTERM);
    second.Wait();
    std::lock_guard lock(mutex);
    ASSERT_GE(rangesAsked.size(), 2u);
    EXPECT_EQ(rangesAsked.front(), "") << "the first run asks for the whole file";
    EXPECT_EQ(rangesAsked.back(), "bytes=" + std::to_string(half) + "-") << "the restart asks only for the rest";
    EXPECT_NE(second.Output().find("GameApp.Entrance received 1 module(s): GameLogic"), std::string::npos);
}

}  // namespace
