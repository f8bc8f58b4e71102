/*
 * Collects log lines into a bounded list of pooled nodes and draws them with switches and a detail
 * pane. A line enters through OnLogMessageReceived: the main thread appends it at once, any other
 * thread leaves it in _pending for Drain. Append trims after each addition, so the oldest nodes
 * make way. Methods that read the list drain first, and OnDraw recounts before drawing the
 * switches, whose labels show the counts. A switch changed while drawing is stored by the next
 * OnUpdate.
 */
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/ConsoleWindow.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <ctime>
#include <vector>

#include "Engine/Core/Utf8.h"
#include "Engine/Gui/Gui.h"
#include "Engine/Loop/StageQueue.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"

namespace RovuzoVurozarur {
namespace {

namespace Gui = Engine::Gui;
using Engine::LogType;

// A renamed key finds no stored value, so its switch would go back to on.
constexpr const char* kLockScroll = "Debugger.Console.LockScroll";
constexpr const char* kInfoFilter = "Debugger.Console.InfoFilter";
constexpr const char* kWarningFilter = "Debugger.Console.WarningFilter";
constexpr const char* kErrorFilter = "Debugger.Console.ErrorFilter";
constexpr const char* kFatalFilter = "Debugger.Console.FatalFilter";

// A missing key is on; any stored value but 1 is off.
bool ReadSwitch(const char* key) { return Utility::Prefs::GetInt(key, 1) == 1; }

// Called for each switch on every update; `last` remembers the value already stored, so the
// preferences are touched only when a switch flips.
void WriteIfChanged(bool value, bool& last, const char* key) {
    if (value == last) return;
    last = value;
    Utility::Prefs::SetInt(key, value ? 1 : 0, false);
}

// Padded to eight digits so that a colour with a small red part stays whole: 0x00FF00FF gives
// <color=#00ff00ff>.
std::string ColourTag(std::uint32_t rgba) { return fmt::format("<color=#{:08x}>", rgba); }

// The message's own '<' can not open a tag in the drawn line: a zero-width
// space after it keeps the reader from seeing one (the GUI draws it as nothing).
std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '<') out += "\u200B";
    }
    return out;
}

// What the list shows of a message: its first line, at most ExcerptLength
// characters, "…" where it was cut. Reads no further than that.
std::string Excerpt(const std::string& message) {
    // `at` counts bytes and `characters` counts UTF-8 steps, so the cut never falls inside a
    // multi-byte character.
    std::size_t at = 0;
    int characters = 0;
    while (at < message.size() && message[at] != '\n' && characters < Debugger::ConsoleWindow::ExcerptLength) {
        at = Engine::Utf8::NextBoundary(message, at);
        ++characters;
    }
    // A one-line message of exactly 200 characters comes back whole; "a\nb" stops at the newline
    // and becomes "a…".
    if (at == message.size()) return message;
    return message.substr(0, at) + "…";
}

bool Passes(LogType type, bool info, bool warning, bool error, bool fatal) {
    switch (type) {
        case LogType::Log: return info;
        case LogType::Warning: return warning;
        case LogType::Error: return error;
        case LogType::Exception: return fatal;
        default: return true;
    }
}

}  // namespace

// The callback goes first so that no new line arrives while the nodes are released. Lines still in
// _pending were never turned into nodes and go with the vector.
Debugger::ConsoleWindow::~ConsoleWindow() {
    if (_callback) Engine::Console::RemoveLogMessageCallback(_callback);
    for (LogNode* node : _logNodes) MemoryPool::Release(node);
}

