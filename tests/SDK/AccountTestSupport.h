#pragma once
// Shared by the account tests: a process's worth of SDK against the emulated
// backend of a development host on loopback: the SDK configuration pointing
// the account service at it, the preferences store on a file of its own, the
// storage, network and account modules launched as the boot launches them,
// and the common record fully initialised. Frames are of 1/60 s, of no time
// while a request is on the wire (TestSupport::FrameLoop), so the waits of
// the automatic login are measured on the shell's clock.
//
// Restart() stands for a new process on the same device: everything in
// memory goes, the store is read again from its file, the host keeps its
// players.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Loop/Time.h"
#include "Engine/Net/Network.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateDriver.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Account.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/AccountModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AppleAPI.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/FacebookAPI.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/UrlBuilder.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Storage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"
#include "SDKTestSupport.h"
#include "Vendors/PlatformSignIn/SignInManager.h"
#include "Vendors/SocialLogin/SocialSdk.h"
#include "tests/Support/DevHostClient.h"
#include "tests/Support/ScratchDir.h"
#include "tests/tools/WireMessages.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/EmulatedBackend.h"

namespace AccountTesting {

namespace API = DadodeZOZ::API;
namespace Core = DadodeZOZ::Core;
namespace Save = DadodeZOZ::Save;
using Core::LoginStatus;
using DadodeZOZ::Account::Account;

inline const std::string Secret = "account-test-secret";
inline const std::string DeviceId = "device-1";
inline const std::string AppId = "app-1";
inline const std::string LoginPath = "/v1/account/login";

// What reached the callbacks of one call.
template <class TResponse>
struct Outcome {
    int successes = 0;
    int errors = 0;
    TResponse response;
    std::string errorNo;
    std::string errorMsg;

    int Calls() const { return successes + errors; }
};

// Counts the SDK's login-finish step.
class LoginFinishProbe : public Core::SDKModule {
public:
    Engine::Task<> DoInitializeOnUserLoginFinish(const Core::DependencyList&) override {
        ++Calls();
        return Engine::Task<>::Completed();
    }
    static int& Calls() {
        static int calls = 0;
        return calls;
    }
};

// Runs between the storage module's launch step and the account module's,
// so the account starts on a record as a test prepared it.
class RecordPreparer : public Core::SDKModule {
public:
    Engine::Task<> DoInitializeOnLaunch(const Core::DependencyList&) override {
        if (Prepare()) {
            Prepare()(*Core::Singleton<Core::SDK>::Instance().Resolve<Save::Storage>()->Get<Save::StorageCommon>());
        }
        return Engine::Task<>::Completed();
    }
    static std::function<void(Save::StorageCommon&)>& Prepare() {
        static std::function<void(Save::StorageCommon&)> prepare;
        return prepare;
    }
};

class AccountTest : public SDKTestSupport::SDKCoreTest {
protected:
    void SetUp() override {
        SDKCoreTest::SetUp();
        Engine::Console::SetEcho(false);
        backend.Install(host);
        DevHostTool::DevHostConfig config;
        config.secrets = {{"backend", Secret}, {"experiment", "experiment-secret"}};
        host.Start(config);
        client = std::make_unique<httplib::Client>("127.0.0.1", host.Port());
        std::filesystem::create_directories(folder / "resources");
        Configure();
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(PrefsFile());
        LoginFinishProbe::Calls() = 0;
        ResetStandIns();
    }

    void TearDown() override {
        EndProcess();
        host.Stop();
        Engine::Prefs::ResetForTests();
        Core::SDKConfiguration::ClearCache();
        DadodeZOZ::Network::UrlBuilder::ResetForTests();
        Core::SDKUtil::Device::ResetForTests();
        Engine::Network::Reset();
        Engine::Resources::ResetForTests();
        ResetStandIns();
        Engine::Console::SetEcho(true);
    }

    static void ResetStandIns() {
        Vendors::SocialLogin::SocialSdk::Shared().ResetForTests();
        Vendors::PlatformSignIn::SignInManager::SetPlatformSupportedForTests(std::nullopt);
        DadodeZOZ::Account::FacebookAPI::ResetForTests();
        DadodeZOZ::Account::AppleAPI::ResetForTests();
    }

    void Configure() {
        const nlohmann::json asset = {{"version", 0},
                                      {"AppId", AppId},
                                      {"Server_Secret_Release", Secret},
                                      {"Passport_Server_URL_Release", host.BaseUrl()},
                                      {"API_Server_URL_Release", host.BaseUrl()},
                                      {"Config_Server_URL_Release", host.BaseUrl()},
                                      {"Report_Server_URL_Release", host.BaseUrl()}};
        std::ofstream(folder / "resources" / "SDKConfiguration.json", std::ios::trunc) << asset.dump();
        Engine::Resources::SetRoot(folder / "resources");
        Core::SDKConfiguration::ClearCache();
        DadodeZOZ::Network::UrlBuilder::ResetForTests();
    }

    std::filesystem::path PrefsFile() const { return folder / "prefs.db"; }

    // The launch: storage, network and account modules (and the probe); the
    // common record as `prepare` leaves it, then fully initialised.
    std::shared_ptr<Account> Launch(const std::function<void(Save::StorageCommon&)>& prepare = {}) {
        RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
        Core::SDK::Install<Save::StorageModule>();
        Core::SDK::Install<DadodeZOZ::Network::NetworkModule>();
        Core::SDK::Install<LoginFinishProbe>();
        Core::Singleton<Core::SDK>::Instance();
        Core::SDK::Env().SetDeviceId(DeviceId);
        RecordPreparer::Prepare() = prepare;
        Core::SDK::Install<RecordPreparer>();
        Core::SDK::Install<DadodeZOZ::Account::AccountModule>();
        auto launch = Core::Singleton<Core::SDK>::Instance().OnGameLaunch();
        if (launch.IsFaulted()) std::rethrow_exception(launch.Exception());
        auto storage = Core::Singleton<Core::SDK>::Instance().Resolve<Save::Storage>();
        if (!storage->IsInitialized()) storage->InitializeStorage({}, true);
        return Installed();
    }

