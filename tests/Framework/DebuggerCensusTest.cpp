// The overlay's memory census over the engine's live-object registry, read
// through the GUI recorder, and the overlay staying inert when its module
// cannot be had.
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/App/Application.h"
#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Texture2D.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/ObjectRegistry.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Gui/GuiRecorder.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Scene/GameObject.h"
#include "RovuzoVurozarur/Runtime/Core/Module.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/Debugger.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/ScrollableDebuggerWindowBase.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/IDebuggerModule.h"
#include "tests/Framework/DebuggerFixture.h"

using namespace RovuzoVurozarur;
using Engine::GuiRecorder;
using Engine::GuiWidgetKind;

namespace {

class Census : public DebuggerTesting::DebuggerFixture {
protected:
    // Builds a square texture with four bytes per pixel, so the side alone decides how much memory
    // it is listed with: 16 gives 1024 bytes of pixels, 32 gives 4096.
    static std::shared_ptr<Engine::Texture2D> Texture(const std::string& name, int side) {
        return std::make_shared<Engine::Texture2D>(name, side, side, std::vector<std::uint8_t>(side * side * 4));
    }
};

TEST(ObjectRegistry, ObjectsEnterByKindWithTheirSizeAndLeaveWhenDestroyed) {
    // Other objects may be alive already, so the test compares with this count and not with zero.
    const std::size_t before = Engine::ObjectRegistry::Count();
    // Declared outside the block so that the id can still be looked for after the texture is
    // destroyed.
    int id = 0;
    {
        Engine::Texture2D texture("pixels", 4, 4, std::vector<std::uint8_t>(64));
        id = texture.GetInstanceID();
        const auto textures = Engine::ObjectRegistry::OfKind("Texture");
        // Searches by instance id because names need not be unique and other textures may be
        // registered.
        auto entry = std::find_if(textures.begin(), textures.end(), [&](const auto& o) { return o.InstanceId == id; });
        ASSERT_NE(entry, textures.end());
        EXPECT_EQ(entry->Name, "pixels");
        EXPECT_EQ(entry->Type, "Texture2D");
        // The size is a lower bound: 64 bytes of pixels, to which the registry adds the object
        // itself.
        EXPECT_GE(entry->Size, 64);
        texture.SetName("renamed");
        // The registry is asked again because the list taken earlier need not follow the rename.
        // The newest object comes last, so back() is this texture.
        EXPECT_EQ(Engine::ObjectRegistry::OfKind("Texture").back().Name, "renamed");

        const Engine::AudioClip clip = Engine::AudioClip::FromSamples("beep", 1, 8000, std::vector<float>(100));
        const Engine::AudioClip copy = clip;  // a copy holds what its original holds
        const auto clips = Engine::ObjectRegistry::OfKind("AudioClip");
        ASSERT_GE(clips.size(), 2u);
        // The copy was made after the original, so it is the last entry, and it carries an
        // instance id of its own.
        EXPECT_EQ(clips.back().InstanceId, copy.GetInstanceID());
        EXPECT_EQ(clips.back().Size, clips[clips.size() - 2].Size);
        EXPECT_GE(clips.back().Size, static_cast<std::int64_t>(100 * sizeof(float)));
        // The texture, the clip and its copy make three: copying a clip must register the copy as
        // an object too.
        EXPECT_EQ(Engine::ObjectRegistry::Count(), before + 3);
    }
    // Leaving the block destroyed the three objects, and the count must fall back by as many. An
    // entry left behind would point the census at a dead object.
    EXPECT_EQ(Engine::ObjectRegistry::Count(), before);
    for (const auto& object : Engine::ObjectRegistry::All()) EXPECT_NE(object.InstanceId, id);
}

TEST_F(Census, TheTextureWindowListsRegisteredTexturesAndFlagsDuplicates) {
    Debugger& debugger = Start();
    debugger.SetShowFullWindow(true);
    ASSERT_TRUE(debugger.SelectDebuggerWindow("Profiler/Memory/Texture"));
    Frames(2);
    // Before a sample is taken, the window shows this request and no table, so the absence of the
    // column heading is checked as well.
    EXPECT_TRUE(Shows("<b>Please take sample for Texture first.</b>"));
    EXPECT_FALSE(GuiRecorder::Find("<b>Texture Name</b>"));

    // Three equal textures (two flagged), one of the same name but another
    // size (not flagged), and one other.
    const auto a = Texture("atlas", 16), b = Texture("atlas", 16), c = Texture("atlas", 16);
    const auto bigger = Texture("atlas", 32), icon = Texture("icon", 8);
    // The size a texture is registered with: the object itself plus four bytes per pixel. The
    // duplicate total in the header is worked out from it.
    const auto size = [](int side) { return static_cast<std::int64_t>(sizeof(Engine::Texture2D)) + side * side * 4; };
    // The totals come from the registry itself, since textures other than these five may be alive.
    // They are taken after the five are created and before the click, so the window samples the
    // same set.
    std::int64_t total = 0;
    for (const auto& texture : Engine::ObjectRegistry::OfKind("Texture")) total += texture.Size;
    const std::size_t count = Engine::ObjectRegistry::OfKind("Texture").size();

    Click("Take Sample for Texture");
    const auto labels = Labels();
    // The time of the sample stands between prefix and suffix and cannot be predicted, so the
    // header is matched by its beginning and its end.
    const std::string prefix = std::to_string(count) + " Textures (" +
                               Debugger::ScrollableDebuggerWindowBase::GetByteLengthString(total) + ") obtained at ";
    // Of three equal textures, the first counts as the original, so two are reported with twice
    // the size of one. The 32-pixel atlas has the same name but another size and stays out.
    const std::string suffix = ", while 2 Textures (" +
                               Debugger::ScrollableDebuggerWindowBase::GetByteLengthString(2 * size(16)) +
                               ") might be duplicated.</b>";
    auto header = std::find_if(labels.begin(), labels.end(), [&](const std::string& l) {
        return l.starts_with("<b>" + prefix) && l.ends_with(suffix);
    });
    EXPECT_NE(header, labels.end());
    EXPECT_TRUE(GuiRecorder::Find("<b>Texture Name</b>", GuiWidgetKind::Label));

    // Rows by size, largest first: the bigger atlas, then the three equal
    // ones of which the second and third are yellow, then the icon.
    const std::string size16 = Debugger::ScrollableDebuggerWindowBase::GetByteLengthString(size(16));
    std::vector<std::string> atlasRows;
    // PlainText removes the colour tags for the comparison, while the label is kept with them, so
    // the rows that are flagged can be told apart below.
    for (const std::string& label : labels)
        if (GuiRecorder::PlainText(label) == "atlas") atlasRows.push_back(label);
    ASSERT_EQ(atlasRows.size(), 4u);
    EXPECT_EQ(atlasRows[0], "atlas");
    EXPECT_EQ(atlasRows[1], "atlas");
    EXPECT_EQ(atlasRows[2], "<color=yellow>atlas</color>");
    EXPECT_EQ(atlasRows[3], "<color=yellow>atlas</color>");
    // A flagged row is yellow in its size and type columns too, so each of these texts must appear
    // exactly twice.
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "<color=yellow>" + size16 + "</color>"), 2);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "<color=yellow>Texture2D</color>"), 2);
    EXPECT_TRUE(Shows("icon"));
}

