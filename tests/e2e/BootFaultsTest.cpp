// The real shell booting against a development host on loopback when the
// content goes wrong: a bundle whose download fails until the host answers
// again, fetched on Retry; a game-logic module whose signature does not
// match, refused with the fatal dialog before any of it is loaded; a save
// record altered by one character, which quits the app without a dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Bundles/Build/PackageBuilder.h"
#include "Engine/Core/File.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Resources/Resources.h"
#include "tests/Support/ScratchDir.h"
#include "tests/e2e/ShellProcess.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/DevHostConfig.h"
#include "tools/devhost/FaultRule.h"
#include "tools/devhost/FaultTable.h"

namespace {

namespace fs = std::filesystem;

class BootFaults : public ::testing::Test {
protected:
    // Serves the packed v13 and v14 content, `extra` (url prefix -> folder)
    // and a version file with `versionFile`.
    void StartHost(const std::string& versionFile, const std::vector<std::pair<std::string, fs::path>>& extra = {}) {
        _scratch.Write("storage/mirrowen_release/Version.json", versionFile);
        nlohmann::json statics = nlohmann::json::array(
            {{{"urlPrefix", "/content/android/rv13/v13/"}, {"dir", SHELL_BINARY_DIR "/content/Mirrowen"}},
             {{"urlPrefix", "/content/android/rv13/v14/"}, {"dir", SHELL_BINARY_DIR "/content-v14/Mirrowen"}}});
        for (const auto& [prefix, dir] : extra) statics.push_back({{"urlPrefix", prefix}, {"dir", dir.string()}});
        statics.push_back({{"urlPrefix", "/"}, {"dir", (_scratch / "storage").string()}});
        _host.Start(DevHostTool::DevHostConfig::FromJson({{"port", 0}, {"static", statics}}, _scratch.Path()));
        const std::string host = _host.BaseUrl();
        _settings = _scratch.Write(
            "settings.json", nlohmann::json{{"SDKConfiguration", {{"Res_Server_URL_Release", host + "/content/"}}},
                                            {"VersionFile", {{"host", host + "/"}}}}
                                 .dump());
    }

    std::vector<std::string> Arguments() const {
        return {"--headless", "--data-dir",     (_scratch / "data").string(), "--settings", _settings.string(),
                "--control",  _control.string()};
    }

    void Control(const std::string& line) { std::ofstream(_control, std::ios::app) << line << "\n"; }

