#pragma once
// The daily count of completed rewarded ads and its four stages. The count,
// its end (the next midnight UTC) and the bits of the stages reached today
// live in the player record (StorageCommon), so they survive restarts; a
// stage's event is emitted once per day, when its bit is added.
//
// Main thread (the player record belongs to it).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"

namespace DadodeZOZ::Ad {

struct AdRewardStage {
    int threshold;  // completed rewarded ads today
    std::int32_t bit;
    const char* eventName;
};

inline constexpr std::array<AdRewardStage, 4> AdRewardStages{{
    {15, 0x1, "RV_DIDREWARD_STAGE_1"},
    {20, 0x10, "RV_DIDREWARD_STAGE_2"},
    {30, 0x100, "RV_DIDREWARD_STAGE_3"},
    {50, 0x1000, "RV_DIDREWARD_STAGE_4"},
}};

// Counts one completed rewarded ad at `now` (Unix seconds): a day whose end
// is before now starts anew, ending at `nextMidnight`. Answers the events of
// the stages reached by this one, in stage order, with their bits set.
std::vector<std::string> CountRewardWatch(Save::StorageCommon& common, std::int64_t now, std::int64_t nextMidnight);

}  // namespace DadodeZOZ::Ad
