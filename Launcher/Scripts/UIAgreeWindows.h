#pragma once
// The three windows with an agree button: the forced update (agree only),
// the optional update (agree or give up) and the policy. A button hides its
// window, then runs its callback when one is set.
//
// Serialized fields: the paths of "_btn_agree" (and "_btn_giveUp") below
// the window. Main thread only.
#include <functional>

#include "Engine/Ui/Button.h"
#include "Launcher/Scripts/ChildRef.h"
#include "Launcher/Scripts/UIBase.h"

namespace Launcher {

class UIForeUpdate : public UIBase {
public:
    std::function<void()> OnAgreeCallback;
    void Awake() override { _btn_agree.Resolve(transform()); }
    void Start() override;
    void SerializeFields(Engine::FieldSerializer& fields) override;

private:
    ChildRef<Engine::Button> _btn_agree;
};

class UITipUpdate : public UIBase {
public:
    std::function<void()> OnAgreeCallback, OnGiveUpCallback;
    void Awake() override;
    void Start() override;
    void SerializeFields(Engine::FieldSerializer& fields) override;

private:
    ChildRef<Engine::Button> _btn_agree, _btn_giveUp;
};

class UIPolicy : public UIBase {
public:
    std::function<void()> OnAgreeCallback;
    // Like agree; not bound to a button.
    void OnClose();
    void Awake() override { _btn_agree.Resolve(transform()); }
    void Start() override;
    void SerializeFields(Engine::FieldSerializer& fields) override;

private:
    ChildRef<Engine::Button> _btn_agree;
};

}  // namespace Launcher
