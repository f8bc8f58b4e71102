/*
 * Turns the first SIGINT or SIGTERM into a quit request on the main thread and a second one into
 * an immediate end, from a detached thread that waits for both.
 */
#include "app/StopSignals.h"

#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"

namespace TileShell {

namespace {

const char* SignalName(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

}  // namespace

void QuitOnStopSignals() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The set is captured by value because the thread outlives this function's locals.
    std::thread([stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        Engine::Console::Info(std::string("tileshell: ") + SignalName(signal) + ", quitting");
        DadodeZOZ::Core::SDKUtil::MainThreadTask::Enqueue([] { Engine::Application::Quit(0); });
        sigwait(&stopSignals, &signal);
        Engine::Console::Error(std::string("tileshell: ") + SignalName(signal) + " again, ending at once");
        // Follows the shell convention for a death by signal: 130 for SIGINT, 143 for SIGTERM.
        // _Exit skips static destructors and atexit handlers.
        std::_Exit(128 + signal);
    }).detach();
}

}  // namespace TileShell
