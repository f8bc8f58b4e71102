#pragma once
// Network: the front of the backend transport, behind INetwork and
// IRemoteRequest. It holds what the SDK configuration said at construction,
// keeps the server clock learnt from responses, decides whether a request
// may be made, turns error codes into names for HandleRequest callers, and
// finds a request's path in the backend schema. The wire exchange itself is
// WebRequestNetwork's.
//
// Server time: every response that decodes and carries "x-server-time"
// updates the offset between the server and the device clock.
// GetServerTime is the device clock plus that offset; GetValidateServerTime
// refuses to follow a device clock that went back, or that ran more than two
// hours past the last server time (it logs "时间往过去调了" or "时间前调"
// and answers from the last synchronised moment instead). Both are held at
// the int64 limits rather than overflowing.
//
// Request paths come from the schema's HTTP rules (RequestRoute), once per
// message type for the process, in a cache shared by every instance; a type
// whose path cannot be found is sent to "/" (with a Log::Error line) and is
// not examined again.
//
// Threading: main thread, except GetApiEndpoint, which any thread may call
// (the cache is locked; the schema walk runs outside the lock).
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Interface/INetwork.h"

namespace DadodeZOZ::Network {

class Network : public INetwork {
public:
    using HeaderList = std::vector<std::pair<std::string, std::string>>;

    static constexpr float HEART_BEAT_INTERVAL = 60.0f;

    // Reads the SDK configuration (none reads as all empty) and registers
    // the per-frame listener.
    Network();
    ~Network() override;
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    bool HasNetwork() override;
    std::int64_t GetServerTime() override;
    std::int64_t GetValidateServerTime() override;
    std::int64_t GetLastSyncServerTime() override;
    bool HasConnectServer() override;
    bool IsRequestCapable(bool needAuthorize) override;

    using INetwork::HandleRequest;
    using INetwork::Send;
    // Send, with the error code handed on as its member name.
    void HandleRequest(const google::protobuf::Message& send, const google::protobuf::Message& responseType,
                       MessageHandler onResponse, NamedErrorHandler onError, API::ServiceType serviceType) override;

    // Records a server time (Unix ms) read from a response. A time past the
    // int64 clock, or one whose offset from the device clock would overflow,
    // throws Engine::ArgumentOutOfRangeException and changes nothing.
    void SaveServerTime(std::uint64_t serverTime);

    // "Content-Type", "x-app-id", "x-platform", "x-client-version",
    // "User-Agent", "x-device-id", in this order: built on the first call
    // and then kept unchanged, so later changes of the environment (a device
    // id set afterwards) do not reach later requests.
    const HeaderList& GetCommonRequestHeaderInfo();

    // A handler for messages of type T pushed by the server, by T's name;
    // a second one for the same name is ignored. No channel delivers pushed
    // messages yet, so handlers are kept and not called.
    template <class T>
    void OnPush(std::function<void(const T&)> callback) {
        pushCallbacks.try_emplace(T::descriptor()->name(),
                                  [callback = std::move(callback)](const google::protobuf::Message& message) {
                                      callback(static_cast<const T&>(message));
                                  });
    }

    // The request path of a message type, "/" when the schema gives none.
    static std::string GetApiEndpoint(const google::protobuf::Descriptor* requestType);
    template <class TSend>
    static std::string GetApiEndpoint() {
        return GetApiEndpoint(TSend::descriptor());
    }

    const std::string& HostUrl() const { return _hostUrl; }
    const std::string& PassportHostUrl() const { return _passportHostUrl; }
    // The UTF-8 bytes of the server secret, the key material of the bodies.
    const std::string& Secret() const { return _secret; }
    // The value of "x-app-id".
    const std::string& AppId() const { return _appId; }

    // Seconds one exchange may take, the whole of it.
    int APIServerTimeout = 15;

protected:
    // Every frame: the heartbeat clock (no request is made on it).
    virtual void OnUpdate();

    // Expires when this transport goes: routines and listeners that outlive
    // it check it before they touch it.
    std::weak_ptr<void> Alive() const { return _alive; }

    std::map<std::string, std::function<void(const google::protobuf::Message&)>> pushCallbacks;

private:
    static std::string ExtractApiEndpointFromProtobuf(const google::protobuf::Descriptor* requestType);
    HeaderList BuildCommonHeaderInfo() const;

    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    std::unique_ptr<HeaderList> _requestHeaderInfo;
    std::int64_t _lastSyncServerTime = 0;
    std::int64_t _lastSyncLocalTime = 0;
    std::int64_t _serverTimeOffset = 0;
    float _elapsedTimeSinceLastHeartBeat = 0.0f;

    // Endpoints by request type, shared by every Network and any thread.
    struct EndpointCache {
        std::mutex lock;
        std::unordered_map<const google::protobuf::Descriptor*, std::string> paths;
    };
    static EndpointCache& Endpoints();

    std::string _hostUrl;
    std::string _passportHostUrl;
    std::string _secret;
    std::string _appId;
};

}  // namespace DadodeZOZ::Network
