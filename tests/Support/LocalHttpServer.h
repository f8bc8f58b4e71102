#pragma once
// A cpp-httplib server on 127.0.0.1 at a free port, serving on its own
// thread, for tests and benchmarks that need a real HTTP peer. Register
// routes on Http, then Start; Start returns once the server accepts
// connections. Handlers run on the server's threads. Routes that stall call
// WaitForRelease; Stop (and the destructor) releases them first, so stopping
// never waits on a stalled handler.
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace TestSupport {

class LocalHttpServer {
public:
    LocalHttpServer() {
        // One request per connection: an idle kept-alive connection would hold stop() for seconds.
        Http.set_keep_alive_max_count(1);
    }
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Start() {
        _port = Http.bind_to_any_port("127.0.0.1");
        if (_port <= 0) throw std::runtime_error("no free loopback port for the test server");
        _thread = std::thread([this] { Http.listen_after_bind(); });
        // The socket already listens; a stop() before the accept loop runs would be lost and join() would hang.
        while (!Http.is_running()) std::this_thread::yield();
    }

    void Stop() {
        Release();
        if (!_thread.joinable()) return;
        Http.stop();
        _thread.join();
    }

    int Port() const { return _port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string Url(const std::string& path) const { return BaseUrl() + path; }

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

}  // namespace TestSupport
