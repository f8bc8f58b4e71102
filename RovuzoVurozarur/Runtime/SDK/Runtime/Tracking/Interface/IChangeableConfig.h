#pragma once
// IChangeableConfig: the remote configuration as the game logic sees it:
// overridable values, the player's A/B group id and the per-country
// purchase-probability thresholds.
#include <future>
#include <optional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/RuvudiAc25Config.h"

namespace DadodeZOZ::Tracking {

class IChangeableConfig : public Core::IAutoResolvable {
public:
    // None when either is empty; else the remote text of `key`, or `value`
    // when the remote one is empty.
    virtual std::optional<std::string> AddChangeableConfig(const std::string& key, const std::string& value) = 0;
    virtual std::string GetGroups() = 0;
    virtual void SetGroupId(const std::string& groupId) = 0;
    virtual RuvudiAc25Config GetRuvudiAc25Config() = 0;
    // Ready once the fetch and, after a successful one, the activation and
    // the reading of the new values are done (on the SDK's worker thread).
    virtual std::shared_future<void> FetchDataAsync(bool fetchImmediately) = 0;
};

}  // namespace DadodeZOZ::Tracking
