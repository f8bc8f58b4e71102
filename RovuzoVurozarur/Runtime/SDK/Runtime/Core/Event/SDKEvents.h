#pragma once
// The SDK's shared events: plain records whose class is the subscription key
// of the EventBus. Events of a single area (purchases, tracking, attribution,
// push messages) live with that area.
#include <cstdint>
#include <exception>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKErrorCode.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/SDKEvent.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Report/ServiceGm.h"

namespace DadodeZOZ::Core {

// The backend rejected the token (NetworkTokenExpireError) or the refresh
// token (NetworkRefreshTokenExpireError); raised by the transport, handled by
// the account. `accessToken` is the token the rejected request was sent with
// (empty when it carried none): by the time the answer arrives a later login
// may have replaced it, and a rejection of a replaced token says nothing
// about the current session.
class EventSDkError : public SDKEvent {
public:
    explicit EventSDkError(SDKErrorCode code, std::string message = "", std::string accessToken = "")
        : errorCode(code), errorMsg(std::move(message)), accessToken(std::move(accessToken)) {}
    SDKErrorCode errorCode;
    std::string errorMsg;
    std::string accessToken;
};

// A backend request failed with an exception; `protocol` is the request's
// type name. Tracking records it as an error event.
class EventExceptionTriggered : public SDKEvent {
public:
    explicit EventExceptionTriggered(std::exception_ptr error, int depth = 0, std::string protocol = "")
        : exception(std::move(error)), depth(depth), protocol(std::move(protocol)) {}
    std::exception_ptr exception;
    int depth;
    std::string protocol;
};

class EventUserLoginRequestStart : public SDKEvent {};
class EventUserLoginRequestSuccess : public SDKEvent {};

class EventUserLoginRequestFailure : public SDKEvent {
public:
    EventUserLoginRequestFailure(std::string errorNum, std::string errorMsg)
        : errorNum(std::move(errorNum)), errorMsg(std::move(errorMsg)) {}
    std::string errorNum;
    std::string errorMsg;
};

// After the request-success event of a successful login.
class EventUserLoginSuccess : public SDKEvent {};
// The refresh token was rejected: the player logged in elsewhere.
class EventAccountLoginOtherDevice : public SDKEvent {};
// Every storage section is initialised.
class EventStorageFullInitialized : public SDKEvent {};

// A paid ad impression; raised on the main thread by the ad provider.
class EventAdRevenue : public SDKEvent {
public:
    EventAdRevenue(double revenue, std::string currency, std::string countryCode, std::string networkName,
                   std::string adUnitIdentifier, std::string placement, std::string adFormat)
        : revenue(revenue),
          currency(std::move(currency)),
          countryCode(std::move(countryCode)),
          networkName(std::move(networkName)),
          adUnitIdentifier(std::move(adUnitIdentifier)),
          placement(std::move(placement)),
          adFormat(std::move(adFormat)) {}
    double revenue;
    std::string currency;
    std::string countryCode;
    std::string networkName;
    std::string adUnitIdentifier;
    std::string placement;
    std::string adFormat;
};

// An outside tracking event by name (the rewarded-ad watch counts).
class EventThirdPartyTracking : public SDKEvent {
public:
    explicit EventThirdPartyTracking(std::string eventType) : EventType(std::move(eventType)) {}
    std::string EventType;
};

// An analytics event built by the game logic, for tracking to send.
class EventCommonBiTracking : public SDKEvent {
public:
    explicit EventCommonBiTracking(API::GameEventItem message) : message(std::move(message)) {}
    API::GameEventItem message;
};

// The local and the server profile disagree; raised by the game logic.
class EventProfileConflict : public SDKEvent {
public:
    struct ProfileInfo {
        std::string localProfile;
        std::string serverProfile;
        std::uint64_t serverVersion = 0;
        std::uint64_t remoteAck = 0;
        std::uint64_t remoteSync = 0;
        std::uint64_t localVersion = 0;
        std::int64_t localTime = 0;
        std::int64_t serverTime = 0;
    };

    EventProfileConflict(std::string localProfile, std::string serverProfile, std::uint64_t serverProfileVersion,
                         std::uint64_t remoteAck, std::uint64_t remoteSync, std::uint64_t localVersion,
                         std::int64_t localTime, std::int64_t serverTime)
        : profile{std::move(localProfile),
                  std::move(serverProfile),
                  serverProfileVersion,
                  remoteAck,
                  remoteSync,
                  localVersion,
                  localTime,
                  serverTime} {}
    ProfileInfo profile;
};

class EventProfileReplaced : public SDKEvent {};

class EventProfileResolved : public SDKEvent {
public:
    explicit EventProfileResolved(bool userServer) : userServer(userServer) {}
    bool userServer;
};

class EventProfileUploadSuccess : public SDKEvent {};
class EventProfileCreateStart : public SDKEvent {};
class EventProfileCreateSuccess : public SDKEvent {};
class EventProfileCreateFailure : public SDKEvent {};
class EventProfileGetStart : public SDKEvent {};
class EventProfileGetSuccess : public SDKEvent {};
class EventFacebookAccessTokenPop : public SDKEvent {};

class EventProfileGetFailure : public SDKEvent {
public:
    EventProfileGetFailure(std::string errorNum, std::string errorMsg)
        : errorNum(std::move(errorNum)), errorMsg(std::move(errorMsg)) {}
    std::string errorNum;
    std::string errorMsg;
};

// Not an SDKEvent: a plain event of the social login.
class EventSocialLoginTracking : public IEvent {
public:
    explicit EventSocialLoginTracking(std::string eventName) : eventName(std::move(eventName)) {}
    std::string eventName;
};

}  // namespace DadodeZOZ::Core