    TestSupport::ScratchDir _scratch{"tileshell-boot-faults"};
    DevHostTool::DevHost _host;
    fs::path _settings;
    fs::path _control = _scratch.Write("control.txt", "");
};

TEST_F(BootFaults, ABundleThatFailsIsDownloadedOnRetry) {
    StartHost(R"({"AndroidVersion": {"rv": 13, "v": 14}})");
    // Fails every try of the downloader, main and fallback address alike, until the host is mended.
    _host.Faults().Replace({DevHostTool::FaultRule::FromJson(
        nlohmann::json{{"path", "/content/android/rv13/v14/texts.bundle"}, {"status", 503}, {"times", 1000}})});
    ShellProcess shell(Arguments());
    ASSERT_TRUE(shell.WaitFor("[Launcher] dialog: ")) << shell.Output();
    EXPECT_EQ(shell.Output().find("enter ProcedureDownloadOver"), std::string::npos) << shell.Output();
    _host.Faults().Replace({});
    Control("press ok");  // Retry makes new downloaders
    ASSERT_TRUE(shell.WaitFor("enter ProcedureStartGame")) << shell.Output();
    shell.Signal(SIGTERM);
    EXPECT_EQ(shell.Wait(), 0) << shell.Output();
    const std::string& out = shell.Output();
    const std::size_t retried = out.find("tileshell: control: press ok");
    EXPECT_NE(out.find("enter ProcedureCreateDownloader", retried), std::string::npos) << out;
    EXPECT_NE(out.find("Updating: 1/1 (100%)", retried), std::string::npos) << out;
    EXPECT_NE(out.find("GameApp.Entrance received 1 module(s): GameLogic"), std::string::npos);
}

// The version check showed the network dialog for any failure of the launch
// step, also when the save ran its reset path over a record it cannot read.
TEST_F(BootFaults, ASaveRecordAlteredByOneCharacterQuitsWithoutTheNetworkDialog) {
    StartHost(R"({"AndroidVersion": {"rv": 13, "v": 13}})");
    {
        ShellProcess shell(Arguments());
        ASSERT_TRUE(shell.WaitFor("[GameLogic] save read back")) << shell.Output();
        shell.Signal(SIGTERM);
        ASSERT_EQ(shell.Wait(), 0) << shell.Output();
    }
    Engine::Prefs::Open(_scratch / "data" / "prefs.db");
    std::string record = Engine::Prefs::GetString("StorageData");
    ASSERT_FALSE(record.empty());
    char& altered = record[record.size() / 2];
    altered = altered == 'A' ? 'B' : 'A';
    Engine::Prefs::SetString("StorageData", record);
    ASSERT_TRUE(Engine::Prefs::Save());
    Engine::Prefs::ResetForTests();

    ShellProcess shell(Arguments());
    EXPECT_EQ(shell.Wait(), 0) << "the reset path quits the app:\n" << shell.Output();
    const std::string& out = shell.Output();
    EXPECT_NE(out.find("LoadLocalProfile decrypt failed"), std::string::npos) << out;
    EXPECT_EQ(out.find("dialog: "), std::string::npos) << out;
    EXPECT_EQ(out.find("enter ProcedureInitPackage"), std::string::npos) << out;
}

TEST_F(BootFaults, AGameLogicModuleWhoseSignatureDoesNotMatchIsRefusedWithTheFatalDialog) {
    // v15: the v14 content, its manifest signed as it should be, but the
    // module's signature altered by one byte.
    const fs::path source = _scratch / "source-v15";
    fs::copy(SHELL_BINARY_DIR "/content-source/v14", source, fs::copy_options::recursive);
    const fs::path signature = source / "Code" / "GameLogic.dll.sig.bytes";
    std::string bytes = Engine::File::ReadFile(signature).value_or("");
    ASSERT_FALSE(bytes.empty());
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
    std::ofstream(signature, std::ios::binary | std::ios::trunc) << bytes;
    const std::string key = Engine::File::ReadFile(SHELL_DEV_PRIVATE_KEY).value_or("");
    Engine::Resources::SetRoot(fs::path(SHELL_SOURCE_DIR) / "app/Resources");
    const fs::path package = _scratch / "content-v15";
    Engine::Bundles::Build::PackageBuilder::Build({source, package, "v15", key});
    Engine::Resources::ResetForTests();

    StartHost(R"({"AndroidVersion": {"rv": 13, "v": 15}})", {{"/content/android/rv13/v15/", package}});
    ShellProcess shell(Arguments());
    ASSERT_TRUE(shell.WaitFor("[Launcher] dialog: ")) << shell.Output();
    EXPECT_NE(shell.Output().find("enter ProcedureLoadAssembly"), std::string::npos) << shell.Output();
    EXPECT_NE(shell.Output().find("Assembly.Load failed for"), std::string::npos) << shell.Output();
    Control("press ok");  // the fatal dialog's one button quits
    EXPECT_EQ(shell.Wait(), 0) << shell.Output();
    const std::string& out = shell.Output();
    EXPECT_EQ(out.find("module loaded: GameLogic"), std::string::npos) << out;
    EXPECT_EQ(out.find("GameApp.Entrance"), std::string::npos) << out;
    EXPECT_EQ(out.find("[GameLogic]"), std::string::npos) << out;
    EXPECT_EQ(out.find("enter ProcedureStartGame"), std::string::npos) << out;
}

}  // namespace
