/*
 * Keeps one player's session: it restores stored tokens, logs in by itself until an attempt
 * succeeds, and serves login, bind and account deletion requests. Both login paths, the direct one
 * and the one through a sign-in provider, end in SendLoginRequest, which numbers the attempt; the
 * answer then reaches OnLoginResponse or OnLoginError, where the number decides whether it may
 * still change the session. Tokens live both in memory and in the credential store, and methods
 * that change them update the two together. Asynchronous callbacks hold the account weakly and
 * must lock it before touching its state or its providers.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Account.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "Engine/Core/Type.h"
#include "Engine/Net/Network.h"
#include "Engine/Tasks/Delay.h"
#include "Engine/Tasks/Forget.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/CredentialStore.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AppleAccountProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AppleGameCenterAccountProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/FacebookAccountProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/GooglePlayGameServiceAccountProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/AdvertisingIdHelper.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Interface/IRemoteRequest.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IUserProfile.h"

namespace DadodeZOZ::Account {

ENGINE_REGISTER_INTERFACE(IAccount, Core::IAccountStatus);
ENGINE_REGISTER_CLASS(Account, IAccount);

namespace {

namespace Log = RovuzoVurozarur::Log;
using Core::LoginStatus;
using Core::SDK;
using Core::Singleton;
using Save::StorageCommon;

// Login, bind and delete requests are all addressed to this one service.
constexpr auto Passport = API::ServiceType::SERVICE_TYPE_PASSPORT;

// An absent text and an empty one count as the same thing throughout, so callers need a single
// test.
bool IsEmpty(const Save::NullableText& text) { return !text || text->empty(); }

// Null covers two cases, no storage service and no record registered in it yet. Callers look the
// record up again on each use instead of keeping it, since it can appear later.
std::shared_ptr<StorageCommon> RegisteredCommon() {
    SDK& sdk = Singleton<SDK>::Instance();
    if (!sdk.CanResolve<Save::IStorage>()) return nullptr;
    return sdk.Resolve<Save::IStorage>()->Get<StorageCommon>();
}

// Does nothing when no user profile service is registered, so callers need no check of their own.
void ForceSave() {
    SDK& sdk = Singleton<SDK>::Instance();
    if (sdk.CanResolve<Core::IUserProfile>()) sdk.Resolve<Core::IUserProfile>()->ForceSaveToDisk();
}

// Resolves without asking CanResolve first, so the network service has to be registered before a
// request is sent.
std::shared_ptr<Network::IRemoteRequest> Remote() {
    return Singleton<SDK>::Instance().Resolve<Network::IRemoteRequest>();
}

// Yields an empty id, not a failure, when there is no configuration.
std::string AppId() {
    const auto configuration = Core::SDKConfiguration::Instance();
    return configuration ? configuration->AppId : std::string();
}

// The account type of a protocol provider; Facebook for every other value.
AccountType AccountTypeOf(API::Provider provider) {
    switch (provider) {
        case API::Provider::PROVIDER_APPLE: return AccountType::Apple;
        case API::Provider::PROVIDER_GOOGLE: return AccountType::GooglePlayGameService;
        default: return AccountType::Facebook;
    }
}

// The record's identity facts, each only when not empty; an entry already
// present is overwritten.
void PutVars(API::LoginRequest& request, const StorageCommon& common) {
    // This refers to the map inside the request, so the assignments below edit the message
    // directly.
    auto& vars = *request.mutable_vars();
    // The table holds pointers to the record's own fields, not copies, so it is valid only while
    // the record is alive and unchanged.
    const std::pair<const char*, const Save::NullableText*> entries[] = {
        {"Idfa", &common.Idfa()},
        {"Idfv", &common.Idfv()},
        {"Gaid", &common.Gaid()},
        {"FirebaseInstanceId", &common.FirebaseInstanceId()},
    };
    for (const auto& [name, value] : entries) {
        // The first star follows the table's pointer, the second unwraps the optional; the
        // emptiness test before it makes that second step valid.
        if (!IsEmpty(*value)) vars[name] = **value;
    }
}

// The device id saved in the record wins over the one the environment reports, which keeps a
// player's identity stable if the two differ. A null record is accepted and takes the fallback.
void SetIdentifier(API::LoginRequest& request, const std::shared_ptr<StorageCommon>& common) {
    if (common && !IsEmpty(common->DeviceId())) {
        request.set_identifier(*common->DeviceId());
    } else {
        request.set_identifier(SDK::Env().DeviceId());
    }
}

}  // namespace

// The loop is started here and not in the constructor because it needs a weak pointer to the
// account, and weak_from_this, which the login path uses, is empty until a shared_ptr owns the
// object.
std::shared_ptr<Account> Account::Create() {
    std::shared_ptr<Account> account(new Account());
    Engine::Forget(AutoLoginLoop(account, account->_stopAutoLogin.Token()));
    return account;
}

// Nothing is sent from here: the starting status comes only from which tokens were stored. An
// unreadable login response is logged and left unset, and does not affect that status.
Account::Account() {
    _token = CredentialStore::ReadText(CredentialStore::TokenKey);
    _refreshToken = CredentialStore::ReadText(CredentialStore::RefreshTokenKey);
    try {
        if (auto bytes = CredentialStore::ReadLoginResponse()) {
            // Parsing goes into a local first, so a message that fails halfway never reaches the
            // member.
            API::LoginResponse response;
            if (!response.ParseFromString(*bytes)) throw std::runtime_error("not a LoginResponse");
            _loginResult = std::move(response);
        }
    } catch (const std::exception&) {
        Log::Error("Failed to deserialize login response");
    }
    // The access token is tested first, so it decides when both are present. A stored empty string
    // counts as missing: an empty access token with refresh token "r1" gives TOKEN_EXPIRED.
    if (!IsEmpty(_token)) {
        _loginStatus = LoginStatus::LOGIN_LOCKING;
    } else if (!IsEmpty(_refreshToken)) {
        _loginStatus = LoginStatus::TOKEN_EXPIRED;
    } else {
        _loginStatus = LoginStatus::LOGOUT;
    }
    SetUpProviders();
}

// The automatic login can be suspended in two places, and each needs its own wake-up: the
// cancelled token ends a delay, and cancelling the answer ends a wait for a login. Without the
// second, the loop could stay suspended, because login callbacks return early once the account is
// gone.
Account::~Account() {
    _stopAutoLogin.Cancel();
    if (_autoLoginAnswer) _autoLoginAnswer->TrySetCanceled();
}

void Account::SetUpProviders() {
    _accountProviders.emplace(AccountType::Apple, std::make_unique<AppleAccountProvider>());
    _accountProviders.emplace(AccountType::AppleGameCenter, std::make_unique<AppleGameCenterAccountProvider>());
    _accountProviders.emplace(AccountType::Facebook, std::make_unique<FacebookAccountProvider>());
    _accountProviders.emplace(AccountType::GooglePlayGameService,
                              std::make_unique<GooglePlayGameServiceAccountProvider>());
    for (AccountType type : {AccountType::Apple, AccountType::AppleGameCenter, AccountType::Facebook,
                             AccountType::GooglePlayGameService}) {
        AccountProvider& provider = *_accountProviders.at(type);
        // Each provider is initialized under its own try, so one that throws is logged and stays
        // registered while the rest are still set up.
        try {
            provider.Initialize();
        } catch (const std::exception& error) {
            Log::Error("AccountProvider[" + Engine::TypeOfObject(provider).Name() +
                       "] initialization error: " + error.what());
        }
    }
}

// The map keeps ownership, and entries are not removed after construction, so the returned pointer
// is valid for as long as the account lives.
AccountProvider* Account::Provider(AccountType type) const {
    const auto found = _accountProviders.find(type);
    return found == _accountProviders.end() ? nullptr : found->second.get();
}

// An unregistered type is simply unsupported, so callers can ask about any type.
bool Account::Supports(AccountType type) const {
    AccountProvider* provider = Provider(type);
    return provider && provider->IsCurrentPlatformSupported();
}

int Account::BackoffMilliseconds(int retry) {
    // Doubling is done on the exponent: retry 0 gives 0.2 s, retry 5 gives 6.4 s, and retry 6
    // gives 12.8 s, which the cap turns into 10 s. A very large retry becomes infinity in float
    // and is capped the same way.
    const float seconds = std::min(std::ldexp(0.1f, retry + 1), 10.0f);
    // Rounding instead of truncating keeps a product just below a whole number from losing a
    // millisecond.
    return static_cast<int>(std::lround(seconds * 1000.0f));
}

// ---- the automatic login

Engine::Task<> Account::AutoLoginLoop(std::weak_ptr<Account> weak, Engine::CancellationToken stop) {
    // The flag is raised before the first wait, so token errors are already ignored when Create
    // returns. The strong pointer ends with this block; holding it across a wait would keep the
    // account alive.
    if (auto self = weak.lock()) {
        self->_isAutoLoginInProgress = true;
    } else {
        co_return;
    }
    // The counter grows only after a failed login; polls for the record or the network do not
    // lengthen the backoff.
    for (int retry = 0;;) {
        // Both conditions are tested again from the top after every wait, so the network check is
        // always made with a record present at that moment.
        for (;;) {
            // Without the storage service nothing can ever log in: the
            // exception ends the loop and is logged.
            auto storage = Singleton<SDK>::Instance().Resolve<Save::IStorage>();
            if (!storage->Get<StorageCommon>()) {
                co_await Engine::Delay(0.1, false, stop);
            } else if (Engine::Network::Reachability() == Engine::NetworkReachability::NotReachable) {
                co_await Engine::Delay(1.0, false, stop);
            } else {
                break;
            }
        }
        // Each attempt gets a fresh source, since one can be completed only once. The callbacks
        // and the member hold copies that complete the same task awaited below.
        Engine::CompletionSource<bool> answered;
        if (auto self = weak.lock()) {
            // Stored before Login is called, so the destructor can end the wait from the moment
            // the request is out. Login may also answer before it returns, for instance with
            // STORAGE_NOT_FOUND; the await then finds the result already there.
            self->_autoLoginAnswer = answered;
            self->Login([answered](const API::LoginResponse&) mutable { answered.TrySetResult(true); },
                        [answered](const std::string&, const std::string&) mutable { answered.TrySetResult(false); });
        } else {
            co_return;
        }
        const bool success = co_await answered.Task();
        // The account may have been destroyed during the wait, so it has to be locked again before
        // use.
        auto self = weak.lock();
        if (!self) co_return;
        self->_autoLoginAnswer.reset();
        if (success) {
            // Lowered before the login-finish step, so a token error raised during that step is
            // handled and not ignored.
            self->_isAutoLoginInProgress = false;
            // Dropped before the wait that follows, so that the loop does not extend the account's
            // life.
            self.reset();
            co_await Singleton<SDK>::Instance().OnUserLoginFinish();
            co_return;
        }
        self.reset();
        // The backoff is in milliseconds and Delay takes seconds: after the first failure retry is
        // 0, so 200 becomes 0.2.
        co_await Engine::Delay(BackoffMilliseconds(retry) / 1000.0, false, stop);
        ++retry;
    }
}

// ---- Login

void Account::Login(OnSuccess<API::LoginResponse> onSuccess, OnError onError) {
    const auto common = RegisteredCommon();
    API::LoginRequest request = BuildLoginRequest(common);
    // The comparison depends on the numeric order of the protocol enum: values from PROVIDER_APPLE
    // upwards are treated as sign-in providers.
    if (request.provider() >= API::Provider::PROVIDER_APPLE && request.identifier().empty()) {
        AccountProvider* provider = Provider(AccountTypeOf(request.provider()));
        if (provider && provider->IsCurrentPlatformSupported()) {
            LoginThroughProvider(*provider, std::move(onSuccess), std::move(onError));
            return;
        }
    }
    SendLoginRequest(std::move(request), std::move(onSuccess), std::move(onError));
}

// Starts as a plain device login and is raised to a provider login only if the record justifies
// it. Without a record there are no account ids or vars to read, so the early return leaves just
// the app id and device id.
API::LoginRequest Account::BuildLoginRequest(const std::shared_ptr<StorageCommon>& common) const {
    API::LoginRequest request;
    request.set_provider(API::Provider::PROVIDER_DEVICE);
    request.set_app_id(AppId());
    if (!common) {
        request.set_identifier(SDK::Env().DeviceId());
        return request;
    }
    if (const API::Provider provider = ChooseProvider(*common); provider != API::Provider::PROVIDER_DEVICE) {
        request.set_provider(provider);
    }
    SetIdentifier(request, common);
    PutVars(request, *common);
    return request;
}

// Picks the first match in the order Apple, Google, Facebook, and needs both a stored id and
// platform support. A record with Google and Facebook ids, where only Facebook is supported, fails
// the Google test and yields PROVIDER_FACEBOOK; with no match the device login remains.
API::Provider Account::ChooseProvider(const StorageCommon& common) const {
    if ((!IsEmpty(common.AppleAccountId()) || !IsEmpty(common.AppleGameCenterPlayerId())) &&
        (Supports(AccountType::Apple) || Supports(AccountType::AppleGameCenter))) {
        return API::Provider::PROVIDER_APPLE;
    }
    if ((!IsEmpty(common.GoogleAccountId()) || !IsEmpty(common.GooglePlayGamesPlayerId())) &&
        Supports(AccountType::GooglePlayGameService)) {
        return API::Provider::PROVIDER_GOOGLE;
    }
    if (!IsEmpty(common.FacebookId()) && Supports(AccountType::Facebook)) return API::Provider::PROVIDER_FACEBOOK;
    return API::Provider::PROVIDER_DEVICE;
}

// The request built by Login is not used on this path: after a successful sign-in the provider
// generates its own, and SendLoginRequest completes it.
void Account::LoginThroughProvider(AccountProvider& provider, OnSuccess<API::LoginResponse> onSuccess,
                                   OnError onError) {
    std::weak_ptr<Account> weak = weak_from_this();
    // The success callback captures the provider by reference, which is valid only because it
    // locks the account, the provider's owner, first. The cancel callback touches neither, so it
    // reports even after the account is gone.
    provider.Login(
        [weak, &provider, onSuccess, onError](bool success, const std::optional<std::string>& errorMsg) {
            const auto self = weak.lock();
            if (!self) return;
            if (success) {
                self->SendLoginRequest(provider.GenerateLoginRequest(), onSuccess, onError);
            } else if (onError) {
                // A missing or empty provider message is replaced, so the caller never gets a
                // blank one.
                onError("PROVIDER_LOGIN_FAILED", errorMsg && !errorMsg->empty() ? *errorMsg : "Provider login failed");
            }
        },
        [onError] {
            if (onError) onError("USER_CANCELED", "User canceled login");
        });
}

// Common last step of both login paths. It fills in what a provider's request may lack, numbers
// the attempt and sends it.
void Account::SendLoginRequest(API::LoginRequest request, OnSuccess<API::LoginResponse> onSuccess, OnError onError) {
    const auto common = RegisteredCommon();
    // Refused before a number is taken and before any event is raised, so this failure leaves the
    // status and the ordering of logins untouched.
    if (!common) {
        if (onError) onError("STORAGE_NOT_FOUND", "Storage Not Found");
        return;
    }
    request.set_app_id(AppId());
    // An identifier already set by the provider is kept; only a blank one is filled in.
    if (request.identifier().empty()) SetIdentifier(request, common);
    PutVars(request, *common);

    Core::EventBus::Dispatch(Core::EventUserLoginRequestStart());
    // Numbers start at 1 while the newest answered one starts at 0, so the first answer is always
    // accepted.
    const std::uint64_t sequence = ++_loginsSent;
    std::weak_ptr<Account> weak = weak_from_this();
    Remote()->HandleRequest<API::LoginRequest, API::LoginResponse>(
        request,
        [weak, sequence, onSuccess, onError](std::shared_ptr<API::LoginResponse> response) {
            const auto self = weak.lock();
            if (!self) return;
            // A success without a message carries no session.
            if (!response) return self->OnLoginError(sequence, "Unknown", "empty login response", onError);
            self->OnLoginResponse(sequence, *response, onSuccess);
        },
        [weak, sequence, onError](const std::string& errorNo, const std::string& errorMsg,
                                  std::shared_ptr<API::LoginResponse>) {
            if (const auto self = weak.lock()) self->OnLoginError(sequence, errorNo, errorMsg, onError);
        },
        Passport);
}

void Account::OnLoginResponse(std::uint64_t sequence, const API::LoginResponse& response,
                              const OnSuccess<API::LoginResponse>& onSuccess) {
    Core::EventBus::Dispatch(Core::EventUserLoginRequestSuccess());
    // With logins 1 and 2 in flight, if 2 answers first the mark becomes 2, and the late answer of
    // 1 fails this test. If they answer in order, both are applied and 2 ends up as the session.
    const bool newest = sequence > _newestAnsweredLogin;
    if (newest) {
        _newestAnsweredLogin = sequence;
        // Applied before the callback runs, so the callback already sees the new token and the
        // LOGIN status.
        ApplyLogin(response);
    }
    // The callback and the success event share one try: a callback that throws is logged, does not
    // undo the applied login, and skips the event.
    try {
        if (onSuccess) onSuccess(response);
        if (newest) Core::EventBus::Dispatch(Core::EventUserLoginSuccess());
    } catch (const std::exception& error) {
        Log::Error(std::string("Login onSuccess callback exception: ") + error.what());
    }
}

// Updates the stored credentials first, then the status, then the player record. The session is
// complete even if there is no record to update.
void Account::ApplyLogin(const API::LoginResponse& response) {
    _token = response.access_token();
    _refreshToken = response.refresh_token();
    CredentialStore::Write(CredentialStore::TokenKey, *_token);
    CredentialStore::Write(CredentialStore::RefreshTokenKey, *_refreshToken);
    std::string encoded;
    if (response.SerializeToString(&encoded)) {
        CredentialStore::Write(CredentialStore::LoginResponseKey, encoded);
    } else {
        Log::Error("Failed to serialize login response.");
    }
    // One flush covers all the writes above.
    CredentialStore::Flush();

    _loginResult = response;
    _loginStatus = LoginStatus::LOGIN;

    const auto common = RegisteredCommon();
    if (!common) {
        Log::Error("storageCommon is null");
        return;
    }
    // This has to compare before the id is overwritten on the next line; afterwards the two would
    // always match and another player's extensions would survive.
    if (common->PlayerId() != response.player_id()) common->Extensions().Clear();
    common->SetPlayerId(response.player_id());
    const std::string advertisingId = Core::AdvertisingIdHelper::GetAndroidAdvertisingId();
    // The advertising id only fills blanks; values the record already holds are kept.
    if (!advertisingId.empty()) {
        if (IsEmpty(common->Adid())) common->SetAdid(advertisingId);
        if (IsEmpty(common->Gaid())) common->SetGaid(advertisingId);
    }
    ForceSave();
}

// Stored tokens are kept on a failed login; only the status falls. The number check protects a
// newer session: if login 2 succeeded and login 1 fails later, 1 is not above 2 and LOGIN stays,
// though the event and the callback still report the failure.
void Account::OnLoginError(std::uint64_t sequence, const std::string& errorNo, const std::string& errorMsg,
                           const OnError& onError) {
    Core::EventBus::Dispatch(Core::EventUserLoginRequestFailure(errorNo, errorMsg));
    if (sequence > _newestAnsweredLogin) {
        _newestAnsweredLogin = sequence;
        _loginStatus = LoginStatus::LOGOUT;
    }
    if (onError) onError(errorNo, errorMsg);
}

// ---- Bind

void Account::Bind(const API::BindRequest* request, OnSuccess<API::BindResponse> onSuccess, OnError onError) {
    if (!request) {
        if (onError) onError("INVALID_REQUEST", "BindRequest is null");
        return;
    }
    if (request->provider() != API::Provider::PROVIDER_UNSPECIFIED && request->credential().empty()) {
        AccountProvider* provider = Provider(AccountTypeOf(request->provider()));
        if (provider && provider->IsCurrentPlatformSupported()) {
            std::weak_ptr<Account> weak = weak_from_this();
            provider->Login(
                [weak, provider, onSuccess, onError](bool success, const std::optional<std::string>& errorMsg) {
                    const auto self = weak.lock();
                    if (!self) return;
                    if (success) {
                        // The provider's request replaces the caller's, so other fields the caller
                        // set are not sent on this path.
                        self->SendBindRequest(provider->GenerateBindRequest(), onSuccess, onError);
                    } else if (onError) {
                        onError("PROVIDER_LOGIN_FAILED",
                                errorMsg && !errorMsg->empty() ? *errorMsg : "Provider login failed");
                    }
                },
                [onError] {
                    if (onError) onError("USER_CANCELED", "User canceled bind");
                });
            return;
        }
    }
    SendBindRequest(*request, std::move(onSuccess), std::move(onError));
}

// The error callback does not need the account and runs even after it is destroyed, while the
// success callback is dropped in that case. A success without a message is passed on as a default
// response, whose success flag is false.
void Account::SendBindRequest(const API::BindRequest& request, OnSuccess<API::BindResponse> onSuccess,
                              OnError onError) {
    std::weak_ptr<Account> weak = weak_from_this();
    Remote()->HandleRequest<API::BindRequest, API::BindResponse>(
        request,
        [weak, onSuccess](std::shared_ptr<API::BindResponse> response) {
            if (const auto self = weak.lock())
                self->OnBindResponse(response ? *response : API::BindResponse(), onSuccess);
        },
        [onError](const std::string& errorNo, const std::string& errorMsg, std::shared_ptr<API::BindResponse>) {
            Log::Error("Bind failure: errno=" + errorNo + ", errmsg=" + errorMsg);
            if (onError) onError(errorNo, errorMsg);
        },
        Passport);
}

void Account::OnBindResponse(const API::BindResponse& response, const OnSuccess<API::BindResponse>& onSuccess) {
    const auto common = RegisteredCommon();
    // Both conditions are needed: a bind that keeps the current session brings no new token, and
    // the existing tokens must then stay.
    if (response.success() && !response.new_access_token().empty()) {
        _token = response.new_access_token();
        _refreshToken = response.new_refresh_token();
        CredentialStore::Write(CredentialStore::TokenKey, *_token);
        CredentialStore::Write(CredentialStore::RefreshTokenKey, *_refreshToken);
        CredentialStore::Flush();
        // Logins still in flight were sent for the session this replaced.
        _newestAnsweredLogin = _loginsSent;
        // An unset id reads as 0 in the message, so it is not taken for a switch of player.
        if (response.new_player_id() > 0 && common && common->PlayerId() != response.new_player_id()) {
            common->Extensions().Clear();
            common->SetPlayerId(response.new_player_id());
            ForceSave();
        }
    }
    if (common) ForceSave();
    if (onSuccess) onSuccess(response);
}

// ---- DeleteAccount

void Account::DeleteAccount(const API::DeleteAccountRequest* request, OnSuccess<API::DeleteAccountResponse> onSuccess,
                            OnError onError) {
    if (!request) {
        if (onError) onError("INVALID_REQUEST", "DeleteAccountRequest is null");
        return;
    }
    // The caller's request is const, so the confirmation is set on a copy; it is sent as true
    // whatever the caller put there.
    API::DeleteAccountRequest confirmed = *request;
    confirmed.set_confirm(true);
    std::weak_ptr<Account> weak = weak_from_this();
    Remote()->HandleRequest<API::DeleteAccountRequest, API::DeleteAccountResponse>(
        confirmed,
        [weak, onSuccess](std::shared_ptr<API::DeleteAccountResponse> response) {
            // A missing message becomes a default one with success false, so the session is kept
            // and the caller still gets an answer.
            const API::DeleteAccountResponse answer = response ? *response : API::DeleteAccountResponse();
            // The session is cleared before the callback, which therefore sees the logged-out
            // state. Unlike a login, the callback runs even if the account no longer exists.
            if (const auto self = weak.lock()) self->OnDeleteResponse(answer);
            if (onSuccess) onSuccess(answer);
        },
        [onError](const std::string& errorNo, const std::string& errorMsg,
                  std::shared_ptr<API::DeleteAccountResponse>) {
            Log::Error("DeleteAccount failure: errno=" + errorNo + ", errmsg=" + errorMsg);
            if (onError) onError(errorNo, errorMsg);
        },
        Passport);
}

void Account::OnDeleteResponse(const API::DeleteAccountResponse& response) {
    // A refused deletion leaves tokens, status and stored credentials as they were.
    if (!response.success()) return;
    _token.reset();
    _refreshToken.reset();
    _loginStatus = LoginStatus::LOGOUT;
    CredentialStore::Delete(CredentialStore::TokenKey);
    CredentialStore::Delete(CredentialStore::RefreshTokenKey);
    CredentialStore::Delete(CredentialStore::LoginResponseKey);
    CredentialStore::Flush();
}

// ---- token errors

void Account::HandleSDKError(const Core::EventSDkError& error) {
    const bool accessExpired = error.errorCode == Core::SDKErrorCode::NetworkTokenExpireError;
    const bool refreshExpired = error.errorCode == Core::SDKErrorCode::NetworkRefreshTokenExpireError;
    if (!accessExpired && !refreshExpired) return;
    if (_isAutoLoginInProgress) return;
    // A rejection of a token a later login replaced says nothing of this session.
    if (error.accessToken != Token()) return;
    if (accessExpired) {
        ExpireAccessToken();
    } else {
        ExpireRefreshToken();
    }
}

// The refresh token is left in memory and in the store, so a restart from here begins as
// TOKEN_EXPIRED instead of LOGOUT.
void Account::ExpireAccessToken() {
    _token.reset();
    CredentialStore::Delete(CredentialStore::TokenKey);
    // The stored response contains the access token too, so it goes together with it.
    CredentialStore::Delete(CredentialStore::LoginResponseKey);
    CredentialStore::Flush();
    // Only an established login is downgraded; LOGIN_LOCKING and LOGOUT stay as they are.
    if (_loginStatus == LoginStatus::LOGIN) _loginStatus = LoginStatus::TOKEN_EXPIRED;
}

void Account::ExpireRefreshToken() {
    _refreshToken.reset();
    CredentialStore::Delete(CredentialStore::RefreshTokenKey);
    CredentialStore::Delete(CredentialStore::LoginResponseKey);
    CredentialStore::Flush();
    _loginStatus = LoginStatus::LOGOUT;
    // Raised last, so handlers that query the account already find it logged out and the store
    // updated.
    Core::EventBus::Dispatch(Core::EventAccountLoginOtherDevice());
}

}  // namespace DadodeZOZ::Account
