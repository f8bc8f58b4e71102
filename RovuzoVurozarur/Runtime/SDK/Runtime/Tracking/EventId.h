#pragma once
// Random identifiers of analytics events and sessions: a version-4 GUID in
// its 36-character lower-case hyphenated text form. They only need to be
// unique, not secret, so a per-thread generator seeded once from the system
// serves them without a system call per event.
//
// Thread safety: any thread.
#include <string>

namespace DadodeZOZ::Tracking {

std::string NewEventId();

}  // namespace DadodeZOZ::Tracking
