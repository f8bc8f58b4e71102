#pragma once
// A fixed text of a launcher window template that follows the language:
// when the window is made, the Text on the same object shows the window
// text of its key (WindowTexts.h), or keeps the template's text when there
// is none.
//
// Serialized field: "key". Main thread only.
#include <string>

#include "Engine/Scene/Behaviour.h"

namespace Launcher {

class WindowText : public Engine::Behaviour {
public:
    void Awake() override;
    void SerializeFields(Engine::FieldSerializer& fields) override;

private:
    std::string _key;
};

}  // namespace Launcher
