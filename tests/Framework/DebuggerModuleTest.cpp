// The debugger module's window tree: registration by path, lookup, selection,
// unregistration, the per-frame update of the selected path and shut-down.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/DebuggerModule.h"

using namespace RovuzoVurozarur;

namespace {

// A leaf window that writes every call into a shared journal.
class JournalWindow final : public IDebuggerWindow {
public:
    // The journal is held by reference and must outlive the window, which still writes to it when
    // the module system shuts down.
    JournalWindow(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}
    void Initialize(const std::vector<std::any>& args) override {
        // The entry is written before the throw, so a failing Initialize is recorded too. Only the
        // number of arguments is kept, not their values.
        _journal.push_back(_name + ".Initialize(" + std::to_string(args.size()) + ")");
        if (throwOnInitialize) throw std::runtime_error("initialise failed");
    }
    void Shutdown() override { _journal.push_back(_name + ".Shutdown"); }
    void OnEnter() override { _journal.push_back(_name + ".OnEnter"); }
    void OnLeave() override { _journal.push_back(_name + ".OnLeave"); }
    void OnUpdate(float, float) override { _journal.push_back(_name + ".OnUpdate"); }
    // Drawing leaves no entry, so the journal comparisons say nothing about it.
    void OnDraw() override {}
    bool throwOnInitialize = false;

private:
    std::string _name;
    std::vector<std::string>& _journal;
};

// Every test works on a module fetched anew for its fixture object and follows the calls to its
// windows through one journal. Names in the journal are full paths when the window came from
// Register, and whatever was passed to Window otherwise.
class DebuggerTree : public ::testing::Test {
protected:
    // This has to happen here and not later: the remaining windows write their Shutdown entries
    // into _journal, which is destroyed with the fixture after TearDown.
    void TearDown() override { ModuleSystem::Shutdown(); }

    // Makes a window without registering it, for tests that pass their own arguments or expect a
    // refusal.
    std::shared_ptr<JournalWindow> Window(const std::string& name) {
        return std::make_shared<JournalWindow>(name, _journal);
    }
    // The window is handed back so that a test can compare it by pointer with what a lookup
    // returns.
    std::shared_ptr<JournalWindow> Register(const std::string& path) {
        auto window = Window(path);
        _debugger->RegisterDebuggerWindow(path, window);
        return window;
    }
    static std::string ThrownBy(const std::function<void()>& action) {
        try {
            action();
        } catch (const FrameworkException& e) {
            return e.what();
        }
        return "(nothing thrown)";
    }

