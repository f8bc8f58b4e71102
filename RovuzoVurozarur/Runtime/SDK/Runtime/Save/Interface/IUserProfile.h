#pragma once
// IUserProfile: the player record kept on the device, as the sections and
// the game logic see it. Every change of a stored value raises the local
// version; values that must reach the disk promptly also force a save, which
// happens at the profile's next per-frame check once the storage is fully
// initialised (UserProfile.h has the whole schedule).
//
// Main thread.
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"

namespace DadodeZOZ::Core {

class IUserProfile : public IAutoResolvable {
public:
    // Seconds of unscaled time between two saves while nothing is forced.
    virtual float SaveToDiskInterval() const = 0;
    virtual void SetSaveToDiskInterval(float seconds) = 0;
    // The local version counter rises by one (and is written, unflushed).
    virtual void UpdateLocalVersion() = 0;
    // A save at the next per-frame check.
    virtual void ForceSaveToDisk() = 0;
    // A save now when the storage is fully initialised; otherwise at the
    // first check after it.
    virtual void SaveToDiskNow() = 0;
    // Forgets the stored record and resets every section.
    virtual void DeleteLocalProfile() = 0;
};

}  // namespace DadodeZOZ::Core
