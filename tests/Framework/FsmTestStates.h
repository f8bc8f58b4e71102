/*
 * Supplies the state-machine tests with states that log their callbacks into one shared list, and
 * with helpers that read the machine pool and capture exception texts. A callback appends its
 * entry first and then runs the test's hook, if one is set, so an entry is present even when the
 * hook throws or changes state. The list grows until a test clears it, usually just before the
 * step it checks.
 */
#pragma once
// States that record their callbacks, for the state-machine tests. Each
// records "<label> <callback>"; hooks let a test act from inside a callback.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/FsmState.h"

namespace FsmTest {

using RovuzoVurozarur::IFsm;

struct Owner {};

// Being inline, this is one list for all source files that include the header.
inline std::vector<std::string> events;

class Recording : public RovuzoVurozarur::FsmState<Owner> {
public:
    using Hook = std::function<void(Recording& self, const IFsm<Owner>& fsm)>;
    Hook onEnter, onUpdate, onInit;

    using FsmState::ChangeState;  // so that hooks can move the machine on

protected:
    explicit Recording(std::string label) : _label(std::move(label)) {}

    void OnInit(const IFsm<Owner>& fsm) override {
        Record("init");
        if (onInit) onInit(*this, fsm);
    }
    void OnEnter(const IFsm<Owner>& fsm) override {
        Record("enter");
        if (onEnter) onEnter(*this, fsm);
    }
    void OnUpdate(const IFsm<Owner>& fsm, float, float) override {
        Record("update");
        if (onUpdate) onUpdate(*this, fsm);
    }
    void OnLeave(const IFsm<Owner>&, bool isShutdown) override { Record(isShutdown ? "leave shutdown" : "leave"); }
    void OnDestroy(const IFsm<Owner>&) override { Record("destroy"); }

private:
    void Record(const char* callback) { events.push_back(_label + " " + callback); }

    std::string _label;
};

struct StateA : Recording {
    // The prefix goes before the class letter: StateA("2") records "2A init".
    explicit StateA(const std::string& machine = "") : Recording(machine + "A") {}
};
struct StateB : Recording {
    explicit StateB(const std::string& machine = "") : Recording(machine + "B") {}
};
struct StateC : Recording {
    explicit StateC(const std::string& machine = "") : Recording(machine + "C") {}
};

using States = std::vector<std::shared_ptr<RovuzoVurozarur::FsmState<Owner>>>;

// The pool's counters for machines of owner Owner.
inline RovuzoVurozarur::MemoryPoolInfo MachinePool() {
    for (const auto& info : RovuzoVurozarur::MemoryPool::GetAllMemoryPoolInfos())
        if (info.Type() == &Engine::TypeOf<RovuzoVurozarur::Fsm<Owner>>()) return info;
    // With no pool for this machine type yet, zero counts stand in, so a test can still compare
    // them.
    return RovuzoVurozarur::MemoryPoolInfo(nullptr, 0, 0, 0, 0, 0, 0);
}

template <class Act>
std::string MessageOf(Act act) {
    try {
        act();
    } catch (const std::exception& e) {
        return e.what();
    }
    // An ordinary text, so a call that wrongly succeeds shows up as a mismatch with the expected
    // message.
    return "nothing thrown";
}

}  // namespace FsmTest
