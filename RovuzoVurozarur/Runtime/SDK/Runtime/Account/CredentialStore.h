#pragma once
// CredentialStore: the account's credentials in the preferences store:
// "token", "refreshToken" and "loginResponse" (the encoded LoginResponse).
//
// At rest each value's bytes are enciphered with AES-GCM under the save key
// (Save/SaveKey.h) and kept as Base64, so neither token is readable in the
// store file or its write-ahead log. A value that does not decipher is read
// as it stands, the form older installations wrote: a token as its text, the
// login response as Base64 of its encoding; the next write replaces it with
// the enciphered form. Without a save key (no SDK configuration) the new value
// is not written, the stored one it replaces is removed, and an error is
// logged: a credential is never stored in the clear, and never left stale.
// No value is ever written to a log line.
//
// Writes are batched; Flush commits them.
//
// Main thread.
#include <optional>
#include <string>

namespace DadodeZOZ::Account::CredentialStore {

inline constexpr const char* TokenKey = "token";
inline constexpr const char* RefreshTokenKey = "refreshToken";
inline constexpr const char* LoginResponseKey = "loginResponse";

// The stored text of a token key; none when the key is absent.
std::optional<std::string> ReadText(const std::string& key);
// The stored bytes of "loginResponse"; none when absent. Throws
// Engine::FormatException when the value is neither enciphered nor Base64.
std::optional<std::string> ReadLoginResponse();

// Enciphers and stores `bytes` under `key` (not flushed); when it cannot be
// enciphered, deletes `key` instead.
void Write(const std::string& key, const std::string& bytes);
void Delete(const std::string& key);
// Commits the batched changes; false (the store logged why) when it could not.
bool Flush();

}  // namespace DadodeZOZ::Account::CredentialStore
