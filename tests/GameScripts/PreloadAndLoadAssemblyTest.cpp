// The last working states of the boot: the preload of every asset tagged
// "PRELOAD", and the load of the game-logic modules with its one fatal
// dialog, over packed content of each test's own.
#include <gtest/gtest.h>

#include "Engine/Crypto/Signature.h"
#include "GameScripts/Procedure/CodeTrust.h"
#include "GameScripts/Procedure/ProcedureLoadAssembly.h"
#include "GameScripts/Procedure/ProcedurePreload.h"
#include "GameScripts/Procedure/ProcedureStartGame.h"
#include "ProcedureFixture.h"
#include "RovuzoVurozarur/Runtime/Core/Log/DefaultLogHelper.h"
#include "RovuzoVurozarur/Runtime/Core/Log/FrameworkLog.h"

namespace {

using namespace ProcedureTesting;
using Procedure::ProcedureLoadAssembly;
using Procedure::ProcedurePreload;
using Procedure::ProcedureStartGame;

class Preload : public ProcedureTest {};

TEST_F(Preload, NothingTaggedShowsTheCompleteTextAndMovesOnAtTheNextUpdate) {
    Content([](const fs::path&, nlohmann::json& description) {
        for (auto& bundle : description["bundles"])
            for (auto& asset : bundle["assets"]) asset.erase("tags");
    });
    UpdateSetting({{"HotUpdateAssemblies", nlohmann::json::array()}, {"AOTMetaAssemblies", nlohmann::json::array()}});
    Run<ProcedurePreload, ProcedureLoadAssembly, ProcedureStartGame>();
    EXPECT_TRUE(In<ProcedurePreload>());
    Frame();
    EXPECT_TRUE(Showed(Launcher::LoadText::Instance().Label_Load_Load_Complete));
    EXPECT_TRUE(In<ProcedureLoadAssembly>());
}

// A preload that fails counts as answered: the state completes once all
// have answered, without a dialog.
TEST_F(Preload, AFailedPreloadStillCompletes) {
    Content([](const fs::path& source, nlohmann::json& description) {
        description["bundles"].push_back(
            {{"name", "extra"}, {"assets", {{{"path", "Texts/Broken.txt"}, {"tags", {"PRELOAD"}}}}}});
        WriteText(source / "Texts" / "Broken.txt", "broken");
    });
    fs::remove(BuiltinDir() / "extra.bundle");  // gone from the device: its one asset fails to load
    UpdateSetting({{"HotUpdateAssemblies", nlohmann::json::array()}, {"AOTMetaAssemblies", nlohmann::json::array()}});
    Run<ProcedurePreload, ProcedureLoadAssembly, ProcedureStartGame>();
    ASSERT_TRUE(frames.Until("the assembly load procedure", [&] { return In<ProcedureLoadAssembly>(); }));
    EXPECT_TRUE(Showed(Launcher::LoadText::Format(Launcher::LoadText::Instance().Label_Load_Load_Progress, 0)));
    EXPECT_EQ(Dialogs(), 0);
}

class LoadAssembly : public ProcedureTest {
protected:
    void SetUp() override {
        ProcedureTest::SetUp();
        Procedure::CodeTrust::SetPublicKey(ReadText(SHELL_DEV_PUBLIC_KEY));
        RovuzoVurozarur::FrameworkLog::SetLogHelper(fatals);
    }
    void TearDown() override {
        RovuzoVurozarur::FrameworkLog::SetLogHelper(std::make_shared<RovuzoVurozarur::DefaultLogHelper>());
        Procedure::CodeTrust::SetPublicKey("");
        ProcedureTest::TearDown();
    }
    // The sample content with `modules` (address -> bytes) as code assets,
    // each signed with the development key when `signed`.
    void ContentWithModules(const std::map<std::string, std::string>& modules, bool sign) {
        Content([&](const fs::path& source, nlohmann::json& description) {
            nlohmann::json code = {{"name", "code"}, {"tags", {"BuildIn"}}, {"assets", nlohmann::json::array()}};
            for (const auto& [address, bytes] : modules) {
                WriteText(source / "Code" / (address + ".bytes"), bytes);
                code["assets"].push_back(
                    {{"path", "Code/" + address + ".bytes"}, {"address", address}, {"kind", "TextAsset"}});
                if (!sign) continue;
                const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
                const auto signature = Engine::Crypto::Sign(ReadText(SHELL_DEV_PRIVATE_KEY), data);
                WriteText(source / "Code" / (address + ".sig.bytes"),
                          std::string(signature->begin(), signature->end()));
                code["assets"].push_back(
                    {{"path", "Code/" + address + ".sig.bytes"}, {"address", address + ".sig"}, {"kind", "TextAsset"}});
            }
            description["bundles"].push_back(code);
        });
    }
    // The fatal entries written so far (the default helper raises them
    // rather than writing them).
    int FatalEntries(const std::string& detail) const {
        int count = 0;
        for (const std::string& entry : fatals->entries) count += entry == "[ProcedureLoadAssembly] " + detail;
        return count;
    }

