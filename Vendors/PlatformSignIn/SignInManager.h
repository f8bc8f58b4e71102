#pragma once
// Stand-in of the platform's sign-in plugin: the sign-in with the options to
// include the e-mail address and the full name, the credential-state query of
// a user id, and the credentials-revoked notice.
//
// What a device shows, and so does this:
//   - The service exists only on the players of its own platform (IPhonePlayer
//     and OSXPlayer of Engine::RuntimePlatform);
//     on Android, Linux and the others IsCurrentPlatformSupported is false,
//     and every call of a manager made anyway answers the error NotHandled
//     "not supported on this platform". Tests turn support on with
//     SetPlatformSupportedForTests.
//   - Answers wait on the plugin's side until Update, which the app calls once
//     per frame on the main thread, delivers them: an answer arrives on the
//     main thread, inside Update, at the first frame after its delay
//     (DefaultLoginDelay, DefaultStateDelay). Scripted to SdkThread, it
//     arrives on the plugin's worker thread instead, without Update.
//   - A sign-in answers the world's user (SetUser): a platform-id credential
//     with a fresh identity token and authorization code as UTF-8 bytes, the
//     e-mail and full name only when asked for them; that user's state turns
//     Authorized. SetAnswersPasswordCredential makes it answer the other kind
//     of credential (a saved password), which carries no tokens.
//   - The credential state of a user id is the world's (SetCredentialState;
//     NotFound for a user never seen). An empty user id is refused at the
//     call, with std::invalid_argument, as the native call refuses it. RevokeCredentials turns the user's
//     state Revoked and sends the revoked notice, through Update like answers.
//   - Scripted failures carry an AuthorizationErrorCode as their code:
//     Fail(1001, …) is the user cancelling the sheet.
//
// Scripted operations: "LoginWithPlatformId", "GetCredentialState". Every public
// call but Update is recorded.
//
// Threading: calls and Update come from the main thread; the world setters
// may be called from any thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Vendors/Common/CallLog.h"
#include "Vendors/Common/Dispatcher.h"
#include "Vendors/Common/Script.h"

namespace Vendors::PlatformSignIn {

enum class CredentialState { Revoked = 0, Authorized = 1, NotFound = 2, Transferred = 3 };

enum class AuthorizationErrorCode {
    Unknown = 1000,
    Canceled = 1001,
    InvalidResponse = 1002,
    NotHandled = 1003,
    Failed = 1004
};
// "Canceled", …; "Unknown" for a code outside the list.
const char* AuthorizationErrorCodeName(AuthorizationErrorCode code);

struct AuthorizationError {
    AuthorizationErrorCode code = AuthorizationErrorCode::Unknown;
    std::string message;
};

struct PersonName {
    std::string givenName;
    std::string familyName;
    // The name as the platform writes it for the device's locale in its
    // default style: given name, a space, family name.
    std::string Formatted() const;
};

struct Credential {
    enum class Kind { PlatformId, Password };
    Kind kind = Kind::PlatformId;
    std::string user;
    std::vector<uint8_t> identityToken;      // empty for a password credential
    std::vector<uint8_t> authorizationCode;  // empty for a password credential
    std::optional<std::string> email;
    std::optional<PersonName> fullName;
    std::string password;  // a password credential's only
};

enum LoginOptions : int { IncludeEmail = 1, IncludeFullName = 2 };

struct LoginArgs {
    int options = 0;  // LoginOptions bits
    std::optional<std::string> nonce;
    std::optional<std::string> state;
};

class SignInManager {
public:
    static constexpr std::chrono::milliseconds DefaultLoginDelay{600};
    static constexpr std::chrono::milliseconds DefaultStateDelay{50};

    static bool IsCurrentPlatformSupported();
    // Overrides the platform's answer; none goes back to it. Tests only.
    static void SetPlatformSupportedForTests(std::optional<bool> supported);

    SignInManager();

    void SetCredentialsRevokedCallback(std::function<void(const std::string& reason)> callback);
    void GetCredentialState(const std::string& userId, std::function<void(CredentialState)> onSuccess,
                            std::function<void(const AuthorizationError&)> onError);
    void LoginWithPlatformId(const LoginArgs& args, std::function<void(const Credential&)> onSuccess,
                             std::function<void(const AuthorizationError&)> onError);
    // Delivers the answers that are due, on the calling thread.
    void Update();

    // --- the world around it, for tests
    Script& Scripted() { return _script; }
    const CallLog& Log() const { return _log; }
    void SetUser(std::string userId, std::optional<std::string> email, std::optional<PersonName> fullName);
    void SetCredentialState(const std::string& userId, CredentialState state);
    void SetAnswersPasswordCredential(bool password);
    void RevokeCredentials(const std::string& userId);

private:
    // Runs `answer` after `delay`: at the next Update once due, or on the worker.
    void Answer(const Resolved& outcome, std::function<void()> answer);
    void AnswerUnsupported(std::function<void(const AuthorizationError&)> onError);

    CallLog _log;
    Script _script;
    std::mutex _mutex;
    std::vector<std::function<void()>> _ready;  // due answers waiting for Update
    std::function<void(const std::string&)> _revoked;
    std::string _userId = "001234.a1b2c3d4e5f60718293a4b5c6d7e8f90.1234";
    std::optional<std::string> _email = "player@example.com";
    std::optional<PersonName> _fullName = PersonName{"Sam", "Player"};
    std::map<std::string, CredentialState> _states;
    bool _passwordCredential = false;
    int _issued = 0;
    Dispatcher _dispatcher{"platform sign-in"};  // last: it goes first
};

}  // namespace Vendors::PlatformSignIn
