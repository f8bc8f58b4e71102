#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"

#include "Engine/Prefs/Prefs.h"

namespace RovuzoVurozarur::Utility::Prefs {
namespace {

std::string& UserId() {
    static std::string& userId = *new std::string();  // leaked: ProcessState.h
    return userId;
}

std::string UserKey(const std::string& key) { return UserId() + "_" + key; }

int ToInt(bool value) { return value ? 1 : 0; }

void Flush(bool save) {
    if (save) Engine::Prefs::Save();
}

}  // namespace

int GetInt(const std::string& key, int defaultValue) { return Engine::Prefs::GetInt(key, defaultValue); }
float GetFloat(const std::string& key, float defaultValue) { return Engine::Prefs::GetFloat(key, defaultValue); }
std::string GetString(const std::string& key, const std::string& defaultValue) {
    return Engine::Prefs::GetString(key, defaultValue);
}

void SetInt(const std::string& key, int value, bool save) {
    Engine::Prefs::SetInt(key, value);
    Flush(save);
}
void SetFloat(const std::string& key, float value, bool save) {
    Engine::Prefs::SetFloat(key, value);
    Flush(save);
}
void SetString(const std::string& key, const std::string& value, bool save) {
    Engine::Prefs::SetString(key, value);
    Flush(save);
}

bool GetBool(const std::string& key, bool defaultValue) { return GetInt(key, ToInt(defaultValue)) == 1; }
void SetBool(const std::string& key, bool value) { SetInt(key, ToInt(value), true); }

bool HasKey(const std::string& key) { return Engine::Prefs::HasKey(key); }
bool HasSetting(const std::string& settingName) { return HasKey(settingName); }
void DeleteKey(const std::string& key) { Engine::Prefs::DeleteKey(key); }
void DeleteAll() { Engine::Prefs::DeleteAll(); }

bool Save() { return Engine::Prefs::Save(); }

void SetUserId(std::string_view id) { UserId() = id; }
bool HasUserKey(const std::string& key) { return HasKey(UserKey(key)); }

void SetUserInt(const std::string& key, int value) { SetInt(UserKey(key), value, true); }
void SetUserFloat(const std::string& key, float value) { SetFloat(UserKey(key), value, true); }
void SetUserString(const std::string& key, const std::string& value) { SetString(UserKey(key), value, true); }
void SetUserBool(const std::string& key, bool value) { SetInt(UserKey(key), ToInt(value), true); }

int GetUserInt(const std::string& key, int defaultValue) { return GetInt(UserKey(key), defaultValue); }
float GetUserFloat(const std::string& key, float defaultValue) { return GetFloat(UserKey(key), defaultValue); }
std::string GetUserString(const std::string& key, const std::string& defaultValue) {
    return GetString(UserKey(key), defaultValue);
}
bool GetUserBool(const std::string& key, bool defaultValue) { return GetInt(UserKey(key), ToInt(defaultValue)) == 1; }

void ResetForTests() { UserId().clear(); }

}  // namespace RovuzoVurozarur::Utility::Prefs
