#pragma once
// ConsoleWindow ("Console"): from its registration on it captures every line
// of the platform console, keeps the newest `MaxLine` (100) as pooled
// LogNodes, counts them by kind (Assert is kept as Error) and draws them as a
// filterable, selectable list with the selected message's stack trace. Its
// lock-scroll and filter switches persist in the preferences.
//
// However long a message, a pass costs what shows of it: the list draws only
// the lines in sight, each as wide as the list, with its message's first
// line cut at ExcerptLength characters ("…"); the detail view draws the
// whole message and stack trace, wrapped, as far as they show. GetLogString, the
// clipboard and GetRecentLogs keep the whole text. The filter row keeps its
// widths; in a window narrower than the row the filters go on rows below.
//
// Threads: lines written on other threads are queued under a lock and moved
// into the list on the main thread (at the next update stage, or at the next
// read there), so the list itself stays main-thread only. Drawn lines escape
// the message's own tags; the clipboard and GetRecentLogs keep the raw text.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Gui/GuiTypes.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/Debugger.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/IDebuggerWindow.h"

namespace RovuzoVurozarur {

class Debugger::ConsoleWindow final : public IDebuggerWindow, public std::enable_shared_from_this<ConsoleWindow> {
public:
    // Colours as 0xRRGGBBAA.
    static constexpr std::uint32_t DefaultInfoColor = 0xFFFFFFFF;
    static constexpr std::uint32_t DefaultWarningColor = 0xFFEB04FF;
    static constexpr std::uint32_t DefaultErrorColor = 0xFF0000FF;
    static constexpr std::uint32_t DefaultFatalColor = 0xB23333FF;
    static constexpr int ExcerptLength = 200;

    ~ConsoleWindow() override;

    bool LockScroll() const { return lockScroll; }
    void SetLockScroll(bool v) { lockScroll = v; }
    int MaxLine() const { return maxLine; }
    void SetMaxLine(int v) { maxLine = v; }
    bool InfoFilter() const { return infoFilter; }
    void SetInfoFilter(bool v) { infoFilter = v; }
    bool WarningFilter() const { return warningFilter; }
    void SetWarningFilter(bool v) { warningFilter = v; }
    bool ErrorFilter() const { return errorFilter; }
    void SetErrorFilter(bool v) { errorFilter = v; }
    bool FatalFilter() const { return fatalFilter; }
    void SetFatalFilter(bool v) { fatalFilter = v; }
    std::uint32_t InfoColor() const { return infoColor; }
    void SetInfoColor(std::uint32_t v) { infoColor = v; }
    std::uint32_t WarningColor() const { return warningColor; }
    void SetWarningColor(std::uint32_t v) { warningColor = v; }
    std::uint32_t ErrorColor() const { return errorColor; }
    void SetErrorColor(std::uint32_t v) { errorColor = v; }
    std::uint32_t FatalColor() const { return fatalColor; }
    void SetFatalColor(std::uint32_t v) { fatalColor = v; }

    int InfoCount() const { return _infoCount; }
    int WarningCount() const { return _warningCount; }
    int ErrorCount() const { return _errorCount; }
    int FatalCount() const { return _fatalCount; }

    void Initialize(const std::vector<std::any>& args) override;
    void Shutdown() override;
    void OnEnter() override {}
    void OnLeave() override {}
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnDraw() override;

    // Empties the list; its nodes go back to the memory pool.
    void Clear();
    void RefreshCount();
    // Copies of the records, oldest first; all, or the newest `count`.
    // Errors "Results is invalid." (no list) and "Count is invalid." (count <= 0).
    void GetRecentLogs(std::vector<LogNode>* results);
    void GetRecentLogs(std::vector<LogNode>* results, int count);
    std::size_t QueuedCount() { return Drain(), _logNodes.size(); }

    // The platform's callback; any thread.
    void OnLogMessageReceived(const std::string& logMessage, const std::string& stackTrace, Engine::LogType logType);
    // The node's list line, its message escaped.
    std::string GetLogString(const LogNode& logNode) const;
    std::uint32_t GetLogStringColor(Engine::LogType logType) const;

    // Moves lines that arrived on other threads into the list. Main thread.
    void Drain();

private:
    struct Pending {
        Engine::LogType type;
        std::string message;
        std::string stackTrace;
    };
    void Append(Engine::LogType type, std::string message, std::string stackTrace);
    // The list line of the node with `message` in place of its own.
    std::string ListLine(const LogNode& logNode, const std::string& message) const;
    void DrawSwitches();
    void Trim();

    std::deque<LogNode*> _logNodes;
    Engine::GuiVector _logScrollPosition, _stackScrollPosition;
    int _infoCount = 0, _warningCount = 0, _errorCount = 0, _fatalCount = 0;
    LogNode* _selectedNode = nullptr;
    bool _lastLockScroll = true, _lastInfoFilter = true, _lastWarningFilter = true, _lastErrorFilter = true,
         _lastFatalFilter = true;
    bool lockScroll = true;
    int maxLine = 100;
    bool infoFilter = true, warningFilter = true, errorFilter = true, fatalFilter = true;
    std::uint32_t infoColor = DefaultInfoColor, warningColor = DefaultWarningColor, errorColor = DefaultErrorColor,
                  fatalColor = DefaultFatalColor;

    int _callback = 0;
    std::mutex _pendingLock;
    std::vector<Pending> _pending;  // lines from other threads
    bool _drainPosted = false;      // under _pendingLock
};

}  // namespace RovuzoVurozarur
