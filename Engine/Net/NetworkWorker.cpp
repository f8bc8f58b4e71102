/*
 * Runs HTTP transfers on one background thread around a libcurl multi handle. Start and Cancel
 * queue commands under the mutex and wake the thread; Run takes the queue, adds or removes
 * handles, lets curl move data, then finishes completed transfers and posts their delivery. Run's
 * active map owns the transfers curl is working on.
 */
#include "Engine/Net/NetworkWorker.h"

#include <cstdlib>
#include <unordered_map>

#include "Engine/Core/Exception.h"
#include "Engine/Net/Transfer.h"

namespace Engine {

NetworkWorker& NetworkWorker::Instance() {
    static NetworkWorker* worker = [] {
        auto* created = new NetworkWorker();
        std::atexit([] { Instance().Shutdown(); });
        return created;
    }();
    return *worker;
}

NetworkWorker::NetworkWorker() {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw Exception("Cannot initialise libcurl.");
    _multi = curl_multi_init();
    if (!_multi) throw Exception("Cannot create the HTTP transfer driver.");
    // Started last, since Run uses _multi at once.
    _thread = std::thread([this] { Run(); });
}

void NetworkWorker::Start(std::shared_ptr<Transfer> transfer) { Post({std::move(transfer), false}); }
void NetworkWorker::Cancel(std::shared_ptr<Transfer> transfer) { Post({std::move(transfer), true}); }

void NetworkWorker::Post(Command command) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        _commands.push_back(std::move(command));
    }
    // A wakeup sent while Run is not polling makes its next poll return at once, so the command
    // does not wait out the timeout.
    curl_multi_wakeup(_multi);
}

void NetworkWorker::Shutdown() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _commands.clear();
    }
    curl_multi_wakeup(_multi);
    if (_thread.joinable()) _thread.join();
}

void NetworkWorker::Run() {
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> active;
    std::vector<Command> commands;
    for (;;) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) break;
            commands.swap(_commands);
        }
        for (Command& command : commands) {
            CURL* handle = command.Target->Handle();
            if (command.Cancel) {
                // command.Target still owns the transfer, so erasing the map entry cannot free the
                // handle before it is removed from curl.
                if (active.erase(handle) > 0) curl_multi_remove_handle(_multi, handle);
            } else if (!command.Target->Stopped()) {
                if (curl_multi_add_handle(_multi, handle) == CURLM_OK)
                    active.emplace(handle, std::move(command.Target));
                else if (command.Target->Finish(CURLE_FAILED_INIT))
                    command.Target->PostDelivery();
            }
        }
        commands.clear();

        int running = 0;
        curl_multi_perform(_multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Removing the handle invalidates message, so the handle and the result are copied out
            // first.
            CURL* handle = message->easy_handle;
            CURLcode code = message->data.result;
            curl_multi_remove_handle(_multi, handle);
            auto found = active.find(handle);
            if (found == active.end()) continue;
            std::shared_ptr<Transfer> transfer = std::move(found->second);
            active.erase(found);
            // Finish returns false when Stop came first; Stop posts its own delivery, so none is
            // posted here.
            if (transfer->Finish(code)) transfer->PostDelivery();
        }
        curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
    }
    // Destroying a transfer cleans up its handle, which must leave the multi handle before that.
    for (auto& [handle, transfer] : active) curl_multi_remove_handle(_multi, handle);
}

}  // namespace Engine
