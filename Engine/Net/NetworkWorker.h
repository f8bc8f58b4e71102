#pragma once
// The engine's network thread: one libcurl multi handle driving every
// started transfer. Internal to Engine/Net.
//
// Start and Cancel may be called from any thread; they queue a command and
// wake the thread. A finished transfer is removed from the multi handle and
// its outcome posted to the main thread (Transfer::PostDelivery). The thread
// starts with the first transfer and is stopped and joined when the process
// exits; the object itself is never destroyed, so late calls stay safe.
#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

class Transfer;

class NetworkWorker {
public:
    static NetworkWorker& Instance();

    void Start(std::shared_ptr<Transfer> transfer);
    void Cancel(std::shared_ptr<Transfer> transfer);

private:
    struct Command {
        std::shared_ptr<Engine::Transfer> Target;
        bool Cancel;
    };

    NetworkWorker();
    void Post(Command command);
    void Run();
    void Shutdown();

    CURLM* _multi;
    std::mutex _mutex;
    std::vector<Command> _commands;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace Engine
