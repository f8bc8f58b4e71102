#pragma once
// Ends a request's connection without an answer, the way a host that
// vanishes mid-request looks to the client. The HTTP server does not hand
// its sockets to handlers, so the socket is found by its two endpoints.
//
// Thread safety: may be called from any thread.
#include <httplib.h>

namespace DevHostTool {

// Shuts the request's socket down both ways; false when it was not found.
bool DropConnection(const httplib::Request& request);

// Shuts down every connection accepted on the local port, so that a stopping
// server does not wait for idle keep-alive connections to time out.
void DropAllConnections(int localPort);

}  // namespace DevHostTool
