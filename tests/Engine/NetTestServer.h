#pragma once
// A cpp-httplib server on 127.0.0.1 at a free port for the web request
// tests. Register routes on Http, then Start. Routes that stall wait for
// Release, which the destructor also calls so the server can stop.
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class NetTestServer {
public:
    ~NetTestServer() {
        Release();
        Http.stop();
        if (_thread.joinable()) _thread.join();
    }

    void Start() {
        Http.set_keep_alive_max_count(1);  // idle kept-alive connections would hold stop() for seconds
        _port = Http.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { Http.listen_after_bind(); });
        // stop() before the accept loop runs would be lost and join() would hang.
        while (!Http.is_running()) std::this_thread::yield();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    // Blocks a handler until the test releases it.
    void WaitForRelease() {
        std::unique_lock lock(_mutex);
        _released.wait(lock, [this] { return _isReleased; });
    }

    void Release() {
        {
            std::lock_guard lock(_mutex);
            _isReleased = true;
        }
        _released.notify_all();
    }

    httplib::Server Http;

private:
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _released;
    bool _isReleased = false;
};
