// The main of every test program: the engine's real-time clock is held
// before any test runs, so every wait of the code under test (the outside
// SDKs' answers, interval timers) passes with the frames a test steps.
#include <gtest/gtest.h>

#include "Engine/Loop/RealTime.h"

int main(int argc, char** argv) {
    Engine::RealTime::Hold();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