    // A raw pointer into the module system, which is no longer valid once ModuleSystem::Shutdown
    // has run.
    IDebuggerModule* _debugger = ModuleSystem::GetModule<IDebuggerModule>();
    std::vector<std::string> _journal;
};

TEST_F(DebuggerTree, RegistrationCreatesTheGroupsOnThePathAndInitialisesTheWindow) {
    ASSERT_NE(_debugger, nullptr);
    auto touch = Window("Touch");
    _debugger->RegisterDebuggerWindow("Information/Input/Touch", touch, {1, std::string("x")});
    IDebuggerWindowGroup& root = _debugger->DebuggerWindowRoot();
    // A group names only its direct children, so the root lists "Information" although the path is
    // three levels deep.
    EXPECT_EQ(root.GetDebuggerWindowNames(), std::vector<std::string>{"Information"});
    auto input = std::dynamic_pointer_cast<IDebuggerWindowGroup>(_debugger->GetDebuggerWindow("Information/Input"));
    ASSERT_TRUE(input);
    EXPECT_EQ(input->GetDebuggerWindowNames(), std::vector<std::string>{"Touch"});
    EXPECT_EQ(_debugger->GetDebuggerWindow("Information/Input/Touch"), touch);
    // The two groups made on the way add no entry; the 2 counts the arguments 1 and "x" that were
    // passed on to the leaf.
    EXPECT_EQ(_journal, std::vector<std::string>{"Touch.Initialize(2)"});
}

TEST_F(DebuggerTree, MisuseIsRefusedWithItsTexts) {
    auto console = Register("Console");
    EXPECT_EQ(ThrownBy([&] { _debugger->RegisterDebuggerWindow("", Window("x")); }), "Path is invalid.");
    EXPECT_EQ(ThrownBy([&] { _debugger->RegisterDebuggerWindow("Other", nullptr); }), "Debugger window is invalid.");
    auto second = Window("Console2");
    EXPECT_EQ(ThrownBy([&] { _debugger->RegisterDebuggerWindow("Console", second); }),
              "Debugger window has been registered.");
    EXPECT_EQ(_debugger->GetDebuggerWindow("Console"), console) << "the first stays";
    // "Console" is a leaf, so it cannot also serve as the group that "Console/Deeper" would need.
    EXPECT_EQ(ThrownBy([&] { _debugger->RegisterDebuggerWindow("Console/Deeper", Window("Deeper")); }),
              "Debugger window has been registered, can not create debugger window group.");
    // Lookup and selection do not throw on a path that leads through a leaf; they answer with null
    // and false.
    EXPECT_EQ(_debugger->GetDebuggerWindow("Console/Deeper"), nullptr);
    EXPECT_FALSE(_debugger->SelectDebuggerWindow("Console/Deeper"));
    EXPECT_EQ(_journal, std::vector<std::string>{"Console.Initialize(0)"}) << "refused windows are not initialised";
}

TEST_F(DebuggerTree, AThrowingInitializeLeavesTheWindowRegistered) {
    auto window = Window("Faulty");
    window->throwOnInitialize = true;
    // The window's own exception reaches the caller unchanged. A caller that catches it must not
    // take the path to be free again.
    EXPECT_THROW(_debugger->RegisterDebuggerWindow("Faulty", window), std::runtime_error);
    EXPECT_EQ(_debugger->GetDebuggerWindow("Faulty"), window);
}

TEST_F(DebuggerTree, PathsSplitAtTheirFirstSlashUnlessItIsTheLastCharacter) {
    // The only slash is the last character, so there is no split and the whole text "Tools/"
    // becomes the name of a leaf.
    auto tools = Register("Tools/");
    EXPECT_EQ(_debugger->DebuggerWindowRoot().GetDebuggerWindowNames(), std::vector<std::string>{"Tools/"});
    EXPECT_EQ(_debugger->GetDebuggerWindow("Tools/"), tools);
    EXPECT_EQ(_debugger->GetDebuggerWindow("Tools"), nullptr);
    auto plain = Register("Tools");  // the name without the "/" is still free
    EXPECT_EQ(_debugger->GetDebuggerWindow("Tools"), plain);

    // The slash at position 0 does split: a group with the empty name is made in the root and
    // "Empty" is its child.
    auto rooted = Register("/Empty");  // an empty first segment is an ordinary name
    EXPECT_EQ(_debugger->GetDebuggerWindow("/Empty"), rooted);
    // The group with the empty name exists, yet an empty path does not lead to it; it is reached
    // only through its children.
    EXPECT_TRUE(std::dynamic_pointer_cast<IDebuggerWindowGroup>(_debugger->GetDebuggerWindow("")) == nullptr);
    EXPECT_EQ(_debugger->DebuggerWindowRoot().GetDebuggerWindowNames(),
              (std::vector<std::string>{"Tools/", "Tools", ""}));
}

TEST_F(DebuggerTree, AFailedSelectionKeepsTheLevelsSelectedBeforeIt) {
    Register("Console");
    Register("Profiler/Summary");
    Register("Profiler/Memory/All");
    Register("Profiler/Memory/Texture");
    auto& root = _debugger->DebuggerWindowRoot();
    auto profiler = std::dynamic_pointer_cast<IDebuggerWindowGroup>(_debugger->GetDebuggerWindow("Profiler"));
    auto memory = std::dynamic_pointer_cast<IDebuggerWindowGroup>(_debugger->GetDebuggerWindow("Profiler/Memory"));
    ASSERT_TRUE(profiler && memory);
    EXPECT_EQ(root.SelectedIndex(), 0);

    // Selection works its way down and stores each level before it looks for the next. Root moves
    // to 1 (Profiler) and Profiler to 1 (Memory); "Missing" is not found, so Memory stays at 0.
    EXPECT_FALSE(_debugger->SelectDebuggerWindow("Profiler/Memory/Missing"));
    EXPECT_EQ(root.SelectedIndex(), 1);
    EXPECT_EQ(profiler->SelectedIndex(), 1);
    EXPECT_EQ(memory->SelectedIndex(), 0);

    EXPECT_TRUE(_debugger->SelectDebuggerWindow("Profiler/Memory/Texture"));
    EXPECT_EQ(memory->SelectedWindow(), _debugger->GetDebuggerWindow("Profiler/Memory/Texture"));
    // The four entries are the Initialize calls of the four registrations.
    EXPECT_TRUE(_journal.size() == 4) << "selection calls neither OnLeave nor OnEnter";
}

TEST_F(DebuggerTree, UnregistrationShutsTheWindowDownAndLeavesTheSelectionIndexAlone) {
    Register("Group/A");
    Register("Group/B");
    auto group = std::dynamic_pointer_cast<IDebuggerWindowGroup>(_debugger->GetDebuggerWindow("Group"));
    // Drops the Initialize entries, so that what follows compares only calls made by
    // unregistration.
    _journal.clear();

    EXPECT_FALSE(_debugger->UnregisterDebuggerWindow("Group/Missing"));
    EXPECT_FALSE(_debugger->UnregisterDebuggerWindow("Nothing/A"));
    EXPECT_FALSE(_debugger->UnregisterDebuggerWindow(""));
    EXPECT_TRUE(_journal.empty()) << "nothing is shut down when nothing is found";

    ASSERT_TRUE(_debugger->SelectDebuggerWindow("Group/B"));
    EXPECT_TRUE(_debugger->UnregisterDebuggerWindow("Group/B"));
    EXPECT_EQ(_journal, std::vector<std::string>{"Group/B.Shutdown"});
    // With B gone only A is left, at index 0. The kept index 1 now points past the end, which
    // SelectedWindow answers with null, so callers have to check for it.
    EXPECT_EQ(group->SelectedIndex(), 1);
    EXPECT_EQ(group->SelectedWindow(), nullptr) << "the selected last child is gone";
    EXPECT_EQ(group->GetDebuggerWindowNames(), std::vector<std::string>{"A"});

    EXPECT_TRUE(_debugger->UnregisterDebuggerWindow("Group/A"));
    EXPECT_TRUE(_debugger->GetDebuggerWindow("Group")) << "an emptied group stays";
}

TEST_F(DebuggerTree, OnlyTheSelectedPathIsUpdatedAndOnlyWhileActive) {
    Register("Console");
    Register("Information/System");
    Register("Information/Screen");
    ASSERT_TRUE(_debugger->SelectDebuggerWindow("Information/Screen"));
    _journal.clear();

    ModuleSystem::Update(0.1f, 0.1f);
    EXPECT_TRUE(_journal.empty()) << "inactive";
    _debugger->SetActiveWindow(true);
    ModuleSystem::Update(0.1f, 0.1f);
    // The journal was not cleared after activation, so this also shows that SetActiveWindow itself
    // sends no OnEnter. The update passes from the root through the group to the one selected
    // leaf.
    EXPECT_EQ(_journal, std::vector<std::string>{"Information/Screen.OnUpdate"});

    auto& root = _debugger->DebuggerWindowRoot();
    // The root has two children, so 7 selects none of them; updates, OnEnter and OnLeave then stop
    // at the root.
    root.SetSelectedIndex(7);  // no range check: no child receives anything
    _journal.clear();
    ModuleSystem::Update(0.1f, 0.1f);
    root.OnEnter();
    root.OnLeave();
    EXPECT_TRUE(_journal.empty());
}

TEST_F(DebuggerTree, ShutdownReachesEveryLeafOnceInRegistrationOrder) {
    Register("Console");
    Register("Information/System");
    Register("Information/Input/Touch");
    Register("Profiler");
    _debugger->SetActiveWindow(true);
    _journal.clear();
    ModuleSystem::Shutdown();
    // A group finishes its whole subtree before its next sibling follows, so Touch comes before
    // Profiler. No OnLeave appears, although the module was active.
    EXPECT_EQ(_journal, (std::vector<std::string>{"Console.Shutdown", "Information/System.Shutdown",
                                                  "Information/Input/Touch.Shutdown", "Profiler.Shutdown"}));
}

TEST_F(DebuggerTree, TheModuleSitsBelowTheFsmAndAboveTheProcedureModule) {
    // The interface pointer is cast sideways to Module, which works because the object behind it
    // derives from both.
    auto* module = dynamic_cast<Module*>(_debugger);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Priority(), -1);
    EXPECT_FALSE(_debugger->ActiveWindow());
}

}  // namespace
