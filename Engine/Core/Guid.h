#pragma once
// Random identifiers: a version-4 GUID in its 36-character lower-case
// hyphenated text form, from the system's secure random source (identifiers
// that outlive the process, such as a device id, must not be guessable from
// one another). Events that only need uniqueness at a high rate have their
// own generator (Tracking/EventId.h).
//
// Thread safety: any thread.
#include <string>

namespace Engine {

std::string NewGuid();

}  // namespace Engine
