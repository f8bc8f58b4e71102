#pragma once
// Utility::Prefs: the framework's wrapper over the engine's preferences
// store (Engine::Prefs). It adds booleans stored as the integers 1 and 0 (only
// a stored 1 reads as true) and per-user keys: "<userId>_<key>", "_<key>"
// while no user id is set. Stored data relies on both forms.
//
// Nothing is cached: every read and write goes to the store. A write with
// `save` true, every SetBool and every per-user write flushes the store to
// disk, so each costs a disk write; write with `save` false and call Save()
// once to batch.
//
// Main thread only; the user id is not synchronised.
#include <string>
#include <string_view>

namespace RovuzoVurozarur::Utility::Prefs {

// Missing keys answer the default: 0, 0.0, the empty text, or the caller's.
int GetInt(const std::string& key, int defaultValue = 0);
float GetFloat(const std::string& key, float defaultValue = 0.0f);
std::string GetString(const std::string& key, const std::string& defaultValue = {});
void SetInt(const std::string& key, int value, bool save = true);
void SetFloat(const std::string& key, float value, bool save = true);
void SetString(const std::string& key, const std::string& value, bool save = true);

bool GetBool(const std::string& key, bool defaultValue);
// Always flushes.
void SetBool(const std::string& key, bool value);

bool HasKey(const std::string& key);
bool HasSetting(const std::string& settingName);
void DeleteKey(const std::string& key);
void DeleteAll();

// Flushes the store. False when the write failed (the store logs why and
// keeps the changes for the next flush), and while the store holds no file
// (not opened yet, or its file could not be opened): nothing was stored.
bool Save();

void SetUserId(std::string_view id);
bool HasUserKey(const std::string& key);
// Each per-user setter writes "<userId>_<key>" and flushes.
void SetUserInt(const std::string& key, int value);
void SetUserFloat(const std::string& key, float value);
void SetUserString(const std::string& key, const std::string& value);
void SetUserBool(const std::string& key, bool value);
int GetUserInt(const std::string& key, int defaultValue);
float GetUserFloat(const std::string& key, float defaultValue);
std::string GetUserString(const std::string& key, const std::string& defaultValue);
bool GetUserBool(const std::string& key, bool defaultValue);

// Forgets the user id. Tests only.
void ResetForTests();

}  // namespace RovuzoVurozarur::Utility::Prefs
