#pragma once
// Tracking events declared for the game logic: the shell neither raises nor
// handles them. The events of attribution, analytics and the install
// referrer live with their adapters.
#include <google/protobuf/message.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/SDKEvent.h"

namespace DadodeZOZ::Tracking {

// A protocol message the game logic wants sent as analytics.
class EventSendBi : public Core::SDKEvent {
public:
    explicit EventSendBi(std::shared_ptr<const google::protobuf::Message> biMessage)
        : biMessage(std::move(biMessage)) {}
    std::shared_ptr<const google::protobuf::Message> biMessage;
};

class EventAdjustIdUpdated : public Core::SDKEvent {
public:
    explicit EventAdjustIdUpdated(std::string adjustId) : adjustId(std::move(adjustId)) {}
    std::string adjustId;
};

class EventAdjustAttributionUpdated : public Core::SDKEvent {};

// A deep link opened the app. The constructor keeps the raw query
// parameters; how route, title and content are read from them is the game
// logic's to decide, so they start empty.
class DeepLinkEvent : public Core::SDKEvent {
public:
    using QueryParameters = std::vector<std::pair<std::string, std::string>>;
    explicit DeepLinkEvent(QueryParameters query) : rawData(std::move(query)) {}
    std::string route;
    std::string title;
    std::string content;
    QueryParameters rawData;
};

}  // namespace DadodeZOZ::Tracking
