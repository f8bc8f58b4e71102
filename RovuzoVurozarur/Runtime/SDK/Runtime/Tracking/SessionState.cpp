/*
 * Decides at each check whether a new session begins, queues "session_start" if so, and then saves
 * the times and the id to the preferences. The BITracking passed in is held by reference and must
 * outlive this object.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/SessionState.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BITracking.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/EventId.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingClock.h"

namespace DadodeZOZ::Tracking {

namespace Log = RovuzoVurozarur::Log;

SessionState::SessionState(BITracking& biTracking) : _sessionId(NewEventId()), _biTracking(biTracking) {}

void SessionState::UpdateSessionState() {
    const std::int64_t now = TrackingNowMs();
    // Both limits are strict, and the second looks at the previous check. With checks every 30 s
    // from a start at 0, the one at 21,630,000 still sees 21,600,000 and passes; the one at
    // 21,660,000 starts a new session.
    if (now - lastTickTime > SESSION_INTERVAL || lastTickTime - sessionStartTime > MAX_SESSION_LENGTH) {
        _biTracking.SendEvent(_biTracking.CreateEventEnvelope("session_start", nullptr), false);
        sessionStartTime = now;
    }
    lastTickTime = now;
    Save();
}

void SessionState::Save() {
    try {
        const nlohmann::json state = {
            {"sessionStartTime", sessionStartTime}, {"lastTickTime", lastTickTime}, {"SessionId", _sessionId}};
        Engine::Prefs::SetString(SESSION_STATE_KEY, state.dump());
    } catch (const std::exception& error) {
        Log::Error(std::string(error.what()));
    }
}

}  // namespace DadodeZOZ::Tracking
