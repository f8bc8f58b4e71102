#pragma once
// A component that shows a term in the current language: on enable, when its
// term changes and whenever Localization refreshes all components, it looks
// the term up and gives the translation to the Text on its object (if any)
// and to its OnLocalized callback. A term without a translation leaves the
// text as it was.
//
// Serialized field: "term". Main thread only.
#include <functional>
#include <string>

#include "Engine/Scene/Behaviour.h"

namespace Engine {

class Localize : public Behaviour {
public:
    const std::string& Term() const { return _term; }
    void SetTerm(std::string term);
    void SetOnLocalized(std::function<void(const std::string& translation)> callback) {
        _onLocalized = std::move(callback);
    }
    // Looks the term up now; false when there is no translation.
    bool OnLocalize();
    // The last translation given out; empty before the first.
    const std::string& Translation() const { return _translation; }

    void SerializeFields(FieldSerializer& fields) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _term;
    std::string _translation;
    std::function<void(const std::string&)> _onLocalized;
};

}  // namespace Engine