void Debugger::ConsoleWindow::Initialize(const std::vector<std::any>&) {
    // A zero _callback means not registered; without this test a second Initialize would record
    // each line twice.
    if (!_callback) {
        // The callback holds the window weakly, so it does not keep it alive, and lock() holds it
        // for the length of one call. weak_from_this needs an owning shared_ptr, which does not
        // exist yet in a constructor.
        std::weak_ptr<ConsoleWindow> self = weak_from_this();
        _callback = Engine::Console::AddLogMessageCallback(
            [self](const std::string& message, const std::string& stackTrace, LogType type) {
                if (auto window = self.lock()) window->OnLogMessageReceived(message, stackTrace, type);
            });
    }
    // Field and last-stored copy start equal, so the first OnUpdate writes nothing back.
    lockScroll = _lastLockScroll = ReadSwitch(kLockScroll);
    infoFilter = _lastInfoFilter = ReadSwitch(kInfoFilter);
    warningFilter = _lastWarningFilter = ReadSwitch(kWarningFilter);
    errorFilter = _lastErrorFilter = ReadSwitch(kErrorFilter);
    fatalFilter = _lastFatalFilter = ReadSwitch(kFatalFilter);
}

// Zeroing _callback lets a later Initialize register again, and keeps the destructor from removing
// the same callback twice.
void Debugger::ConsoleWindow::Shutdown() {
    if (_callback) Engine::Console::RemoveLogMessageCallback(_callback);
    _callback = 0;
    Clear();
}

// Comparing here catches a switch changed by a setter as well as one clicked in the window.
void Debugger::ConsoleWindow::OnUpdate(float, float) {
    Drain();
    WriteIfChanged(lockScroll, _lastLockScroll, kLockScroll);
    WriteIfChanged(infoFilter, _lastInfoFilter, kInfoFilter);
    WriteIfChanged(warningFilter, _lastWarningFilter, kWarningFilter);
    WriteIfChanged(errorFilter, _lastErrorFilter, kErrorFilter);
    WriteIfChanged(fatalFilter, _lastFatalFilter, kFatalFilter);
}

void Debugger::ConsoleWindow::Clear() {
    // Lines already queued by other threads are cleared too, instead of turning up after the list
    // was emptied.
    Drain();
    for (LogNode* node : _logNodes) MemoryPool::Release(node);
    _logNodes.clear();
    // The node it pointed to is back in the pool and must not be read again.
    _selectedNode = nullptr;
}

// Counts from zero over the list, so trimming and clearing need no bookkeeping; the getters return
// the figures of the last call. Filters play no part.
void Debugger::ConsoleWindow::RefreshCount() {
    Drain();
    _infoCount = _warningCount = _errorCount = _fatalCount = 0;
    for (const LogNode* node : _logNodes) {
        switch (node->LogType()) {
            case LogType::Log: ++_infoCount; break;
            case LogType::Warning: ++_warningCount; break;
            case LogType::Error: ++_errorCount; break;
            case LogType::Exception: ++_fatalCount; break;
            default: break;
        }
    }
}

void Debugger::ConsoleWindow::GetRecentLogs(std::vector<LogNode>* results) {
    if (!results) {
        Log::Error("Results is invalid.");
        return;
    }
    Drain();
    results->clear();
    // Copied by value, because the nodes themselves go back to the pool when trimmed.
    for (const LogNode* node : _logNodes) results->push_back(*node);
}

void Debugger::ConsoleWindow::GetRecentLogs(std::vector<LogNode>* results, int count) {
    if (!results) {
        Log::Error("Results is invalid.");
        return;
    }
    if (count <= 0) {
        Log::Error("Count is invalid.");
        return;
    }
    Drain();
    results->clear();
    // With 100 nodes and a count of 30 the loop runs from index 70 to 99; a count of 500 is cut to
    // 100 and starts at 0.
    const std::size_t take = std::min(static_cast<std::size_t>(count), _logNodes.size());
    for (std::size_t i = _logNodes.size() - take; i < _logNodes.size(); ++i) results->push_back(*_logNodes[i]);
}

void Debugger::ConsoleWindow::OnLogMessageReceived(const std::string& logMessage, const std::string& stackTrace,
                                                   LogType logType) {
    // Left as Assert, the line would be missed by the counts and pass whatever the filters say.
    if (logType == LogType::Assert) logType = LogType::Error;
    if (Engine::StageQueue::IsMainThread()) {
        Drain();  // keep arrival order
        Append(logType, logMessage, stackTrace);
        return;
    }
    std::lock_guard lock(_pendingLock);
    _pending.push_back({logType, logMessage, stackTrace});
    // A drain already posted will take this line as well, so a burst of lines costs one post.
    if (_drainPosted) return;
    _drainPosted = true;
    std::weak_ptr<ConsoleWindow> self = weak_from_this();
    Engine::StageQueue::Post(Engine::FrameStage::Update, [self] {
        if (auto window = self.lock()) window->Drain();
    });
}

