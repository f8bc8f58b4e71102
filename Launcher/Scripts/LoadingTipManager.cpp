/*
 * Loads the loading tips once into process-wide state and hands them out in rotation. The first
 * call of Tips runs Load, which parses the resource, passes each record to Add and reports gaps in
 * the ids. GetNextTip then looks up the stored position in the ordered map and moves it on. Both
 * work on the one TipState, so the rotation is shared by all callers.
 */
#include "Launcher/Scripts/LoadingTipManager.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "Engine/Console/Console.h"
#include "Engine/Resources/Resources.h"

namespace Launcher {
namespace {

constexpr const char* Prefix = "[LoadingTipManager] ";

struct TipState {
    std::map<int, std::string> tips;
    bool loaded = false;
    // The lowest id the next tip may have; it need not exist in the map.
    int nextId = 1;
};

TipState& State() {
    static TipState& state = *new TipState();  // leaked: ProcessState.h
    return state;
}

void Warn(const std::string& text) { Engine::Console::Warning(Prefix + text); }

void Add(std::map<int, std::string>& tips, const nlohmann::json& record) {
    const auto id = record.is_object() ? record.find("Id") : record.end();
    const auto key = record.is_object() ? record.find("Key") : record.end();
    // The order matters: the type is tested before get, and the range before the cast to int
    // below. An unsigned value too large for long long turns negative in get and fails the test
    // against 0.
    const bool valid = record.is_object() && id != record.end() && id->is_number_integer() &&
                       id->get<long long>() > 0 && id->get<long long>() <= INT32_MAX && key != record.end() &&
                       key->is_string() && !key->get<std::string>().empty();
    if (!valid) {
        Warn("Ignored invalid record.");
        return;
    }
    const int tipId = static_cast<int>(id->get<long long>());
    if (!tips.emplace(tipId, key->get<std::string>()).second) Warn("Duplicate Id ignored: " + std::to_string(tipId));
}

// With ids 2 and 5 it reports 1, 3 and 4. With ids 1 and 1000 it names 2 to 21, then stops at 22
// and counts 1000 - 22 = 978 more.
void WarnMissingIds(const std::map<int, std::string>& tips) {
    if (!tips.contains(1)) Warn("Id 1 is missing; the next available Id will be used.");
    int warned = 0;
    long long unwarned = 0, expected = 1;
    for (const auto& [id, key] : tips) {  // the gaps lie between neighbouring ids
        for (long long missing = expected; missing < id; ++missing) {
            if (warned == LoadingTipManager::MaxMissingIdWarnings) {
                unwarned += id - missing;
                break;
            }
            Warn("Missing Id: " + std::to_string(missing));
            ++warned;
        }
        // Widened before adding, since an id of INT32_MAX plus one would overflow an int.
        expected = static_cast<long long>(id) + 1;
    }
    if (unwarned > 0) Warn("... and " + std::to_string(unwarned) + " more missing Ids.");
}

void Load(TipState& state) {
    state.loaded = true;  // first: a failed load is not tried again
    std::shared_ptr<Engine::TextAsset> asset = Engine::Resources::LoadText(LoadingTipManager::ConfigPath);
    if (!asset) {
        Warn("Config not found: Resources/LoadingConfig/LoadingTip.json");
        return;
    }
    nlohmann::json items;
    try {
        // The array becomes the member of an object; an empty text leaves no value after the
        // colon, so it ends in the parse error below.
        nlohmann::json wrapped = nlohmann::json::parse("{\"Items\":" + asset->Text() + "}");
        items = wrapped["Items"];
    } catch (const nlohmann::json::exception& e) {
        Warn(std::string("Config parse failed: ") + e.what());
        return;
    }
    if (!items.is_array() || items.empty()) {
        Warn("Config contains no records.");
        return;
    }
    for (const nlohmann::json& record : items) Add(state.tips, record);
    WarnMissingIds(state.tips);
}

}  // namespace

const std::map<int, std::string>& LoadingTipManager::Tips() {
    TipState& state = State();
    if (!state.loaded) Load(state);
    return state.tips;
}

LoadingTip LoadingTipManager::GetNextTip() {
    // Comes before the position is read, as this call may trigger the load.
    const auto& tips = Tips();
    if (tips.empty()) return {};
    TipState& state = State();
    // The first tip at or after the position, else the first of all: the same
    // turn as trying each id up to the largest, without walking the gaps.
    auto it = tips.lower_bound(state.nextId);
    if (it == tips.end()) it = tips.begin();
    // Restarting at 1 after the largest id also avoids adding one to INT32_MAX. With ids 1 and 3,
    // the position goes 1, 2, 1 while tips 1 and 3 are returned.
    state.nextId = it->first == tips.rbegin()->first ? 1 : it->first + 1;
    return {it->first, it->second};
}

void LoadingTipManager::ResetForTests() { State() = TipState(); }

}  // namespace Launcher
