#pragma once
// StorageBase: the base of every storage section and sub-record of the player
// record (Storage.h registers the sections, UserProfile.h stores them).
//
// A section is a plain record of values whose setters compare the new value
// with the stored one and, on a change, store it and notify the user profile:
// the local version rises, and for values that must reach the disk promptly
// a save is forced as well. Sections derive from StorageSection<Self>
// (StoredFields.h), which serialises, loads and resets them from one declared
// list of their stored members; this base only knows how to notify.
//
// Texts are NullableText: none and the empty text are different values
// (none is stored as JSON null), so a text going from none to "" is a change.
//
// Main thread: sections have no lock.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKRef.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IUserProfile.h"

namespace DadodeZOZ::Save {

using NullableText = std::optional<std::string>;
class JsonWriter;

class StorageBase {
public:
    virtual ~StorageBase() = default;

    // The section as a JSON object of its stored members, in their order.
    virtual void WriteJson(JsonWriter& writer) const = 0;
    // Sets the stored members a JSON object names, directly (no
    // notification); nulls and unknown members are ignored. A value that does
    // not fit its member throws Engine::FormatException.
    virtual void ReadJson(const nlohmann::json& object) = 0;
    // Resets every member that has a property, through its setter
    // (StorageHelper::Clear).
    virtual void ResetProperties() = 0;

protected:
    StorageBase() = default;
    StorageBase(const StorageBase&) = default;
    StorageBase& operator=(const StorageBase&) = default;

    enum class Sync {
        Version,  // raise the local version
        Save,     // and ask for a save within a frame
    };

    // Stores `value` in `field` and notifies when it differs.
    template <class T, class U>
    void Store(T& field, U&& value, Sync sync) {
        if (field == value) return;
        field = std::forward<U>(value);
        Notify(sync);
    }
    // Resolves the profile on first use (SDKException when none is installed).
    void Notify(Sync sync);

private:
    Core::SDKRef<Core::IUserProfile> _profile;
};

}  // namespace DadodeZOZ::Save
