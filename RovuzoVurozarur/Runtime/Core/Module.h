#pragma once
namespace RovuzoVurozarur {

// Base of every framework module: one instance per class, served under the
// interface named like the class with a leading "I" (FsmModule under
// IFsmModule) and kept by ModuleSystem.
class Module {
public:
    virtual ~Module() = default;

    // Place in the module list: higher values are updated first and shut
    // down last.
    virtual int Priority() const { return 0; }
    // Called once, right after the module entered the registry (so asking for
    // its own interface here answers this instance).
    virtual void OnInit() = 0;
    // Called once when the module system shuts down.
    virtual void Shutdown() = 0;
};

}  // namespace RovuzoVurozarur
