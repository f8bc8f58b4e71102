/*
 * Keeps the machines as a flat list of keys and handles, searched from the front. AddFsm does not
 * look for duplicates itself: CreateFsm searches the key first. Machines are reached through their
 * handles each time, so one that is already gone is passed over.
 */
#include "RovuzoVurozarur/Runtime/Module/FsmModule/FsmModule.h"

#include <algorithm>

namespace RovuzoVurozarur {

ENGINE_REGISTER_INTERFACE(IFsmModule);
ENGINE_REGISTER_CLASS(FsmModule, Module, IFsmModule, IUpdateModule);

FsmHandle FsmModule::FindFsm(const TypeNamePair& key) const {
    for (const Entry& entry : _fsmMap)
        if (entry.key == key) return entry.fsm;
    return {};
}

void FsmModule::ListFsms(std::vector<FsmHandle>& results) const {
    results.clear();
    for (const Entry& entry : _fsmMap) results.push_back(entry.fsm);
}

void FsmModule::AddFsm(const TypeNamePair& key, const FsmHandle& fsm) { _fsmMap.push_back(Entry{key, fsm}); }

bool FsmModule::RemoveFsm(const TypeNamePair& key) {
    auto found = std::find_if(_fsmMap.begin(), _fsmMap.end(), [&key](const Entry& entry) { return entry.key == key; });
    if (found == _fsmMap.end()) return false;
    // Taken out before the erase, which destroys the entry that `found` points to.
    FsmHandle fsm = std::move(found->fsm);
    // Out of the map before its states run, so a state that destroys its own
    // machine while being destroyed finds nothing to destroy twice.
    _fsmMap.erase(found);
    if (FsmBase* machine = fsm.Machine()) machine->Shutdown();
    return true;
}

void FsmModule::Update(float elapseSeconds, float realElapseSeconds) {
    _tempFsmList.clear();
    if (_fsmMap.empty()) return;
    // States may create or destroy machines while they update, which changes _fsmMap and would
    // invalidate iterators into it; the copy keeps the loop valid.
    for (const Entry& entry : _fsmMap) _tempFsmList.push_back(entry.fsm);
    for (const FsmHandle& fsm : _tempFsmList)
        if (FsmBase* machine = fsm.Machine(); machine && !machine->IsDestroyed())
            machine->Update(elapseSeconds, realElapseSeconds);
}

void FsmModule::Shutdown() {
    std::vector<Entry> machines;
    // The map is empty before the first machine shuts down, so a state that destroys machines
    // meanwhile finds none there and cannot disturb this loop.
    machines.swap(_fsmMap);
    _tempFsmList.clear();
    for (const Entry& entry : machines)
        if (FsmBase* machine = entry.fsm.Machine()) machine->Shutdown();
}

}  // namespace RovuzoVurozarur
