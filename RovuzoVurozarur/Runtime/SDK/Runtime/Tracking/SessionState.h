#pragma once
// SessionState: the session id of the analytics batches and the
// "session_start" event.
//
// The id is drawn once per process and never changes. A check (every 30 s of
// frame time, run by BITracking) starts a session when more than 30 min
// passed since the previous check, or when the previous check lay more than
// 6 h after the session's start; the first check of a process always starts
// one. Each check stores the state as JSON under "session_state" (nothing
// reads it back).
//
// Main thread.
#include <cstdint>
#include <string>

namespace DadodeZOZ::Tracking {

class BITracking;

class SessionState {
public:
    static constexpr const char* SESSION_STATE_KEY = "session_state";
    static constexpr std::int64_t SESSION_INTERVAL = 1800000;
    static constexpr std::int64_t MAX_SESSION_LENGTH = 21600000;

    explicit SessionState(BITracking& biTracking);

    void UpdateSessionState();
    void Save();

    const std::string& SessionId() const { return _sessionId; }
    std::int64_t SessionStartTime() const { return sessionStartTime; }
    std::int64_t LastTickTime() const { return lastTickTime; }

private:
    std::int64_t sessionStartTime = 0;
    std::int64_t lastTickTime = 0;
    std::string _sessionId;
    BITracking& _biTracking;
};

}  // namespace DadodeZOZ::Tracking
