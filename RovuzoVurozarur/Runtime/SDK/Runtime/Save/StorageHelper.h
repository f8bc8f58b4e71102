#pragma once
// StorageHelper::Clear: resets one section to its empty state, through its
// setters, so every change notifies the profile as an ordinary change does:
// texts become "", numbers 0, flags false, sub-records are reset by the same
// rule and the maps and lists reached through a property are emptied.
// Members without a property keep their values (StoredFields.h).
//
// Main thread.
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageBase.h"

namespace DadodeZOZ::Save::StorageHelper {

inline void Clear(StorageBase& storage) { storage.ResetProperties(); }

}  // namespace DadodeZOZ::Save::StorageHelper
