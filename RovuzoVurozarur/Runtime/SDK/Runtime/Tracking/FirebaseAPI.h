#pragma once
// FirebaseAPI: the adapter to the analytics family: after a successful
// dependency check it subscribes the messaging token and messages, turns on
// crash reporting (console exceptions included) and logs analytics events.
//
// Event parameters keep their order; none is skipped, an empty text is sent
// as "E", 64-bit integers as integers, doubles and floats as doubles, and
// other kinds (32-bit integers, booleans) are left out.
//
// Threading: Initialize and the operations belong to the main thread. Tokens
// and messages arrive on the SDK's thread: their events are raised on the
// main thread, the token is stored and put into the environment there, and
// the game logic's handlers run on the delivering thread.
#include <atomic>
#include <mutex>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/IFirebaseAPI.h"

namespace DadodeZOZ::Tracking {

class FirebaseAPI : public IFirebaseAPI, public std::enable_shared_from_this<FirebaseAPI> {
public:
    static constexpr const char* TokenKey = "ReceivedFirebaseInstanceId";

    explicit FirebaseAPI(Vendors::AnalyticsFamily::FamilySdk& sdk) : _sdk(sdk) {}
    ~FirebaseAPI() override;

    bool IsInitialized() const override { return _initialized; }
    void Initialize(std::function<void(bool success, const std::string& reason)> onInitializedFinish) override;
    void SetUserId(const std::string& userId) override;
    void SetCustomKeyValue(const std::string& key, const std::string& value) override;
    void SetOnTokenReceivedHandler(std::function<void(const std::string& token)> onTokenReceived) override;
    void SetOnMessageReceivedHandler(std::function<void(const FirebaseMessage& message)> onFireBaseMessage) override;
    void TrackEvent(const std::string& eventId, const std::string& info) override;
    void TrackEvent(const std::string& eventName, const TrackingParams& param) override;
    void LogException(const std::exception& exception) override;

    // The last messaging token; any thread.
    std::string ReceivedFirebaseInstanceId() const;

private:
    void OnDependencies(Vendors::AnalyticsFamily::DependencyStatus status,
                        const std::function<void(bool, const std::string&)>& onInitializedFinish);
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const FirebaseMessage& message);

    Vendors::AnalyticsFamily::FamilySdk& _sdk;
    std::atomic<bool> _initialized = false;
    mutable std::mutex _lock;  // the token and the handlers
    std::string _receivedFirebaseInstanceId;
    std::function<void(const std::string&)> _tokenReceivedHandler;
    std::function<void(const FirebaseMessage&)> _fireBaseMessageHandler;
    int _consoleCallback = -1;
};

}  // namespace DadodeZOZ::Tracking
