// The app's boot scene file: the framework's components start from it and the
// boot machine is entered one frame after the start-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneManager.h"
#include "RovuzoVurozarur/Runtime/Core/Log/DefaultLogHelper.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Converter.h"
#include "RovuzoVurozarur/Runtime/Extension/Json/DefaultJsonHelper.h"
#include "RovuzoVurozarur/Runtime/Module/RootModule.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/Settings.h"

using namespace RovuzoVurozarur;

namespace {

// Runs the app's real boot scene, so a change to that file can fail these tests. Its root replaces
// process-wide helpers, which the tear-down has to put back for the tests that follow.
class BootSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        Engine::Resources::SetRoot(kResources);
        Engine::SceneManager::SetBuildScenes(kResources, {"Scenes/Boot.json"});
    }
    // The scene's objects go first, while the modules they use still exist; only then are the
    // modules and the scene list dropped.
    void TearDown() override {
        Engine::Application::ResetForTests();
        ModuleSystem::Shutdown();
        Engine::SceneManager::Reset();
        Engine::Resources::ResetForTests();
        Utility::Converter::SetScreenDpi(0);
        Utility::Text::SetTextHelper(nullptr);
        FrameworkLog::SetLogHelper(std::make_shared<DefaultLogHelper>());
        Utility::Json::SetJsonHelper(std::make_shared<DefaultJsonHelper>());
    }

    // The boot machine's state changes, in order.
    static std::vector<std::string> BootLines(const Engine::Console::Capture& console) {
        std::vector<std::string> lines;
        // Matches by substring and keeps the short text, not the whole message, so whatever
        // surrounds it in the log doesn't matter. Repeated entries are kept, which lets the test
        // notice a state entered twice.
        for (const std::string& message : console.Messages(Engine::LogType::Log))
            for (const char* line : {"enter ProcedureLaunch", "enter ProcedureSplash"})
                if (message.find(line) != std::string::npos) lines.push_back(line);
        return lines;
    }

    static constexpr const char* kResources = SHELL_SOURCE_DIR "/app/Resources";
};

TEST_F(BootSceneTest, StartsTheFrameworkAndEntersTheProceduresOneFrameLater) {
    // Opened before the scene loads, so nothing logged during the start-up is missed.
    Engine::Console::Capture console;
    Engine::SceneManager::LoadScene(0);

    Engine::Application::StepFrame(1.0f / 60);
    ASSERT_TRUE(RootModule::Instance());
    ASSERT_TRUE(Settings::Instance());
    EXPECT_EQ(Engine::Application::TargetFrameRate(), RootModule::Instance()->FrameRate());
    EXPECT_FALSE(Engine::GameObject::Find("MemoryPool")) << "the memory-pool setting removes its object";
    EXPECT_TRUE(BootLines(console).empty());

    // Entered one frame after the start-up; its first update follows at once.
    Engine::Application::StepFrame(1.0f / 60);
    // The whole list is compared: both states are entered within this single frame, in this order
    // and once each.
    EXPECT_EQ(BootLines(console), (std::vector<std::string>{"enter ProcedureLaunch", "enter ProcedureSplash"}));
    EXPECT_TRUE(console.Messages(Engine::LogType::Error).empty());
}

}  // namespace