// Swaps the queue out under the lock and appends after releasing it, so other threads wait only
// for the swap and a line logged here during Append can enter Drain again without deadlock. The
// flag is cleared together with the swap: a line arriving later posts its own drain, and an
// earlier post that finds nothing returns.
void Debugger::ConsoleWindow::Drain() {
    std::vector<Pending> pending;
    {
        std::lock_guard lock(_pendingLock);
        if (_pending.empty()) return;
        pending.swap(_pending);
        _drainPosted = false;
    }
    for (Pending& line : pending) Append(line.type, std::move(line.message), std::move(line.stackTrace));
}

// The list owns the raw node from here until Trim, Clear or the destructor releases it.
void Debugger::ConsoleWindow::Append(LogType type, std::string message, std::string stackTrace) {
    _logNodes.push_back(LogNode::Create(type, std::move(message), std::move(stackTrace)));
    Trim();
}

// A loop, because SetMaxLine does not trim by itself: lowered from 100 to 40, the next append
// finds 101 nodes and drops 61.
void Debugger::ConsoleWindow::Trim() {
    while (static_cast<int>(_logNodes.size()) > maxLine) {
        LogNode* oldest = _logNodes.front();
        _logNodes.pop_front();
        if (oldest == _selectedNode) _selectedNode = nullptr;
        MemoryPool::Release(oldest);
    }
}

std::uint32_t Debugger::ConsoleWindow::GetLogStringColor(LogType logType) const {
    switch (logType) {
        case LogType::Log: return infoColor;
        case LogType::Warning: return warningColor;
        case LogType::Error: return errorColor;
        case LogType::Exception: return fatalColor;
        default: return 0xFFFFFFFF;
    }
}

std::string Debugger::ConsoleWindow::GetLogString(const LogNode& logNode) const {
    return ListLine(logNode, logNode.LogMessage());
}

// Gives, for example, "<color=#ffffffff>[09:05:07.042][1234] text</color>" in local time, the
// second bracket holding the frame count. Escaping comes after any excerpting, so the inserted
// spaces do not use up the excerpt's length.
std::string Debugger::ConsoleWindow::ListLine(const LogNode& logNode, const std::string& message) const {
    const auto time = logNode.LogTime();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    return fmt::format("{}[{:02}:{:02}:{:02}.{:03}][{}] {}</color>", ColourTag(GetLogStringColor(logNode.LogType())),
                       local.tm_hour, local.tm_min, local.tm_sec, millis < 0 ? millis + 1000 : millis,
                       logNode.LogFrameCount(), Escape(message));
}