    struct FatalRecorder final : RovuzoVurozarur::FrameworkLog::ILogHelper {
        void Log(RovuzoVurozarur::FrameworkLogLevel level, std::string_view message) override {
            if (level == RovuzoVurozarur::FrameworkLogLevel::Fatal) entries.emplace_back(message);
            usual.Log(level, message);
        }
        RovuzoVurozarur::DefaultLogHelper usual;
        std::vector<std::string> entries;
    };
    std::shared_ptr<FatalRecorder> fatals = std::make_shared<FatalRecorder>();
};

// With no metadata to load and no modules the metadata step counts as done
// at once, and the missing main module is what the dialog says.
TEST_F(LoadAssembly, AnEmptyMetadataListIsCompleteAtOnce) {
    Content();
    UpdateSetting({{"HotUpdateAssemblies", nlohmann::json::array()},
                   {"AOTMetaAssemblies", nlohmann::json::array()},
                   {"LogicMainDllName", "GameLogic.dll"}});
    Run<ProcedureLoadAssembly, ProcedureStartGame>();
    ASSERT_TRUE(frames.Until("the dialog", [&] { return Dialogs() == 1; }));
    EXPECT_TRUE(console->Contains("Main logic assembly missing: GameLogic.dll"));
    EXPECT_TRUE(In<ProcedureLoadAssembly>());
}

TEST_F(LoadAssembly, TwoFailuresGiveOneDialogAndTwoFatalEntries) {
    Content();
    UpdateSetting({{"HotUpdateAssemblies", {"Missing.dll", "AlsoMissing.dll"}},
                   {"AOTMetaAssemblies", nlohmann::json::array()},
                   {"LogicMainDllName", "Missing.dll"}});
    Run<ProcedureLoadAssembly, ProcedureStartGame>();
    ASSERT_TRUE(frames.Until("the second fatal load entry",
                             [&] { return FatalEntries("Load hot update assembly asset failed.") == 2; }));
    Frames(5);
    EXPECT_EQ(Dialogs(), 1);
    EXPECT_TRUE(console->Contains("游戏代码加载失败，请退出后重试。\n\nLoad hot update assembly asset failed."));
    EXPECT_TRUE(In<ProcedureLoadAssembly>());
}

// Modules are loaded only when their signature verifies with the key the
// app trusts (CodeTrust); without one, every module is refused.
TEST_F(LoadAssembly, AModuleIsCheckedAgainstTheTrustedKey) {
    ContentWithModules({{"GameLogic.dll", "not a shared object"}}, true);
    UpdateSetting({{"HotUpdateAssemblies", {"GameLogic.dll"}},
                   {"AOTMetaAssemblies", nlohmann::json::array()},
                   {"LogicMainDllName", "GameLogic.dll"}});
    EXPECT_EQ(Procedure::CodeTrust::PublicKey(), ReadText(SHELL_DEV_PUBLIC_KEY));
    Run<ProcedureLoadAssembly, ProcedureStartGame>();
    ASSERT_TRUE(frames.Until("the dialog", [&] { return Dialogs() == 1; }));
    EXPECT_TRUE(console->Contains("Assembly.Load failed for GameLogic.dll: The code module is not a shared object"));

    console->Clear();
    Procedure::CodeTrust::SetPublicKey("");
    ModuleSystem::GetModule<IProcedureModule>()->RestartProcedure(
        {std::make_shared<ProcedureLoadAssembly>(), std::make_shared<ProcedureStartGame>()});
    ASSERT_TRUE(frames.Until("the dialog", [&] { return Dialogs() == 1; }));
    EXPECT_TRUE(console->Contains("signature does not verify with the trusted key"));
}

}  // namespace
