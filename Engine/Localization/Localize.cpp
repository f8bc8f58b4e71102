/*
 * Pushes the translation of one term to the object's text and a callback. Being enabled puts the
 * component on Localization's refresh list, and disabling takes it off.
 */
#include "Engine/Localization/Localize.h"

#include "Engine/Localization/Localization.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Text.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Localize, Behaviour);

void Localize::SetTerm(std::string term) {
    _term = std::move(term);
    // While inactive the term is only stored; OnEnable looks it up later.
    if (IsActiveAndEnabled()) OnLocalize();
}

bool Localize::OnLocalize() {
    std::string translation;
    if (_term.empty() || !Localization::TryGetTranslation(_term, translation)) return false;
    // Stored before the callback runs, so Translation() already returns the new text there.
    _translation = std::move(translation);
    if (auto text = gameObject().GetComponent<Text>()) text->SetText(_translation);
    if (_onLocalized) _onLocalized(_translation);
    return true;
}

void Localize::SerializeFields(FieldSerializer& fields) { fields.Field("term", _term); }

void Localize::OnEnable() {
    Localization::AddLocalize(*this);
    // Catches up with language changes missed while disabled.
    OnLocalize();
}

void Localize::OnDisable() { Localization::RemoveLocalize(*this); }

}  // namespace Engine
