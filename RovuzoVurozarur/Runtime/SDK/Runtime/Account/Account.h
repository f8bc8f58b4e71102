#pragma once
// Account: the player's session with the backend's account service, served
// as Account, IAccount and IAccountStatus.
//
// Start: the stored tokens and the last login response are read
// (CredentialStore.h); the status is LOGIN_LOCKING with an access token,
// TOKEN_EXPIRED with only a refresh token, LOGOUT otherwise. The four login
// providers are set up, then the automatic login starts: it waits for the
// common record (100 ms polls) and the network (1 s polls), logs in, and
// after a failure waits min(0.1 s * 2^(retry+1), 10 s) of scaled frame time
// (0.2, 0.4, ... 6.4 s, then 10 s for ever) before it tries again. Its first
// success runs the SDK's login-finish step, once per process, and ends it.
//
// A login response sets the tokens, stores them with the response, and moves
// the status to LOGIN; the common record takes the player id (a new id
// clears its extensions). A login error moves the status to LOGOUT. Logins
// may overlap (the automatic one and the game logic's): the newest one sent
// that has answered decides, so an answer of an older login that arrives
// after a newer one's changes neither the tokens nor the status, while its
// callbacks still run (without EventUserLoginSuccess, since nothing was
// applied). Bind never changes the status; a bind that switches player takes
// the new tokens, which also outdates the logins still in flight. A
// successful deletion logs out locally and keeps the player record.
//
// Token errors (EventSDkError, through AccountModule): 16 clears the access
// token (LOGIN becomes TOKEN_EXPIRED), 17 logs out and raises
// EventAccountLoginOtherDevice. Both are ignored while the automatic login
// has not yet succeeded, and when the rejected request carried a token other
// than the current one (a later login already replaced it). Neither starts
// a login: the game logic reacts to the status or the event.
//
// Lifetime: created through Create (the automatic login holds it weakly);
// destroying it ends the automatic login at its next wait.
//
// Main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Tasks/CancellationTokenSource.h"
#include "Engine/Tasks/CompletionSource.h"
#include "Engine/Tasks/Task.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/AccountType.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Interface/IAccount.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AccountProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"

namespace DadodeZOZ::Account {

class Account : public IAccount, public std::enable_shared_from_this<Account> {
public:
    // Constructs the account and starts the automatic login, whose first pass
    // runs inside this call up to its first wait.
    static std::shared_ptr<Account> Create();
    ~Account() override;
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;

    std::string Token() const override { return _token.value_or(""); }
    Core::LoginStatus LoginStatus() const override { return _loginStatus; }
    bool HasLogin() const override { return _loginStatus == Core::LoginStatus::LOGIN; }

    void Login(OnSuccess<API::LoginResponse> onSuccess, OnError onError) override;
    void Bind(const API::BindRequest* request, OnSuccess<API::BindResponse> onSuccess, OnError onError) override;
    void DeleteAccount(const API::DeleteAccountRequest* request, OnSuccess<API::DeleteAccountResponse> onSuccess,
                       OnError onError) override;

    // A token error raised by the transport.
    void HandleSDKError(const Core::EventSDkError& error);

    // The last login response of this process, or the stored one.
    const std::optional<API::LoginResponse>& LoginResult() const { return _loginResult; }
    const std::optional<std::string>& RefreshToken() const { return _refreshToken; }
    bool IsAutoLoginInProgress() const { return _isAutoLoginInProgress; }
    // The provider registered under `type`, or null.
    AccountProvider* Provider(AccountType type) const;

    // The wait after the failure that follows `retry` earlier ones, in whole
    // milliseconds: min(0.1 * 2^(retry+1), 10) seconds in single precision.
    static int BackoffMilliseconds(int retry);

private:
    Account();

    void SetUpProviders();
    static Engine::Task<> AutoLoginLoop(std::weak_ptr<Account> weak, Engine::CancellationToken stop);

    API::LoginRequest BuildLoginRequest(const std::shared_ptr<Save::StorageCommon>& common) const;
    API::Provider ChooseProvider(const Save::StorageCommon& common) const;
    bool Supports(AccountType type) const;
    void LoginThroughProvider(AccountProvider& provider, OnSuccess<API::LoginResponse> onSuccess, OnError onError);
    void SendLoginRequest(API::LoginRequest request, OnSuccess<API::LoginResponse> onSuccess, OnError onError);
    void OnLoginResponse(std::uint64_t sequence, const API::LoginResponse& response,
                         const OnSuccess<API::LoginResponse>& onSuccess);
    void OnLoginError(std::uint64_t sequence, const std::string& errorNo, const std::string& errorMsg,
                      const OnError& onError);
    void ApplyLogin(const API::LoginResponse& response);
    void SendBindRequest(const API::BindRequest& request, OnSuccess<API::BindResponse> onSuccess, OnError onError);
    void OnBindResponse(const API::BindResponse& response, const OnSuccess<API::BindResponse>& onSuccess);
    void OnDeleteResponse(const API::DeleteAccountResponse& response);
    void ExpireAccessToken();
    void ExpireRefreshToken();

    std::optional<std::string> _token;
    std::optional<std::string> _refreshToken;
    Core::LoginStatus _loginStatus = Core::LoginStatus::LOGOUT;
    std::optional<API::LoginResponse> _loginResult;
    bool _isAutoLoginInProgress = false;
    std::map<AccountType, std::unique_ptr<AccountProvider>> _accountProviders;

    // Logins sent, and the newest one that has answered.
    std::uint64_t _loginsSent = 0;
    std::uint64_t _newestAnsweredLogin = 0;
    // Ends the automatic login when the account goes.
    Engine::CancellationTokenSource _stopAutoLogin;
    std::optional<Engine::CompletionSource<bool>> _autoLoginAnswer;
};

}  // namespace DadodeZOZ::Account
