#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/ConsoleWindow.h"

#include <fmt/format.h>

#include <cfloat>
#include <ctime>

#include "Engine/Gui/Gui.h"
#include "Engine/Loop/StageQueue.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"

namespace RovuzoVurozarur {
namespace {

namespace Gui = Engine::Gui;
using Engine::LogType;

constexpr const char* kLockScroll = "Debugger.Console.LockScroll";
constexpr const char* kInfoFilter = "Debugger.Console.InfoFilter";
constexpr const char* kWarningFilter = "Debugger.Console.WarningFilter";
constexpr const char* kErrorFilter = "Debugger.Console.ErrorFilter";
constexpr const char* kFatalFilter = "Debugger.Console.FatalFilter";

// A missing key is on; any stored value but 1 is off.
bool ReadSwitch(const char* key) { return Utility::Prefs::GetInt(key, 1) == 1; }

void WriteIfChanged(bool value, bool& last, const char* key) {
    if (value == last) return;
    last = value;
    Utility::Prefs::SetInt(key, value ? 1 : 0, false);
}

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

Debugger::ConsoleWindow::~ConsoleWindow() {
    if (_callback) Engine::Console::RemoveLogMessageCallback(_callback);
    for (LogNode* node : _logNodes) MemoryPool::Release(node);
}

void Debugger::ConsoleWindow::Initialize(const std::vector<std::any>&) {
    if (!_callback) {
        std::weak_ptr<ConsoleWindow> self = weak_from_this();
        _callback = Engine::Console::AddLogMessageCallback(
            [self](const std::string& message, const std::string& stackTrace, LogType type) {
                if (auto window = self.lock()) window->OnLogMessageReceived(message, stackTrace, type);
            });
    }
    lockScroll = _lastLockScroll = ReadSwitch(kLockScroll);
    infoFilter = _lastInfoFilter = ReadSwitch(kInfoFilter);
    warningFilter = _lastWarningFilter = ReadSwitch(kWarningFilter);
    errorFilter = _lastErrorFilter = ReadSwitch(kErrorFilter);
    fatalFilter = _lastFatalFilter = ReadSwitch(kFatalFilter);
}

void Debugger::ConsoleWindow::Shutdown() {
    if (_callback) Engine::Console::RemoveLogMessageCallback(_callback);
    _callback = 0;
    Clear();
}

void Debugger::ConsoleWindow::OnUpdate(float, float) {
    Drain();
    WriteIfChanged(lockScroll, _lastLockScroll, kLockScroll);
    WriteIfChanged(infoFilter, _lastInfoFilter, kInfoFilter);
    WriteIfChanged(warningFilter, _lastWarningFilter, kWarningFilter);
    WriteIfChanged(errorFilter, _lastErrorFilter, kErrorFilter);
    WriteIfChanged(fatalFilter, _lastFatalFilter, kFatalFilter);
}

void Debugger::ConsoleWindow::Clear() {
    Drain();
    for (LogNode* node : _logNodes) MemoryPool::Release(node);
    _logNodes.clear();
    _selectedNode = nullptr;
}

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
    const std::size_t take = std::min(static_cast<std::size_t>(count), _logNodes.size());
    for (std::size_t i = _logNodes.size() - take; i < _logNodes.size(); ++i) results->push_back(*_logNodes[i]);
}

void Debugger::ConsoleWindow::OnLogMessageReceived(const std::string& logMessage, const std::string& stackTrace,
                                                   LogType logType) {
    if (logType == LogType::Assert) logType = LogType::Error;
    if (Engine::StageQueue::IsMainThread()) {
        Drain();  // keep arrival order
        Append(logType, logMessage, stackTrace);
        return;
    }
    std::lock_guard lock(_pendingLock);
    _pending.push_back({logType, logMessage, stackTrace});
    if (_drainPosted) return;
    _drainPosted = true;
    std::weak_ptr<ConsoleWindow> self = weak_from_this();
    Engine::StageQueue::Post(Engine::FrameStage::Update, [self] {
        if (auto window = self.lock()) window->Drain();
    });
}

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

void Debugger::ConsoleWindow::Append(LogType type, std::string message, std::string stackTrace) {
    _logNodes.push_back(LogNode::Create(type, std::move(message), std::move(stackTrace)));
    Trim();
}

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
    const auto time = logNode.LogTime();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    return fmt::format("{}[{:02}:{:02}:{:02}.{:03}][{}] {}</color>", ColourTag(GetLogStringColor(logNode.LogType())),
                       local.tm_hour, local.tm_min, local.tm_sec, millis < 0 ? millis + 1000 : millis,
                       logNode.LogFrameCount(), Escape(logNode.LogMessage()));
}

void Debugger::ConsoleWindow::OnDraw() {
    RefreshCount();
    Gui::BeginHorizontal();
    if (Gui::Button("Clear All", {100, 0})) Clear();
    lockScroll = Gui::Toggle(lockScroll, "Lock Scroll", {90, 0});
    Gui::FlexibleSpace();
    infoFilter = Gui::Toggle(infoFilter, fmt::format("Info ({})", _infoCount), {90, 0});
    warningFilter = Gui::Toggle(warningFilter, fmt::format("Warning ({})", _warningCount), {90, 0});
    errorFilter = Gui::Toggle(errorFilter, fmt::format("Error ({})", _errorCount), {90, 0});
    fatalFilter = Gui::Toggle(fatalFilter, fmt::format("Fatal ({})", _fatalCount), {90, 0});
    Gui::EndHorizontal();

    Gui::BeginVertical(true);
    if (lockScroll) _logScrollPosition.y = FLT_MAX;
    // The rest of the window, less the detail view's box below.
    _logScrollPosition = Gui::BeginScrollView(_logScrollPosition, {0, -130});
    bool selected = false;
    for (LogNode* node : _logNodes) {
        if (!Passes(node->LogType(), infoFilter, warningFilter, errorFilter, fatalFilter)) continue;
        if (Gui::Toggle(_selectedNode == node, GetLogString(*node))) {
            selected = true;
            if (_selectedNode != node) {
                _selectedNode = node;
                _stackScrollPosition = {0, 0};
            }
        }
    }
    if (!selected) _selectedNode = nullptr;
    Gui::EndScrollView();
    Gui::EndVertical();

    Gui::BeginVertical(true);
    _stackScrollPosition = Gui::BeginScrollView(_stackScrollPosition, {0, 100});
    if (_selectedNode) {
        const std::string text =
            fmt::format("{}<b>{}</b></color>\n\n{}", ColourTag(GetLogStringColor(_selectedNode->LogType())),
                        Escape(_selectedNode->LogMessage()), Escape(_selectedNode->StackTrack()));
        if (Gui::Button(text, {}, Gui::ButtonStyle::Label))
            CopyToClipboard(_selectedNode->LogMessage() + "\n\n" + _selectedNode->StackTrack());
    }
    Gui::EndScrollView();
    Gui::EndVertical();
}

}  // namespace RovuzoVurozarur
