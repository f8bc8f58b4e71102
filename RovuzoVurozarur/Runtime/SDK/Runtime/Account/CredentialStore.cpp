/*
 * Moves credentials between callers and the preferences store, with the save cipher in between.
 * Both readers try to decipher first and fall back to the older form, while Write stores
 * enciphered text or nothing. Write and Delete leave their changes in the batch, so a caller
 * follows them with Flush.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/CredentialStore.h"

#include <exception>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/SaveKey.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/Base64.h"

namespace DadodeZOZ::Account::CredentialStore {
namespace {

namespace Prefs = RovuzoVurozarur::Utility::Prefs;

// The plain bytes of an enciphered value; none when it does not decipher.
std::optional<std::string> Deciphered(const std::string& stored) {
    // A failed decipher is an expected outcome here: it tells the readers that the value may be in
    // the older form.
    try {
        return Save::DecipherText(stored);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> ReadText(const std::string& key) {
    if (!Prefs::HasKey(key)) return std::nullopt;
    std::string stored = Prefs::GetString(key);
    if (auto plain = Deciphered(stored)) return plain;
    return stored;
}

std::optional<std::string> ReadLoginResponse() {
    if (!Prefs::HasKey(LoginResponseKey)) return std::nullopt;
    const std::string stored = Prefs::GetString(LoginResponseKey);
    if (auto plain = Deciphered(stored)) return plain;
    // Unlike ReadText, the fallback has to decode, and a decoding exception passes on to the
    // caller. Building the string from the range keeps zero bytes.
    const std::vector<std::uint8_t> bytes = Save::Base64::Decode(stored);
    return std::string(bytes.begin(), bytes.end());
}

void Write(const std::string& key, const std::string& bytes) {
    std::string enciphered;
    // The result is stored after the try block, so a cipher exception cannot leave a partial value
    // behind.
    try {
        enciphered = Save::EncipherText(bytes);
    } catch (const std::exception& error) {
        // The stored value is the credential this one replaces: a stale
        // credential is worse than none.
        Prefs::DeleteKey(key);
        RovuzoVurozarur::Log::Error("The account could not encipher \"" + key +
                                    "\"; the stored value is removed: " + error.what());
        return;
    }
    Prefs::SetString(key, enciphered, false);
}

void Delete(const std::string& key) { Prefs::DeleteKey(key); }

bool Flush() { return Prefs::Save(); }

}  // namespace DadodeZOZ::Account::CredentialStore
