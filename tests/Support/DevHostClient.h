#pragma once
// The development host's two test-only endpoints, as the tests call them:
// "GET /__state" (what the host holds: accounts, events, payments, …) and
// "POST /__control" (faults and scripts).
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

namespace TestSupport {

// The host's state; a failed assertion and null when it does not answer 200.
inline nlohmann::json DevHostState(httplib::Client& client) {
    auto result = client.Get("/__state");
    EXPECT_TRUE(result && result->status == 200);
    return result ? nlohmann::json::parse(result->body) : nlohmann::json();
}

// The status of a control command; -1 when the host does not answer.
inline int DevHostControl(httplib::Client& client, const nlohmann::json& command) {
    auto result = client.Post("/__control", command.dump(), "application/json");
    return result ? result->status : -1;
}

}  // namespace TestSupport