    static std::shared_ptr<Account> Installed() { return Core::Singleton<Core::SDK>::Instance().Resolve<Account>(); }
    static std::shared_ptr<Save::StorageCommon> Common() {
        return Core::Singleton<Core::SDK>::Instance().Resolve<Save::Storage>()->Get<Save::StorageCommon>();
    }

    // A new process on the same device and store file.
    void Restart() {
        EndProcess();
        Engine::Prefs::ResetForTests();
        SDKCoreTest::SetUp();
        ResetStandIns();
        Configure();
        Engine::Prefs::Open(PrefsFile());
    }

    template <class TResponse>
    static void Await(const std::shared_ptr<Outcome<TResponse>>& outcome, AccountTest& test) {
        EXPECT_TRUE(test.frames.Until("the call's answer", [&] { return outcome->Calls() > 0; }));
    }

    std::shared_ptr<Outcome<API::LoginResponse>> Login() {
        auto outcome = std::make_shared<Outcome<API::LoginResponse>>();
        Installed()->Login(
            [outcome](const API::LoginResponse& response) { ++outcome->successes, outcome->response = response; },
            [outcome](const std::string& no, const std::string& msg) {
                ++outcome->errors, outcome->errorNo = no, outcome->errorMsg = msg;
            });
        return outcome;
    }
    std::shared_ptr<Outcome<API::BindResponse>> Bind(const API::BindRequest* request) {
        auto outcome = std::make_shared<Outcome<API::BindResponse>>();
        Installed()->Bind(
            request,
            [outcome](const API::BindResponse& response) { ++outcome->successes, outcome->response = response; },
            [outcome](const std::string& no, const std::string& msg) {
                ++outcome->errors, outcome->errorNo = no, outcome->errorMsg = msg;
            });
        return outcome;
    }
    std::shared_ptr<Outcome<API::DeleteAccountResponse>> Delete(const API::DeleteAccountRequest* request) {
        auto outcome = std::make_shared<Outcome<API::DeleteAccountResponse>>();
        Installed()->DeleteAccount(
            request,
            [outcome](const API::DeleteAccountResponse& response) {
                ++outcome->successes, outcome->response = response;
            },
            [outcome](const std::string& no, const std::string& msg) {
                ++outcome->errors, outcome->errorNo = no, outcome->errorMsg = msg;
            });
        return outcome;
    }

    // Runs until the automatic login has answered and the status is LOGIN.
    std::shared_ptr<Account> LaunchLoggedIn() {
        auto account = Launch();
        EXPECT_TRUE(frames.Until("the automatic login and its finish step",
                                 [&] { return account->HasLogin() && LoginFinishProbe::Calls() == 1; }));
        return account;
    }

    nlohmann::json State() { return TestSupport::DevHostState(*client); }
    int Control(const nlohmann::json& command) { return TestSupport::DevHostControl(*client, command); }
    // A login of `identifier` from elsewhere (another device, or another
    // install), straight to the host.
    API::LoginResponse OutsideLogin(const std::string& identifier,
                                    API::Provider provider = API::Provider::PROVIDER_DEVICE) {
        API::LoginRequest request;
        request.set_app_id(AppId);
        request.set_provider(provider);
        request.set_identifier(identifier);
        const std::string encoded = request.SerializeAsString();
        const auto key = Save::KeyFromSecret(Secret);
        auto result = client->Post(LoginPath.c_str(), {{"x-device-id", "elsewhere"}},
                                   WireMessages::Seal(WireMessages::Bytes(encoded.begin(), encoded.end()), key),
                                   "application/x-protobuf");
        API::LoginResponse response;
        EXPECT_TRUE(result && result->status == 200 && result->get_header_value("x-err-code") == "0");
        if (!result) return response;
        const WireMessages::Bytes plain = WireMessages::Open(result->body, key);
        EXPECT_TRUE(response.ParseFromArray(plain.data(), static_cast<int>(plain.size())));
        return response;
    }

    // The host's players by id.
    std::map<std::int64_t, nlohmann::json> Players() {
        std::map<std::int64_t, nlohmann::json> players;
        const nlohmann::json state = State();
        for (const auto& player : state["accounts"]["players"])
            players[player["playerId"].get<std::int64_t>()] = player;
        return players;
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : Errors())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    TestSupport::ScratchDir scratch{"account-test"};
    const std::filesystem::path& folder = scratch.Path();
    DevHostTool::EmulatedBackend backend{std::map<std::string, std::string>{}};
    DevHostTool::DevHost host;  // after the backend: stops before it goes
    std::unique_ptr<httplib::Client> client;

private:
    // The account goes first, so its automatic login ends at its next wait
    // while frames still run; then the rest of the process.
    void EndProcess() {
        Core::SDK::ResetForTests();
        for (int i = 0; i < 3; ++i) Engine::Application::StepFrame(0.02f);
        SDKCoreTest::TearDown();
        RecordPreparer::Prepare() = nullptr;
        Engine::Time::SetTimeScale(1.0f);
    }
};

}  // namespace AccountTesting
