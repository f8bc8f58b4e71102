/*
 * Forwards the debugger calls to one root window group and gates the per-frame update on the
 * active flag. The path calls dereference the root unchecked, so OnInit has to run before them.
 * Shutdown empties the tree but keeps the root object itself.
 */
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/DebuggerModule.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_INTERFACE(IDebuggerModule);
ENGINE_REGISTER_CLASS(DebuggerModule, Module, IDebuggerModule, IUpdateModule);

void DebuggerModule::OnInit() {
    _debuggerWindowRoot = std::make_shared<DebuggerWindowGroup>();
    _activeWindow = false;
}

void DebuggerModule::Shutdown() {
    _activeWindow = false;
    _debuggerWindowRoot->Shutdown();
}

IDebuggerWindowGroup& DebuggerModule::DebuggerWindowRoot() { return *_debuggerWindowRoot; }

void DebuggerModule::RegisterDebuggerWindow(const std::string& path, std::shared_ptr<IDebuggerWindow> debuggerWindow,
                                            const std::vector<std::any>& args) {
    if (path.empty()) throw FrameworkException("Path is invalid.");
    if (!debuggerWindow) throw FrameworkException("Debugger window is invalid.");
    // The pointer is copied here, not moved, because Initialize is still called through it below.
    // By then the window is in the tree, so its Initialize can already find it by path.
    _debuggerWindowRoot->RegisterDebuggerWindow(path, debuggerWindow);
    debuggerWindow->Initialize(args);
}

bool DebuggerModule::UnregisterDebuggerWindow(const std::string& path) {
    return _debuggerWindowRoot->UnregisterDebuggerWindow(path);
}

std::shared_ptr<IDebuggerWindow> DebuggerModule::GetDebuggerWindow(const std::string& path) {
    return _debuggerWindowRoot->GetDebuggerWindow(path);
}

bool DebuggerModule::SelectDebuggerWindow(const std::string& path) {
    return _debuggerWindowRoot->SelectDebuggerWindow(path);
}

void DebuggerModule::Update(float elapseSeconds, float realElapseSeconds) {
    // While inactive, the frame's times are dropped, not saved up for later.
    if (_activeWindow) _debuggerWindowRoot->OnUpdate(elapseSeconds, realElapseSeconds);
}

}  // namespace RovuzoVurozarur
