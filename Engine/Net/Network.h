#pragma once
// The device's internet reachability, as the platform reports it. This
// machine has no radio to ask, so the answer is scripted: a local area
// network unless a test or the application sets another.
//
// Thread safe: any thread may read or set it.

namespace Engine {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

class Network {
public:
    static NetworkReachability Reachability();
    static void SetReachability(NetworkReachability reachability);

    // Back to a local area network. Tests only.
    static void Reset();
};

}  // namespace Engine
