/*
 * Reads and switches the quality level held in the current profile. InEffect merges the chosen
 * level with an anti-aliasing value that may have stayed behind from an earlier level, and both
 * Current and SetLevel rely on it.
 */
#include "Engine/Device/QualitySettings.h"

#include "Engine/Device/DeviceProfile.h"

namespace Engine {
namespace {

// The level in use, or a neutral one when the profile lists none (or a
// current index outside its list).
QualityLevelFacts InEffect(const QualityFacts& quality) {
    QualityLevelFacts level;
    if (quality.current >= 0 && static_cast<std::size_t>(quality.current) < quality.levels.size())
        level = quality.levels[static_cast<std::size_t>(quality.current)];
    // Zero or more overrides the level's own value; -1 lets the level decide.
    if (quality.appliedAntiAliasing >= 0) level.antiAliasing = quality.appliedAntiAliasing;
    return level;
}

}  // namespace

std::vector<std::string> QualitySettings::Names() {
    return DeviceProfile::With([](const DeviceProfile& profile) {
        std::vector<std::string> names;
        for (const QualityLevelFacts& level : profile.quality.levels) names.push_back(level.name);
        return names;
    });
}

int QualitySettings::Level() {
    return DeviceProfile::With([](const DeviceProfile& profile) { return profile.quality.current; });
}

QualityLevelFacts QualitySettings::Current() {
    return DeviceProfile::With([](const DeviceProfile& profile) { return InEffect(profile.quality); });
}

bool QualitySettings::SetLevel(int index, bool applyExpensiveChanges) {
    bool changed = false;
    DeviceProfile::Update([&](DeviceProfile& profile) {
        QualityFacts& quality = profile.quality;
        if (index < 0 || static_cast<std::size_t>(index) >= quality.levels.size()) return;
        // Must be read before `current` changes. With levels of anti-aliasing 2 and 4, going from
        // the first to the second without expensive changes stores 2, so Current() still answers
        // 2; with them it stores -1 and answers 4.
        const int antiAliasing = InEffect(quality).antiAliasing;
        quality.current = index;
        quality.appliedAntiAliasing = applyExpensiveChanges ? -1 : antiAliasing;
        changed = true;
    });
    return changed;
}

}  // namespace Engine
