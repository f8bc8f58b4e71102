/*
 * Keeps the game logic's buttons and the texts of their integer fields in one process-wide record
 * behind a lock, and draws them. Registering goes through Put, which replaces or appends; the
 * drawing pass works on copies and writes back only the field texts. A press runs the action at
 * once, inside the pass, and an exception from it ends in the log.
 */
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/GameLogicDebugWindow.h"

#include <charconv>
#include <map>
#include <mutex>
#include <optional>

#include "Engine/Gui/Gui.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"

namespace RovuzoVurozarur {
namespace {

namespace Gui = Engine::Gui;
using Info = Debugger::GameLogicDebugWindow::DebugButtonInfo;

struct ButtonList {
    std::recursive_mutex lock;
    std::vector<Info> list;
    // Keyed by button name, not by list entry, so a button that is replaced, or removed and
    // registered again, finds its text as it was.
    std::map<std::string, std::string> inputValues;
};

ButtonList& S() {
    static ButtonList& buttons = *new ButtonList();  // leaked: ProcessState.h
    return buttons;
}

bool Put(Info info) {
    ButtonList& s = S();
    std::lock_guard lock(s.lock);
    for (Info& existing : s.list)
        if (existing.Name == info.Name) {
            // The whole entry is replaced, so a plain button can become one with a field, and the
            // reverse.
            existing = std::move(info);
            return true;
        }
    s.list.push_back(std::move(info));
    return true;
}

// A 32-bit decimal integer with an optional sign and white space around it.
std::optional<int> ParseInt(const std::string& text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && space(text[begin])) ++begin;
    while (end > begin && space(text[end - 1])) --end;
    // from_chars reads a minus but no plus, so the plus is skipped here: " +42 " gives 42.
    if (begin < end && text[begin] == '+') ++begin;
    int value = 0;
    const auto [at, error] = std::from_chars(text.data() + begin, text.data() + end, value);
    // The number must fill the rest of the text: "12a" stops early and "2147483648" overflows, so
    // neither gives a value.
    if (error != std::errc() || at != text.data() + end || begin == end) return std::nullopt;
    return value;
}

}  // namespace

bool Debugger::GameLogicDebugWindow::RegisterButton(const std::string& name, std::function<void()> onClick,
                                                    const std::string& description) {
    if (name.empty() || !onClick) return false;
    return Put({name, std::move(onClick), nullptr, description});
}

bool Debugger::GameLogicDebugWindow::RegisterButtonWithInt(const std::string& name, std::function<void(int)> onClick,
                                                           const std::string& description) {
    if (name.empty() || !onClick) return false;
    return Put({name, nullptr, std::move(onClick), description});
}

bool Debugger::GameLogicDebugWindow::UnregisterButton(const std::string& name) {
    if (name.empty()) return false;
    ButtonList& s = S();
    std::lock_guard lock(s.lock);
    for (auto it = s.list.rbegin(); it != s.list.rend(); ++it)
        if (it->Name == name) {
            // A reverse iterator's base is the element after it, so one more step is needed: for a
            // match at index 1, it.base() is index 2 and next(it).base() index 1.
            s.list.erase(std::next(it).base());
            return true;
        }
    return false;
}

void Debugger::GameLogicDebugWindow::ClearAllButtons() {
    ButtonList& s = S();
    std::lock_guard lock(s.lock);
    s.list.clear();
    s.inputValues.clear();
}

std::vector<Info> Debugger::GameLogicDebugWindow::Buttons() {
    std::lock_guard lock(S().lock);
    return S().list;
}

void Debugger::GameLogicDebugWindow::OnDrawScrollableWindow() {
    Gui::Label("<b>GameLogic Debug</b>");
    Gui::Space(10);
    std::vector<Info> buttons;
    std::map<std::string, std::string> inputs;
    {
        std::lock_guard lock(S().lock);
        buttons = S().list;
        inputs = S().inputValues;
    }
    if (buttons.empty()) {
        Gui::Label("No debug buttons registered.");
        Gui::Space(10);
        Gui::Label("Use GameLogicDebugHelper.RegisterButton() to add buttons.");
        return;
    }
    for (const Info& button : buttons) {
        if (button.Name.empty()) continue;
        Gui::BeginVertical(true);
        try {
            if (button.OnClickWithInt) {
                Gui::BeginHorizontal();
                Gui::Label("参数:", {50, 0});
                // The "0" is only for a name without a text yet; try_emplace leaves a stored one
                // alone.
                auto found = inputs.try_emplace(button.Name, "0").first;
                found->second = Gui::TextField(found->second, {100, 0});
                {
                    std::lock_guard lock(S().lock);
                    S().inputValues[button.Name] = found->second;
                }
                const bool pressed = Gui::Button(button.Name, {0, 30});
                Gui::EndHorizontal();
                // The action runs after EndHorizontal, so if it throws, only the vertical group is
                // open and the EndVertical below closes it. Text that is no integer makes the
                // press do nothing.
                if (pressed)
                    if (std::optional<int> value = ParseInt(found->second)) button.OnClickWithInt(*value);
            } else if (Gui::Button(button.Name, {0, 30})) {
                // Not empty here: registering demands an action and sets exactly one of the two.
                button.OnClick();
            }
        } catch (const std::exception& e) {
            Log::Error("Error executing debug button '{0}': {1}", button.Name, std::string(e.what()));
        } catch (...) {
            // Game logic may throw anything; the rest of the pass still draws.
            Log::Error("Error executing debug button '{0}': {1}", button.Name, std::string("unknown exception"));
        }
        if (!button.Description.empty()) Gui::Label("<size=10>" + button.Description + "</size>");
        Gui::EndVertical();
        Gui::Space(5);
    }
}

}  // namespace RovuzoVurozarur
