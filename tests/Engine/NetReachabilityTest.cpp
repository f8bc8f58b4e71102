/*
 * Checks that the reported reachability is the local area network by default, follows each
 * scripted value and returns to the default on reset.
 */
#include <gtest/gtest.h>

#include "Engine/Net/Network.h"

using Engine::Network;
using Engine::NetworkReachability;

TEST(NetworkReachability, LocalAreaNetworkUntilScripted) {
    Network::Reset();
    EXPECT_EQ(Network::Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Network::SetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::NotReachable);
    Network::SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    // Also keeps the scripted value from leaking into later tests of the process.
    Network::Reset();
    EXPECT_EQ(Network::Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}
