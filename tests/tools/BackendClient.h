/*
 * Runs the emulated backend inside a local devhost and exchanges sealed protobuf messages with it
 * over HTTP. SetUp starts the host and connects the client; Call then serialises a request and
 * builds its headers, and Post compresses, seals, sends and unpacks the reply into an Answer.
 * Login is a ready-made Call for tests that need an account first. Both ends derive their key from
 * the same secret, so the two have to change together.
 */
#pragma once
// A devhost running the emulated backend, and a client that calls it the way
// the shell does: protobuf encoding, gzip from 128 bytes on when that is
// shorter, the cipher under the service's key, "Accept-Encoding: gzip" and the
// device id header; answers are read back the same way.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"
#include "tests/Support/DevHostClient.h"
#include "tests/tools/WireMessages.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/EmulatedBackend.h"

namespace BackendClient {

namespace API = DadodeZOZ::API;

inline const std::string BackendSecret = "backend-test-secret";
inline const std::string ExperimentSecret = "experiment-test-secret";
inline const std::string DeviceId = "device-1";

// A status of 0 means that no reply arrived. The message stays empty unless the reply was a 200
// with a body, so error replies are judged by their code and text.
template <class TResponse>
struct Answer {
    int status = 0;
    std::string errCode;  // "x-err-code"
    std::string errMsg;   // "x-err-msg"
    std::optional<TResponse> message;

    // The code is compared as text: a reply without the header yields an empty string and does not
    // count as success.
    bool Ok() const { return status == 200 && errCode == "0" && message.has_value(); }
};

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        _backend.Install(_host);
        DevHostTool::DevHostConfig config;
        config.secrets = {{"backend", BackendSecret}, {"experiment", ExperimentSecret}};
        _host.Start(config);
        // The port is known only after Start, so the client cannot be made earlier.
        _client = std::make_unique<httplib::Client>("127.0.0.1", _host.Port());
        // Bodies have to arrive untouched, since Post opens the cipher before it unpacks the gzip.
        _client->set_decompress(false);
    }

    // Posts `request` to `path`; `token` adds "Authorization: Bearer <token>".
    template <class TResponse, class TRequest>
    Answer<TResponse> Call(const std::string& path, const TRequest& request, std::optional<std::string> token = {},
                           const std::string& deviceId = DeviceId) {
        httplib::Headers headers{{"x-device-id", deviceId}, {"Accept-Encoding", "gzip"}};
        if (token) headers.emplace("Authorization", "Bearer " + *token);
        const std::string encoded = request.SerializeAsString();
        return Post<TResponse>(path, WireMessages::Bytes(encoded.begin(), encoded.end()), headers);
    }

    // Takes raw bytes, so a test can also send a body that is not a valid message. Body and
    // headers are copies because both may be changed here.
    template <class TResponse>
    Answer<TResponse> Post(const std::string& path, WireMessages::Bytes body, httplib::Headers headers) {
        // Compression comes before sealing, as encrypted bytes hardly shrink. A body of 127 bytes
        // goes out as it is; one of 128 that would pack to 140 does too, and without the gzip
        // header.
        if (body.size() >= 128) {
            WireMessages::Bytes packed = WireMessages::Gzip(body);
            if (packed.size() < body.size()) {
                body = std::move(packed);
                headers.emplace("x-content-encoding", "gzip");
            }
        }
        auto result =
            _client->Post(path.c_str(), headers, WireMessages::Seal(body, _backendKey), "application/x-protobuf");
        Answer<TResponse> answer;
        if (!result) {
            ADD_FAILURE() << path << ": no answer";
            return answer;
        }
        answer.status = result->status;
        answer.errCode = result->get_header_value("x-err-code");
        answer.errMsg = result->get_header_value("x-err-msg");
        // Status and error headers are already filled in, so a refused call still tells the test
        // why.
        if (answer.status != 200 || result->body.empty()) return answer;
        // Undoes the sender's steps in reverse: first the cipher, then gzip if the header names
        // it.
        WireMessages::Bytes plain = WireMessages::Open(result->body, _backendKey);
        if (result->get_header_value("x-content-encoding") == "gzip") plain = WireMessages::Gunzip(plain);
        TResponse message;
        EXPECT_TRUE(message.ParseFromArray(plain.data(), static_cast<int>(plain.size()))) << path;
        answer.message = std::move(message);
        return answer;
    }

    API::LoginResponse Login(const std::string& identifier, API::Provider provider = API::Provider::PROVIDER_DEVICE,
                             const std::string& deviceId = DeviceId) {
        API::LoginRequest request;
        request.set_app_id("tiles");
        request.set_provider(provider);
        request.set_identifier(identifier);
        const auto answer = Call<API::LoginResponse>("/v1/account/login", request, std::nullopt, deviceId);
        EXPECT_TRUE(answer.Ok()) << answer.errCode << " " << answer.errMsg;
        // A failed login has already been recorded as a test failure; the empty response lets the
        // test run on without reading a missing value.
        return answer.message.value_or(API::LoginResponse());
    }

    nlohmann::json State() { return TestSupport::DevHostState(*_client); }

    int Control(const nlohmann::json& command) { return TestSupport::DevHostControl(*_client, command); }

    const WireMessages::Bytes _backendKey = DadodeZOZ::Save::KeyFromSecret(BackendSecret);
    DevHostTool::EmulatedBackend _backend{{{"coins_small", "0.99"}, {"coins_large", "4.99"}}};
    DevHostTool::DevHost _host;  // after the backend: stops before it goes
    std::unique_ptr<httplib::Client> _client;
};

}  // namespace BackendClient