TEST_F(Census, TheSummaryGroupsEveryObjectByTypeAndTheAllWindowListsThem) {
    Debugger& debugger = Start();
    debugger.SetShowFullWindow(true);
    // Kept in a variable up to the end of the test: the registry lists living objects, and the
    // second window looks for this name.
    const auto texture = Texture("census", 64);
    ASSERT_TRUE(debugger.SelectDebuggerWindow("Profiler/Memory/Summary"));
    Frames(2);
    EXPECT_TRUE(Shows("<b>Please take sample first.</b>"));
    Click("Take Sample");
    // The count is read after the click, so it matches the header only as long as no object is
    // created or destroyed in between. The total size follows it and is left out of the
    // comparison.
    const std::string objects = std::to_string(Engine::ObjectRegistry::Count()) + " Objects (";
    const auto labels = Labels();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [&](const std::string& l) { return l.starts_with("<b>" + objects); }));
    EXPECT_TRUE(Shows("Texture2D"));
    EXPECT_TRUE(Shows("Object"));  // the classes that do not describe themselves

    ASSERT_TRUE(debugger.SelectDebuggerWindow("Profiler/Memory/All"));
    Frames(2);
    // This window takes its own sample; the one taken in the summary does not fill it.
    Click("Take Sample for Object");
    EXPECT_TRUE(Shows("census"));
    EXPECT_TRUE(GuiRecorder::Find("<b>Object Name</b>", GuiWidgetKind::Label));
}

// A module entered under the debugger's interface that is not a debugger
// module: the overlay cannot have its module.
class NotADebugger final : public Module {
public:
    void OnInit() override {}
    void Shutdown() override {}
};

TEST_F(Census, WithoutItsModuleTheOverlayStaysInertAndTheFrameGoesOn) {
    // Registered before the overlay starts, so that its request for the debugger interface finds
    // this module, which does not implement it.
    ModuleSystem::RegisterModule<IDebuggerModule>(std::make_shared<NotADebugger>());
    std::vector<std::string> errors;
    // Installed before Start so that an error logged while the overlay starts is caught as well as
    // one from the frames.
    const int id = Engine::Console::AddLogMessageCallback(
        [&](const std::string& message, const std::string&, Engine::LogType type) {
            if (type == Engine::LogType::Error) errors.push_back(message);
        });
    Debugger* debugger = nullptr;
    // Start and the frames run together under the check: a missing module must not throw at the
    // start or in a later update.
    EXPECT_NO_THROW({
        debugger = &Start();
        Frames(3);
    });
    // The callback writes to a local vector, so it is removed before the assertions; an ASSERT
    // that returns early would otherwise leave it registered with a dead reference.
    Engine::Console::RemoveLogMessageCallback(id);
    ASSERT_NE(debugger, nullptr);
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& m) {
        return m.find("Debugger manager is invalid.") != std::string::npos;
    }));
    // Without its module the overlay has no windows to hand out: both the active window and a
    // lookup by name must answer empty and not crash.
    EXPECT_FALSE(debugger->ActiveWindow());
    EXPECT_FALSE(debugger->GetDebuggerWindow("Console"));
    // The recorder shows what the frames drew: neither the full window nor a button may appear.
    EXPECT_TRUE(GuiRecorder::FindAll(GuiWidgetKind::Window).empty());
    EXPECT_TRUE(GuiRecorder::FindAll(GuiWidgetKind::Button).empty());
}

}  // namespace
