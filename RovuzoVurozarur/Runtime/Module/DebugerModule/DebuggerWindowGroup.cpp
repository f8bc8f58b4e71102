/*
 * Implements a tree node that resolves a path one segment at a time, handing the remainder to the
 * child group. Children sit in an ordered list, and the selection is an index into it, so order
 * matters. The name list is a copy rebuilt after additions and removals. Enter, leave and update
 * calls follow the selected child at each level, whereas Shutdown reaches every child.
 */
#include <optional>

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/DebuggerModule.h"

namespace RovuzoVurozarur {

namespace {

struct PathSplit {
    std::string first;
    std::string rest;
};

// The first segment and the rest, or nothing when the path is one name (no
// "/", or only one as its last character).
std::optional<PathSplit> Split(const std::string& path) {
    const std::size_t slash = path.find('/');
    // For "a/b/c" the slash is at 1 and the size is 5, giving "a" and "b/c" for the next level.
    // Excluding a final slash means rest is never empty, so a nested call does not fail its
    // empty-path check.
    if (slash == std::string::npos || slash == path.size() - 1) return std::nullopt;
    return PathSplit{path.substr(0, slash), path.substr(slash + 1)};
}

using Group = DebuggerModule::DebuggerWindowGroup;

}  // namespace

std::shared_ptr<IDebuggerWindow> Group::SelectedWindow() const {
    // The setter accepts any index and removals do not adjust it, so the range is checked on each
    // read. An empty group with index 0 also ends here.
    if (_selectedIndex < 0 || _selectedIndex >= DebuggerWindowCount()) return nullptr;
    return _debuggerWindows[static_cast<std::size_t>(_selectedIndex)].second;
}

std::shared_ptr<IDebuggerWindow> Group::GetDebuggerWindow(const std::string& path) const {
    if (path.empty()) return nullptr;
    std::optional<PathSplit> split = Split(path);
    if (!split) return InternalGetDebuggerWindow(path);
    // The cast gives null for a missing child and for a plain window alike.
    auto group = std::dynamic_pointer_cast<IDebuggerWindowGroup>(InternalGetDebuggerWindow(split->first));
    return group ? group->GetDebuggerWindow(split->rest) : nullptr;
}

void Group::RegisterDebuggerWindow(const std::string& path, std::shared_ptr<IDebuggerWindow> debuggerWindow) {
    if (path.empty()) throw FrameworkException("Path is invalid.");
    std::optional<PathSplit> split = Split(path);
    if (!split) {
        if (InternalGetDebuggerWindow(path)) throw FrameworkException("Debugger window has been registered.");
        _debuggerWindows.emplace_back(path, std::move(debuggerWindow));
        RefreshDebuggerWindowNames();
        return;
    }
    std::shared_ptr<IDebuggerWindow> child = InternalGetDebuggerWindow(split->first);
    if (!child) {
        auto group = std::make_shared<DebuggerWindowGroup>();
        _debuggerWindows.emplace_back(split->first, group);
        RefreshDebuggerWindowNames();
        group->RegisterDebuggerWindow(split->rest, std::move(debuggerWindow));
        return;
    }
    auto group = std::dynamic_pointer_cast<IDebuggerWindowGroup>(child);
    if (!group) throw FrameworkException("Debugger window has been registered, can not create debugger window group.");
    group->RegisterDebuggerWindow(split->rest, std::move(debuggerWindow));
}

void Group::Shutdown() {
    // A window's Shutdown may unregister others: walk a copy.
    auto windows = _debuggerWindows;
    for (const auto& [name, window] : windows) window->Shutdown();
    _debuggerWindows.clear();
    RefreshDebuggerWindowNames();
}

void Group::OnEnter() {
    if (auto selected = SelectedWindow()) selected->OnEnter();
}

void Group::OnLeave() {
    if (auto selected = SelectedWindow()) selected->OnLeave();
}

void Group::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    // The local shared pointer keeps the window alive if it unregisters itself during the call.
    if (auto selected = SelectedWindow()) selected->OnUpdate(elapseSeconds, realElapseSeconds);
}

bool Group::UnregisterDebuggerWindow(const std::string& path) {
    if (path.empty()) return false;
    std::optional<PathSplit> split = Split(path);
    if (split) {
        // Casts to the concrete group because the group interface has no unregister call.
        auto group = std::dynamic_pointer_cast<DebuggerWindowGroup>(InternalGetDebuggerWindow(split->first));
        return group && group->UnregisterDebuggerWindow(split->rest);
    }
    for (auto it = _debuggerWindows.begin(); it != _debuggerWindows.end(); ++it) {
        if (it->first != path) continue;
        // Taking the pointer out first keeps the window alive past the erase, which invalidates
        // the iterator; the loop therefore returns without advancing.
        std::shared_ptr<IDebuggerWindow> window = std::move(it->second);
        _debuggerWindows.erase(it);
        window->Shutdown();
        RefreshDebuggerWindowNames();
        return true;
    }
    return false;
}

bool Group::SelectDebuggerWindow(const std::string& path) {
    if (path.empty()) return false;
    std::optional<PathSplit> split = Split(path);
    if (!split) return InternalSelectDebuggerWindow(path);
    auto group = std::dynamic_pointer_cast<DebuggerWindowGroup>(InternalGetDebuggerWindow(split->first));
    if (!group) return false;
    // The result can be ignored because the cast above already proved that this child exists.
    InternalSelectDebuggerWindow(split->first);
    return group->SelectDebuggerWindow(split->rest);
}

std::shared_ptr<IDebuggerWindow> Group::InternalGetDebuggerWindow(const std::string& name) const {
    for (const auto& [childName, window] : _debuggerWindows)
        if (childName == name) return window;
    return nullptr;
}

bool Group::InternalSelectDebuggerWindow(const std::string& name) {
    for (std::size_t i = 0; i < _debuggerWindows.size(); ++i) {
        if (_debuggerWindows[i].first != name) continue;
        // Stores a position, not a name: with A, B and C, selecting C stores 2, and removing A
        // then leaves 2 past the end, so nothing is selected.
        _selectedIndex = static_cast<int>(i);
        return true;
    }
    return false;
}

void Group::RefreshDebuggerWindowNames() {
    // Rebuilt in list order so that a selected index fits both lists.
    _debuggerWindowNames.clear();
    _debuggerWindowNames.reserve(_debuggerWindows.size());
    for (const auto& [name, window] : _debuggerWindows) _debuggerWindowNames.push_back(name);
}

}  // namespace RovuzoVurozarur
