#pragma once
// Shared by the transport tests: a fresh SDK core and frame loop, the SDK
// configuration pointing every service type at a backend on loopback, and
// two such backends:
// - a development host whose wire handlers record what the transport sent
//   (deciphered by the host's own wire layer) and answer as a test says;
// - a scripted server answering raw headers and bytes, for answers the
//   development host never gives (odd outcome headers, foreign keys, bombs).
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Net/Network.h"
#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAccountStatus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/UrlBuilder.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/WebRequestNetwork.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"
#include "SDKTestSupport.h"
#include "tests/Support/LocalHttpServer.h"
#include "tests/Support/ScratchDir.h"
#include "tools/devhost/DevHost.h"

namespace TransportTesting {

namespace API = DadodeZOZ::API;
using Bytes = std::vector<std::uint8_t>;

inline const std::string Secret = "transport-test-secret";
inline const std::string DeviceId = "device-1";
inline const std::string AppId = "app-1";
inline constexpr auto Passport = API::ServiceType::SERVICE_TYPE_PASSPORT;

// An account as the transport reads it (registered with the engine's types
// in TransportWireTest.cpp).
class StubAccount : public DadodeZOZ::Core::IAccountStatus {
public:
    std::string Token() const override { return token; }
    DadodeZOZ::Core::LoginStatus LoginStatus() const override { return status; }
    bool HasLogin() const override { return status == DadodeZOZ::Core::LoginStatus::LOGIN; }

    std::string token;
    DadodeZOZ::Core::LoginStatus status = DadodeZOZ::Core::LoginStatus::LOGIN;
};

// What reached one caller: every callback, in order.
template <class TReceive>
struct Outcome {
    int responses = 0;
    int errors = 0;
    API::Error code = API::Error::OK;
    std::string errorName;  // HandleRequest only
    std::string message;
    std::shared_ptr<TReceive> response;

    int Calls() const { return responses + errors; }
};

// One request as the development host's wire layer opened it.
struct Received {
    std::string path;
    httplib::Headers headers;
    Bytes body;

    std::optional<std::string> Header(const std::string& name) const {
        const auto found = headers.find(name);
        if (found == headers.end()) return std::nullopt;
        return found->second;
    }
};

// A server that answers every POST with the scripted status, headers and body.
class ScriptedServer {
public:
    ScriptedServer() {
        _server.Http.Post(".*", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard guard(_lock);
            response.status = _status;
            for (const auto& [name, value] : _headers) response.set_header(name, value);
            response.set_content(std::string(_body.begin(), _body.end()), "application/octet-stream");
        });
        _server.Start();
    }
    std::string BaseUrl() const { return _server.BaseUrl(); }

    // What every later POST is answered with.
    void Script(std::vector<std::pair<std::string, std::string>> headers, Bytes body, int status = 200) {
        std::lock_guard guard(_lock);
        _headers = std::move(headers), _body = std::move(body), _status = status;
    }

private:
    std::mutex _lock;
    int _status = 200;
    std::vector<std::pair<std::string, std::string>> _headers;
    Bytes _body;
    TestSupport::LocalHttpServer _server;
};

class TransportTest : public SDKTestSupport::SDKCoreTest {
protected:
    void SetUp() override {
        SDKCoreTest::SetUp();
        Engine::Console::SetEcho(false);
        Engine::Resources::SetRoot(_resources);

        for (const char* path : {"/v1/account/login", "/v1/account/bind", "/v1/gm/events"}) {
            host.AddWireHandler("backend", path, [this](const DevHostTool::WireRequest& request) {
                std::lock_guard guard(_lock);
                _received.push_back({request.path, {request.headers.begin(), request.headers.end()}, request.body});
                return _answer(request);
            });
        }
        DevHostTool::DevHostConfig config;
        config.secrets = {{"backend", Secret}};
        host.Start(config);
        Configure(host.BaseUrl());
    }

    void TearDown() override {
        SDKCoreTest::TearDown();
        network.reset();
        host.Stop();
        DadodeZOZ::Network::UrlBuilder::ResetForTests();
        DadodeZOZ::Core::SDKConfiguration::ClearCache();
        DadodeZOZ::Core::SDKUtil::Device::ResetForTests();
        Engine::Network::Reset();
        Engine::Resources::ResetForTests();
        Engine::Console::SetEcho(true);
    }

