/*
 * Cuts TCP connections by searching the process's own descriptors. Both entry points pass a test
 * on the local and peer endpoints to ShutDownSockets, which walks /proc/self/fd and shuts down the
 * IPv4 sockets that pass. The descriptors stay open, so their owner still closes them.
 */
#include "tools/devhost/ConnectionDrop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>
#include <filesystem>

namespace DevHostTool {
namespace {

bool SameEndpoint(const sockaddr_in& address, const std::string& ip, int port) {
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr) return false;
    // The port is in network byte order and is converted before the comparison; the address is
    // compared as dotted text, the form inet_ntop writes.
    return ntohs(address.sin_port) == port && ip == text;
}

// Shuts down the connected IPv4 sockets of this process that `matches`
// selects by their local and peer endpoints; answers how many.
template <typename Match>
int ShutDownSockets(Match matches) {
    int count = 0;
    std::error_code error;
    // The error_code overload does not throw when the directory cannot be opened; the loop is then
    // empty and the count 0.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        int fd = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc{}) continue;
        sockaddr_in local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // Fails for descriptors that are not sockets, such as open files; the family check then
        // leaves out IPv6 and Unix sockets, whose addresses are no sockaddr_in.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || local.sin_family != AF_INET) {
            continue;
        }
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;  // not connected
        // Uses shutdown, not close: closing here would free the number for reuse while the server
        // still holds it.
        if (matches(local, peer) && ::shutdown(fd, SHUT_RDWR) == 0) ++count;
    }
    return count;
}

}  // namespace

bool DropConnection(const httplib::Request& request) {
    return ShutDownSockets([&](const sockaddr_in& local, const sockaddr_in& peer) {
               // The local endpoint is shared by the server's connections, so the peer's is needed
               // to pick one. A client socket in the same process has the two swapped and does not
               // match.
               return SameEndpoint(local, request.local_addr, request.local_port) &&
                      SameEndpoint(peer, request.remote_addr, request.remote_port);
           }) > 0;
}

// The listening socket has no peer and is passed over, so this ends connections but does not stop
// new ones.
void DropAllConnections(int localPort) {
    ShutDownSockets([&](const sockaddr_in& local, const sockaddr_in&) { return ntohs(local.sin_port) == localPort; });
}

}  // namespace DevHostTool