void Debugger::ConsoleWindow::OnDraw() {
    RefreshCount();
    DrawSwitches();

    Gui::BeginVertical(true);
    // While locked, the offset is pushed past the end before every pass, overriding wherever the
    // user scrolled.
    if (lockScroll) _logScrollPosition.y = FLT_MAX;
    // The rest of the window, less the detail view's box below.
    _logScrollPosition = Gui::BeginScrollView(_logScrollPosition, {0, -130});
    // Gathered after DrawSwitches, which may have cleared the list or changed a filter in this
    // same pass.
    std::vector<LogNode*> shown;
    for (LogNode* node : _logNodes)
        if (Passes(node->LogType(), infoFilter, warningFilter, errorFilter, fatalFilter)) shown.push_back(node);
    // Only the lines in sight are drawn. A selected line out of sight stays
    // selected; one that is drawn and not on any more, or gone from the list
    // (cleared, filtered out, trimmed), is not.
    bool selectedDrawn = false, turnedOn = false;
    const float rowHeight = Gui::Skin().fontSize + Gui::Skin().padding;
    Gui::Rows(static_cast<int>(shown.size()), rowHeight, [&](int index) {
        LogNode* node = shown[static_cast<std::size_t>(index)];
        const bool wasSelected = _selectedNode == node;
        selectedDrawn = selectedDrawn || wasSelected;
        // As wide as the list: a line longer shows as far as the list reaches.
        if (Gui::Toggle(wasSelected, ListLine(*node, Excerpt(node->LogMessage())),
                        {Gui::AvailableWidth(), rowHeight})) {
            turnedOn = true;
            // The detail view returns to its top only for a new selection; a row that merely stays
            // on keeps the reading position.
            if (!wasSelected) {
                _selectedNode = node;
                _stackScrollPosition = {0, 0};
            }
        }
    });
    // Clicking the selected row off leaves selectedDrawn true and turnedOn false, which clears it;
    // if it was only scrolled away both are false and it is still in `shown`, so it stays.
    if (!turnedOn && (selectedDrawn || std::find(shown.begin(), shown.end(), _selectedNode) == shown.end()))
        _selectedNode = nullptr;
    Gui::EndScrollView();
    Gui::EndVertical();

    Gui::BeginVertical(true);
    _stackScrollPosition = Gui::BeginScrollView(_stackScrollPosition, {0, 100});
    if (_selectedNode) {
        // The whole message and stack trace, drawn as far as they show.
        bool copy = Gui::TextBlock(_selectedNode->LogMessage(), GetLogStringColor(_selectedNode->LogType()), true);
        Gui::Space(Gui::Skin().fontSize);
        // The call stands left of || so the stack trace is drawn even when the first block already
        // asked for a copy.
        copy = Gui::TextBlock(_selectedNode->StackTrack(), Gui::Skin().text) || copy;
        if (copy) CopyToClipboard(_selectedNode->LogMessage() + "\n\n" + _selectedNode->StackTrack());
    }
    Gui::EndScrollView();
    Gui::EndVertical();
}

void Debugger::ConsoleWindow::DrawSwitches() {
    // One row as wide as its widgets ask, when the window has room for it;
    // otherwise the filters go on as many rows below as they need.
    constexpr float ClearWidth = 100, SwitchWidth = 90;
    const float spacing = Gui::Spacing();
    // Six widgets with five gaps: at a spacing of 4 the row needs 100 + 450 + 20 = 570.
    const float row = ClearWidth + SwitchWidth * 5 + spacing * 5;
    const bool oneRow = Gui::AvailableWidth() >= row;
    Gui::BeginHorizontal();
    // Clear leaves the counts alone, so the labels below show the old figures until the next
    // RefreshCount.
    if (Gui::Button("Clear All", {ClearWidth, 0})) Clear();
    lockScroll = Gui::Toggle(lockScroll, "Lock Scroll", {SwitchWidth, 0});
    if (oneRow) Gui::FlexibleSpace();
    // `on` refers to the window's own field, so the toggle's answer lands there directly.
    struct Filter {
        bool& on;
        const char* text;
        int count;
    } filters[] = {{infoFilter, "Info ({})", _infoCount},
                   {warningFilter, "Warning ({})", _warningCount},
                   {errorFilter, "Error ({})", _errorCount},
                   {fatalFilter, "Fatal ({})", _fatalCount}};
    float left = oneRow ? 0 : -1;  // the rest of the current filter row; -1: start one
    for (Filter& filter : filters) {
        // With 300 available and a spacing of 4, `left` goes 300, 206, 112, 18, and the fourth
        // filter opens a new row. Ending one row before beginning the next keeps the calls paired
        // with the outer ones.
        if (!oneRow && left < SwitchWidth) {
            Gui::EndHorizontal();
            Gui::BeginHorizontal();
            left = Gui::AvailableWidth();
        }
        filter.on = Gui::Toggle(filter.on, fmt::format(fmt::runtime(filter.text), filter.count), {SwitchWidth, 0});
        left -= SwitchWidth + spacing;
    }
    Gui::EndHorizontal();
}

}  // namespace RovuzoVurozarur
