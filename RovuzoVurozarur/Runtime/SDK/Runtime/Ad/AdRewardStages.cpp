/*
 * Adds one completed rewarded ad to the player record, restarting an expired day first, and
 * collects the events of the stages newly reached.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdRewardStages.h"

namespace DadodeZOZ::Ad {

std::vector<std::string> CountRewardWatch(Save::StorageCommon& common, std::int64_t now, std::int64_t nextMidnight) {
    // A reset time equal to now still belongs to the old day.
    if (common.AdCountResetTime() < now) {
        common.SetAdCountResetTime(nextMidnight);
        common.SetAdCountStageState(0);
        common.SetAdRewardWatchedCount(0);
    }
    const std::int32_t count = common.AdRewardWatchedCount() + 1;
    common.SetAdRewardWatchedCount(count);
    std::vector<std::string> reached;
    for (const AdRewardStage& stage : AdRewardStages) {
        // Thresholds ascend, so the first one missed ends the scan. At count 20 with bits 0x1,
        // stage 1 is skipped and stage 2 makes them 0x11.
        if (count < stage.threshold) break;
        if (common.AdCountStageState() & stage.bit) continue;
        reached.emplace_back(stage.eventName);
        common.SetAdCountStageState(common.AdCountStageState() | stage.bit);
    }
    return reached;
}

}  // namespace DadodeZOZ::Ad
