/*
 * Checks how the setting component turns its stored mode and the kind of build into the pool's
 * strict check. Each table case resets the application with its flags, places the component from
 * JSON and steps one frame, after which the switch must hold the result and the object must be
 * gone. The switch belongs to the pool and outlives a scene, so TearDown turns it off.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Engine/App/Application.h"
#include "Engine/Scene/ObjectTemplate.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPoolSetting.h"

using namespace RovuzoVurozarur;

namespace {

class MemoryPoolSettingTest : public ::testing::Test {
protected:
    void TearDown() override {
        MemoryPool::SetEnableStrictCheck(false);
        Engine::Application::ResetForTests();
    }

    // The boot scene's object with the setting; `fields` as the scene file holds them.
    static Engine::Handle<Engine::GameObject> Place(const nlohmann::json& fields) {
        nlohmann::json object = {{"name", "MemoryPool"},
                                 {"components", {{{"type", "RovuzoVurozarur.MemoryPoolSetting"}, {"fields", fields}}}}};
        return Engine::Instantiate(Engine::ObjectTemplate(object, "setting"));
    }
};

struct StrictCase {
    nlohmann::json fields;
    bool editor, development;
    bool strict;
};

TEST_F(MemoryPoolSettingTest, StartAppliesTheSettingAndRemovesItsObject) {
    // As the cases show, 0 is on, 1 follows the development flag, 2 follows the editor flag and 3
    // is off.
    const StrictCase cases[] = {
        {{{"m_EnableStrictCheck", 0}}, false, false, true},
        {{{"m_EnableStrictCheck", 1}}, false, true, true},
        {{{"m_EnableStrictCheck", 1}}, true, false, false},
        {nlohmann::json::object(), false, false, false},  // a new component: only in development builds
        {nlohmann::json::object(), false, true, true},
        {{{"m_EnableStrictCheck", 2}}, true, false, true},
        {{{"m_EnableStrictCheck", 2}}, false, true, false},
        {{{"m_EnableStrictCheck", 3}}, true, true, false},
        {{{"m_EnableStrictCheck", 9}}, true, true, false},  // not a setting: off
    };
    for (const StrictCase& c : cases) {
        Engine::ApplicationInfo info;
        info.IsEditor = c.editor;
        info.IsDevelopmentBuild = c.development;
        Engine::Application::ResetForTests(info);
        // Starting from the opposite value means a component that never writes the switch fails in
        // each case.
        MemoryPool::SetEnableStrictCheck(!c.strict);

        auto object = Place(c.fields);
        EXPECT_EQ(MemoryPool::EnableStrictCheck(), !c.strict) << c.fields << ": nothing before start";
        Engine::Application::StepFrame(0.1f);
        EXPECT_EQ(MemoryPool::EnableStrictCheck(), c.strict) << c.fields;
        EXPECT_FALSE(object) << c.fields;
    }
}

TEST_F(MemoryPoolSettingTest, PropertyReadsAndWritesThePoolsSwitch) {
    // No frame is stepped here, so the object stays and the setter alone changes the switch.
    auto setting = Engine::GameObject::Create("MemoryPool")->AddComponent<MemoryPoolSetting>();
    setting->SetEnableStrictCheck(true);
    EXPECT_TRUE(MemoryPool::EnableStrictCheck());
    // Writing past the component shows that its getter reads the pool and keeps no copy.
    MemoryPool::SetEnableStrictCheck(false);
    EXPECT_FALSE(setting->EnableStrictCheck());
}

}  // namespace
