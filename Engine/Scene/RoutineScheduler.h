#pragma once
// Runs the routines of every Behaviour: the first step inside the start call,
// later steps when the application resumes them after Update and at the end
// of the frame. Used by Behaviour and the frame loop. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Scene/Routine.h"
#include "Engine/Scene/RoutineHandle.h"

namespace Engine {
class Behaviour;
}

namespace Engine::Detail {

struct RoutineState {
    std::shared_ptr<RoutineFrame> Root;
    std::vector<std::shared_ptr<RoutineFrame>> Stack;  // Root first, innermost nested routine last
    Behaviour* Host = nullptr;                         // null once finished
    std::string MethodName;                            // empty when started from a routine object
    bool Stepping = false;
    bool StopRequested = false;
    bool Finished = false;
};

class RoutineScheduler {
public:
    static RoutineHandle Start(Behaviour& host, Routine routine, std::string methodName);
    static void Stop(Behaviour& host, const RoutineHandle& routine);
    static void StopByName(Behaviour& host, std::string_view methodName);
    static void StopByRoutine(Behaviour& host, const Routine& routine);
    static void StopAll(Behaviour& host);

    // Resumes the routines whose wait is over: every wait but the end of
    // frame after Update, end-of-frame waits at the end of the frame.
    static void ResumeAfterUpdate();
    static void ResumeAtEndOfFrame();

    static size_t RunningCount();
    // Drops every routine. Tests only.
    static void Reset();

    static bool IsRunning(const RoutineState& state) { return !state.Finished; }

private:
    static void Step(RoutineState& state);
    static void RequestStop(RoutineState& state);
    static void Finish(RoutineState& state);
    static void Resume(bool endOfFrame);
};

}  // namespace Engine::Detail
