#pragma once
// IThirdPartyConfigProvider: the outside-service configuration as the SDK's
// services read it, one record per ThirdParty kind (ThirdPartyConfigInfos.h).
// The SDK registry creates and registers the provider when it is created;
// the ads, tracking and the SDK configuration's fallback read from it.
//
// Thread safety: the records never change once loaded; reads may come from
// any thread.
#include <memory>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigInfos.h"

namespace DadodeZOZ::Core {

class IThirdPartyConfigProvider : public IAutoResolvable {
public:
    // The record of that kind; null when the configuration has none.
    virtual std::shared_ptr<const IThirdPartyConfigInfo> GetConfigInfo(ThirdParty thirdParty) const = 0;

    // The record viewed as the class the caller names for the kind; null when
    // there is none or it is of another class.
    template <class T>
    std::shared_ptr<const T> GetConfigInfo(ThirdParty thirdParty) const {
        return std::dynamic_pointer_cast<const T>(GetConfigInfo(thirdParty));
    }
};

}  // namespace DadodeZOZ::Core
