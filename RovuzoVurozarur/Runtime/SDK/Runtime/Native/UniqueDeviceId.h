#pragma once
// UniqueDeviceId: the id of this installation, which the backend's device
// login and every request carry.
//
// Made once and then kept in the preferences under PREF_KEY: the Android id
// when the system gives a real one, otherwise a random UUID (lower-case,
// hyphenated). Once stored it never changes, even when a readable Android id
// appears later; later calls read it from the preferences without asking
// Android.
//
// The id is a login credential: console lines show only its first
// characters ("5f3c9a…").
//
// Threading: main thread, like the preferences wrapper it uses.
#include <string>
#include <string_view>

namespace DadodeZOZ::Native {

class UniqueDeviceId {
public:
    static constexpr char PREF_KEY[] = "DaZudu_Local_Cached_DeviceId";

    // Never empty.
    static std::string GetDeviceId();

    // The id as console lines may show it: its first 6 characters (at most
    // half of a short id) and "…".
    static std::string Shortened(std::string_view deviceId);
};

}  // namespace DadodeZOZ::Native