    // Points every service type at `baseUrl` (and the secret at `secret`),
    // then creates the registry and the transport.
    void Configure(const std::string& baseUrl, const std::string& appId = AppId) {
        const nlohmann::json asset = {{"version", 0},
                                      {"AppId", appId},
                                      {"Server_Secret_Release", Secret},
                                      {"Passport_Server_URL_Release", baseUrl},
                                      {"API_Server_URL_Release", baseUrl},
                                      {"Config_Server_URL_Release", baseUrl},
                                      {"Report_Server_URL_Release", baseUrl}};
        std::ofstream(_resources / "SDKConfiguration.json", std::ios::trunc) << asset.dump();
        Engine::Resources::SetRoot(_resources);
        DadodeZOZ::Core::SDKConfiguration::ClearCache();
        DadodeZOZ::Network::UrlBuilder::ResetForTests();
        DadodeZOZ::Core::Singleton<DadodeZOZ::Core::SDK>::Instance();
        DadodeZOZ::Core::SDK::Env().SetDeviceId(DeviceId);
        network = std::make_shared<DadodeZOZ::Network::WebRequestNetwork>();
    }

    std::shared_ptr<StubAccount> InstallAccount(std::string token) {
        auto account = std::make_shared<StubAccount>();
        account->token = std::move(token);
        DadodeZOZ::Core::Singleton<DadodeZOZ::Core::SDK>::Instance().InstallDependency(
            std::static_pointer_cast<DadodeZOZ::Core::IAccountStatus>(account));
        return account;
    }

    template <class TSend, class TReceive>
    std::shared_ptr<Outcome<TReceive>> Send(const TSend& request) {
        auto outcome = std::make_shared<Outcome<TReceive>>();
        network->Send<TSend, TReceive>(
            request,
            [outcome](std::shared_ptr<TReceive> response) { ++outcome->responses, outcome->response = response; },
            [outcome](API::Error code, const std::string& message, std::shared_ptr<TReceive> response) {
                ++outcome->errors, outcome->code = code, outcome->message = message, outcome->response = response;
            },
            Passport);
        return outcome;
    }

    template <class TSend, class TReceive>
    std::shared_ptr<Outcome<TReceive>> HandleRequest(const TSend& request) {
        auto outcome = std::make_shared<Outcome<TReceive>>();
        network->HandleRequest<TSend, TReceive>(
            request,
            [outcome](std::shared_ptr<TReceive> response) { ++outcome->responses, outcome->response = response; },
            [outcome](const std::string& name, const std::string& message, std::shared_ptr<TReceive> response) {
                ++outcome->errors, outcome->errorName = name, outcome->message = message, outcome->response = response;
            },
            Passport);
        return outcome;
    }

    template <class TReceive>
    void Await(const std::shared_ptr<Outcome<TReceive>>& outcome) {
        EXPECT_TRUE(frames.Until("the request's callback", [&] { return outcome->Calls() > 0; }));
    }

    std::vector<Received> Requests() {
        std::lock_guard guard(_lock);
        return _received;
    }

    // A body enciphered the backend's way, under `secret`.
    static Bytes Seal(const Bytes& plain, const std::string& secret = Secret) {
        return DadodeZOZ::Save::AesGcmCipher::Encrypt(plain, DadodeZOZ::Save::KeyFromSecret(secret));
    }
    template <class TMessage>
    static Bytes Encoding(const TMessage& message) {
        const std::string encoded = message.SerializeAsString();
        return Bytes(encoded.begin(), encoded.end());
    }

    // How the host's handlers answer from now on; a success without a
    // message unless a test says otherwise.
    void AnswerWith(std::function<DevHostTool::WireAnswer(const DevHostTool::WireRequest&)> answer) {
        std::lock_guard guard(_lock);
        _answer = std::move(answer);
    }

    DevHostTool::DevHost host;
    std::shared_ptr<DadodeZOZ::Network::WebRequestNetwork> network;
    Engine::Console::Capture console;

private:
    std::mutex _lock;
    std::vector<Received> _received;
    std::function<DevHostTool::WireAnswer(const DevHostTool::WireRequest&)> _answer = [](const auto&) {
        return DevHostTool::WireAnswer{};
    };
    TestSupport::ScratchDir _scratch{"transport-test"};
    std::filesystem::path _resources = _scratch.Path();
};

}  // namespace TransportTesting
