#pragma once
// The loading tips the loading window shows, one per window instance, in
// turn: id 1, then 2, and so on, skipping ids that have no tip, and back to
// the first after the largest.
//
// The tips come, once per process, from the built-in resource
// "LoadingConfig/LoadingTip": a JSON array of {"Id": n, "Key": "term"}.
// Records without a positive id or a key are ignored, and of two records
// with one id the first wins, each with a warning; the ids from 1 to the
// largest that have no tip are listed as warnings too, at most
// MaxMissingIdWarnings of them and then one line that counts the rest, so a
// stray huge id costs neither a warning per gap nor a walk over every id.
// A missing or broken resource gives no tips (warned once; not read again).
//
// Main thread only, no lock.
#include <map>
#include <string>

#include "Launcher/Scripts/LoadingTip.h"

namespace Launcher {

class LoadingTipManager {
public:
    static constexpr const char* ConfigPath = "LoadingConfig/LoadingTip";
    static constexpr int MaxMissingIdWarnings = 20;

    // The next tip; the empty tip when there are none.
    static LoadingTip GetNextTip();
    // Tips by id, loaded on first use.
    static const std::map<int, std::string>& Tips();

    // Forgets the tips and the position. Tests only.
    static void ResetForTests();
};

}  // namespace Launcher
