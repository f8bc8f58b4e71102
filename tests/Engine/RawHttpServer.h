#pragma once
// A bare HTTP/1.1 server on 127.0.0.1 at a free port, for faults a server
// library would not commit: it reads each request whole (headers and a
// Content-Length body) and answers with whatever raw bytes the script
// gives, or closes the connection without answering. Connections are kept
// alive, each served on a thread of its own; the script is called there,
// and the record of requests is shared with the test under a lock.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class RawHttpServer {
public:
    // The raw answer to the request with this index (from 0, across
    // connections), or none to close the connection unanswered.
    using Script = std::function<std::optional<std::string>(int index, const std::string& request)>;

    explicit RawHttpServer(Script script) : _script(std::move(script)) {
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(_listener, 8) != 0 ||
            ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Run(); });
    }

    ~RawHttpServer() {
        _stopping = true;
        _thread.join();
        ::close(_listener);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    int Connections() const { return _connections.load(); }
    // The connection (numbered from 1 in the order accepted) a request came on.
    int ConnectionOf(int index) const {
        std::lock_guard lock(_mutex);
        return _connectionOf.at(static_cast<std::size_t>(index));
    }

    // Every request read whole so far, in order.
    std::vector<std::string> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }

private:
    // Waits for the descriptor to become readable; false once stopping.
    bool Readable(int fd) const {
        pollfd watched{fd, POLLIN, 0};
        while (!_stopping) {
            if (::poll(&watched, 1, 20) > 0) return true;
        }
        return false;
    }

    void Run() {
        std::vector<std::thread> connections;
        while (Readable(_listener)) {
            const int connection = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            const int number = ++_connections;
            connections.emplace_back([this, connection, number] {
                Serve(connection, number);
                ::close(connection);
            });
        }
        for (auto& connection : connections) connection.join();
    }

    void Serve(int connection, int number) {
        std::string buffer;
        for (;;) {
            std::size_t headerEnd;
            while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos)
                if (!Receive(connection, buffer)) return;
            std::size_t bodyBytes = 0;
            if (const auto at = Lowered(buffer.substr(0, headerEnd)).find("\r\ncontent-length:");
                at != std::string::npos)
                bodyBytes = std::strtoul(buffer.c_str() + at + 17, nullptr, 10);
            const std::size_t total = headerEnd + 4 + bodyBytes;
            while (buffer.size() < total)
                if (!Receive(connection, buffer)) return;
            const std::string request = buffer.substr(0, total);
            buffer.erase(0, total);
            int index;
            {
                std::lock_guard lock(_mutex);
                index = static_cast<int>(_requests.size());
                _requests.push_back(request);
                _connectionOf.push_back(number);
            }
            const std::optional<std::string> answer = _script(index, request);
            if (!answer) return;
            for (std::size_t sent = 0; sent < answer->size();) {
                const ssize_t written = ::send(connection, answer->data() + sent, answer->size() - sent, MSG_NOSIGNAL);
                if (written <= 0) return;
                sent += static_cast<std::size_t>(written);
            }
        }
    }

    bool Receive(int connection, std::string& buffer) const {
        if (!Readable(connection)) return false;
        char chunk[4096];
        const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    static std::string Lowered(std::string text) {
        for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return text;
    }

    Script _script;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _connections{0};
    mutable std::mutex _mutex;
    std::vector<std::string> _requests;
    std::vector<int> _connectionOf;
    std::thread _thread;
};
