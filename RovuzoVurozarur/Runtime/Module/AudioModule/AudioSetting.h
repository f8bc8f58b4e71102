#pragma once
// AudioSetting: the settings asset of the audio module, held by the boot
// scene's Settings component. The framework reads none of its fields; they
// arrive with the audio module, which is their only reader. Until then an
// asset file may hold anything: every key is ignored.
namespace RovuzoVurozarur {

class AudioSetting {
public:
    // The settings reader's field list, empty for now (the field-list macro
    // needs at least one field).
    template <class Visitor>
    void VisitSettingsFields(Visitor&&) {}
};

}  // namespace RovuzoVurozarur
