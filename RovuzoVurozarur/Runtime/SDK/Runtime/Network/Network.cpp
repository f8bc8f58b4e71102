/*
 * Holds what the backend transport needs around the actual sending: configuration, common headers,
 * endpoint paths and the server clock. HandleRequest only adapts the error callback and passes the
 * request on to Send. SaveServerTime records the last server time, the local time it came at and
 * the offset between them, and the clock methods answer from these three. Headers and paths are
 * built on first use and then reused, so the SDK's environment must be filled before the headers
 * are first asked for.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Network.h"

#include <limits>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/Type.h"
#include "Engine/Loop/Time.h"
#include "Engine/Net/Network.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAccountStatus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/HeaderUtils.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/EnumMember.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/RequestRoute.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/ServerTimeHeader.h"

namespace DadodeZOZ::Network {

ENGINE_REGISTER_INTERFACE(IRemoteRequest, Core::IAutoResolvable);
ENGINE_REGISTER_INTERFACE(INetwork, IRemoteRequest);
ENGINE_REGISTER_ABSTRACT(Network, INetwork);

namespace {

namespace Log = RovuzoVurozarur::Log;
using Core::SDK;
using Core::Singleton;

constexpr std::int64_t MaxTrustedClockRunMs = 7'200'000;  // two hours

std::int64_t Now() { return Core::SDKUtil::TimeDate::CurrentTimeInMilliseconds(); }

// a + b, held at the int64 limits rather than overflowing.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum can overflow only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

// One cache serves the whole process; it is created at the first call and never destroyed, so it
// can still be used during shutdown.
Network::EndpointCache& Network::Endpoints() {
    static EndpointCache& cache = *new EndpointCache();  // leaked: ProcessState.h
    return cache;
}

// Without a configuration the URLs, the secret and the app id keep their initial values, and the
// update listener is added all the same.
Network::Network() {
    if (const auto configuration = Core::SDKConfiguration::Instance()) {
        _hostUrl = configuration->APIServerURL();
        _passportHostUrl = configuration->PassportServerURL();
        _secret = configuration->ServerSecret();
        _appId = configuration->AppId;
    }
    // The listener can outlive this object, so it carries the token from Alive() beside the raw
    // pointer and tests it before touching the object; once the token has expired, an update does
    // nothing.
    RovuzoVurozarur::Utility::Loop::AddUpdateListener(
        RovuzoVurozarur::Utility::Loop::Listener::FromCallable([alive = Alive(), this] {
            if (!alive.expired()) OnUpdate();
        }));
}

Network::~Network() = default;

bool Network::HasNetwork() { return Engine::Network::Reachability() != Engine::NetworkReachability::NotReachable; }

std::int64_t Network::GetServerTime() { return SaturatingAdd(Now(), _serverTimeOffset); }

// Holds the clock at the last sync when the device time cannot be believed. With a last sync at
// local time 10,000,000 ms, a clock at 9,000,000 or at 17,200,001 gives 10,000,000 plus the
// offset, while 17,200,000 is exactly two hours on and still counts as it is.
std::int64_t Network::GetValidateServerTime() {
    std::int64_t now = Now();
    std::int64_t run = 0;
    if (now < _lastSyncLocalTime) {
        Log::Error("时间往过去调了");
        now = _lastSyncLocalTime;
    } else if (_lastSyncLocalTime != 0 &&
               (__builtin_sub_overflow(now, _lastSyncLocalTime, &run) || run > MaxTrustedClockRunMs)) {
        // A difference too large for int64 ends here too. A local sync time of zero means no sync
        // yet and skips this check, as a present-day clock would otherwise fail it before the
        // first server time arrives.
        Log::Error("时间前调");
        now = _lastSyncLocalTime;
    }
    return SaturatingAdd(now, _serverTimeOffset);
}

std::int64_t Network::GetLastSyncServerTime() { return _lastSyncServerTime; }

bool Network::HasConnectServer() { return _lastSyncServerTime != 0; }

bool Network::IsRequestCapable(bool needAuthorize) {
    if (!needAuthorize) return HasNetwork();
    SDK& sdk = Singleton<SDK>::Instance();
    // The order matters: Resolve is reached only after CanResolve has found an account service,
    // and the login state is asked only when the network is reachable.
    return sdk.CanResolve<Core::IAccountStatus>() && HasNetwork() &&
           sdk.Resolve<Core::IAccountStatus>()->LoginStatus() == Core::LoginStatus::LOGIN;
}

void Network::HandleRequest(const google::protobuf::Message& send, const google::protobuf::Message& responseType,
                            MessageHandler onResponse, NamedErrorHandler onError, API::ServiceType serviceType) {
    // Stays empty when onError is empty. A wrapper made regardless would look like a valid handler
    // to Send and then call an empty function.
    CodedErrorHandler adapter;
    if (onError) {
        adapter = [onError = std::move(onError)](API::Error code, const std::string& message, MessagePtr response) {
            onError(API::EnumMember::Name(code), message, std::move(response));
        };
    }
    Send(send, responseType, std::move(onResponse), std::move(adapter), serviceType);
}

// One reading of the clock serves both the offset and the local sync time, so the stored values
// describe the same moment. The offset is worked out before any field is written; should that
// throw, the previous sync stays intact.
void Network::SaveServerTime(std::uint64_t serverTime) {
    const std::int64_t now = Now();
    const std::int64_t offset = ServerTimeHeader::OffsetFrom(serverTime, now);
    _lastSyncServerTime = static_cast<std::int64_t>(serverTime);
    _lastSyncLocalTime = now;
    _serverTimeOffset = offset;
}

// The list is a snapshot of the environment at the first call: a device id or app version set
// after that does not appear in it. The reference is good only as long as _requestHeaderInfo keeps
// the same list.
const Network::HeaderList& Network::GetCommonRequestHeaderInfo() {
    if (!_requestHeaderInfo) _requestHeaderInfo = std::make_unique<HeaderList>(BuildCommonHeaderInfo());
    return *_requestHeaderInfo;
}

Network::HeaderList Network::BuildCommonHeaderInfo() const {
    using Key = API::RequestHeaderKey;
    const Core::Environment& env = SDK::Env();
    // Has the form identifier/platform/version. Platform and version come from Device here,
    // whereas the x-platform and x-client-version headers take theirs from the environment.
    const std::string userAgent = Engine::Application::Identifier() + "/" +
                                  API::EnumMember::Name(Core::SDKUtil::Device::GetPlatform()) + "/" +
                                  Core::SDKUtil::Device::AppVersion();
    return {
        {HeaderUtils::ToHttpKey(Key::REQ_CONTENT_TYPE), "application/x-protobuf"},
        {HeaderUtils::ToHttpKey(Key::REQ_X_APP_ID), _appId},
        {HeaderUtils::ToHttpKey(Key::REQ_X_PLATFORM), API::EnumMember::Name(env.Platform())},
        {HeaderUtils::ToHttpKey(Key::REQ_X_CLIENT_VERSION), env.AppVersion()},
        {HeaderUtils::ToHttpKey(Key::REQ_USER_AGENT), userAgent},
        {HeaderUtils::ToHttpKey(Key::REQ_X_DEVICE_ID), env.DeviceId()},
    };
}

void Network::OnUpdate() {
    _elapsedTimeSinceLastHeartBeat += Engine::Time::DeltaTime();
    if (_elapsedTimeSinceLastHeartBeat > HEART_BEAT_INTERVAL) _elapsedTimeSinceLastHeartBeat = 0.0f;
}

// The lock is released while a missing path is worked out, so two threads may do the same work at
// once; try_emplace then keeps the entry that came first. The "/" of a failed extraction is cached
// like any other path, so later calls for that type do not try again.
std::string Network::GetApiEndpoint(const google::protobuf::Descriptor* requestType) {
    EndpointCache& cache = Endpoints();
    {
        std::lock_guard guard(cache.lock);
        if (const auto found = cache.paths.find(requestType); found != cache.paths.end()) return found->second;
    }
    std::string path = ExtractApiEndpointFromProtobuf(requestType);
    std::lock_guard guard(cache.lock);
    cache.paths.try_emplace(requestType, path);
    return path;
}

// A null type gives "/" silently, while a std::exception from the route lookup is logged with the
// type's name and gives "/" as well, so the caller gets a path in both cases.
std::string Network::ExtractApiEndpointFromProtobuf(const google::protobuf::Descriptor* requestType) {
    if (requestType == nullptr) return "/";
    try {
        return API::RequestRoute::Path(*requestType);
    } catch (const std::exception& error) {
        Log::Error("Error extracting API endpoint from " + requestType->name() + ": " + error.what());
        return "/";
    }
}

}  // namespace DadodeZOZ::Network
