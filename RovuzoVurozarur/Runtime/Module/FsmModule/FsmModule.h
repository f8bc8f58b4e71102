#pragma once
// FsmModule: the implementation of IFsmModule (see there), priority 1,
// updated every frame.
//
// The per-frame update walks a snapshot of the machines taken when it
// begins, reusing one list, so it allocates nothing: a machine destroyed by
// an earlier machine's update is skipped, and one created meanwhile is first
// updated in the next frame, even when it reuses the pooled object of a
// machine destroyed in the same frame.
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/IUpdateModule.h"
#include "RovuzoVurozarur/Runtime/Core/Module.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsmModule.h"

namespace RovuzoVurozarur {

class FsmModule final : public Module, public IFsmModule, public IUpdateModule {
public:
    int Priority() const override { return 1; }
    void OnInit() override {}
    // Destroys every machine, in creation order.
    void Shutdown() override;
    void Update(float elapseSeconds, float realElapseSeconds) override;

    int Count() const override { return static_cast<int>(_fsmMap.size()); }

protected:
    FsmHandle FindFsm(const TypeNamePair& key) const override;
    void ListFsms(std::vector<FsmHandle>& results) const override;
    void AddFsm(const TypeNamePair& key, const FsmHandle& fsm) override;
    bool RemoveFsm(const TypeNamePair& key) override;

private:
    struct Entry {
        TypeNamePair key;
        FsmHandle fsm;
    };

    // In creation order. Games keep a few dozen machines, for which walking
    // the list (owner types compare by address first) costs no more than
    // hashing a key's name.
    std::vector<Entry> _fsmMap;
    std::vector<FsmHandle> _tempFsmList;
};

}  // namespace RovuzoVurozarur
