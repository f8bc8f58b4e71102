/*
 * Holds one process-wide atomic reachability value that starts as a local area network, so threads
 * can read and set it without a lock.
 */
#include "Engine/Net/Network.h"

#include <atomic>

namespace Engine {
namespace {

std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaLocalAreaNetwork};

}  // namespace

NetworkReachability Network::Reachability() { return reachability.load(); }
void Network::SetReachability(NetworkReachability value) { reachability.store(value); }
void Network::Reset() { reachability.store(NetworkReachability::ReachableViaLocalAreaNetwork); }

}  // namespace Engine
