/*
 * Checks how the transport turns the x-server-time header into a running server clock and which
 * values it turns down. The fixture puts FakeClock in place of the device clock, so the loop moves
 * time by assigning g_clockMs. Each case takes its answer at one reading, then reads the clocks
 * back 500 ms later.
 */
#include <gtest/gtest.h>

#include <limits>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"
#include "TransportTestSupport.h"

using namespace TransportTesting;
namespace TimeDate = DadodeZOZ::Core::SDKUtil::TimeDate;

namespace {

std::int64_t g_clockMs = 0;
std::chrono::system_clock::time_point FakeClock() {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(g_clockMs));
}

class TransportServerTime : public TransportTest {
protected:
    void SetUp() override {
        TransportTest::SetUp();
        TimeDate::SetNowForTests(&FakeClock);
    }
    void TearDown() override {
        TimeDate::SetNowForTests(nullptr);
        TransportTest::TearDown();
    }
};

constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();

// Each header arrives on an answer without a body; the device clock reads
// `clock` then, and half a second later when the clock is read back.
TEST_F(TransportServerTime, AServerTimeOutsideTheClocksRangeIsRefusedAndTheClockNeverOverflows) {
    ScriptedServer server;
    struct Case {
        std::int64_t clock;
        std::string header;
        std::int64_t lastSync;    // 0: refused or ignored
        std::int64_t serverTime;  // half a second later
        std::int64_t validated;
        bool logged;
    };
    // 1700000000123 reads back as 1700000000623, while the largest int64 stays at Max because
    // adding 500 would overflow. 2^63 and 2^64 - 1 are refused with a log; 2^64 and -5 are ignored
    // without one. After either, the server time is the device clock, 1'000'500.
    const std::vector<Case> cases = {
        {1'000'000, "1700000000123", 1700000000123, 1700000000623, 1700000000623, false},
        {1'000'000, "9223372036854775807", Max, Max, Max, false},
        {1'000'000, "9223372036854775808", 0, 1'000'500, 1'000'500, true},
        {1'000'000, "18446744073709551615", 0, 1'000'500, 1'000'500, true},
        {-1'000, "9223372036854775807", 0, -500, 0, true},  // a clock before 1970 distrusted as set back
        {1'000'000, "18446744073709551616", 0, 1'000'500, 1'000'500, false},
        {1'000'000, "-5", 0, 1'000'500, 1'000'500, false},
    };
    for (const Case& c : cases) {
        // Configure builds a new transport, so an expected last sync of 0 cannot be hidden by the
        // time an earlier case synced.
        Configure(server.BaseUrl());
        console.Clear();
        g_clockMs = c.clock;
        server.Script({{"x-err-code", "0"}, {"x-server-time", c.header}}, {});
        auto outcome = Send<API::LoginRequest, API::LoginResponse>(API::LoginRequest());
        Await(outcome);
        EXPECT_EQ(outcome->responses, 1) << c.header << ": " << outcome->message;
        EXPECT_EQ(network->GetLastSyncServerTime(), c.lastSync) << c.header;
        EXPECT_EQ(console.Contains("out of range", Engine::LogType::Error), c.logged) << c.header;
        g_clockMs = c.clock + 500;
        EXPECT_EQ(network->GetServerTime(), c.serverTime) << c.header;
        EXPECT_EQ(network->GetValidateServerTime(), c.validated) << c.header;
    }
}

}  // namespace
