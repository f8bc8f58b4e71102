// The settings overlay reads under the JSON nesting limit.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Engine/Core/Exception.h"
#include "app/SettingsOverlay.h"
#include "tests/Support/ScratchDir.h"

namespace {

// Feeds two overlay files nested far past the limit to the loader and expects each to end in an
// engine exception whose text names the file and the 256 levels.
TEST(SettingsOverlay, AFileNestingDeeperThanTheLimitIsRefused) {
    TestSupport::ScratchDir scratch{"settings-overlay"};
    struct Case {
        const char* name;
        std::string json;
    };
    // Each opening bracket has its closing one, so the text is well formed and depth is the only
    // ground for refusal.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const Case& c : {Case{"a record nesting 100,000 deep", R"({"SDKConfiguration": {"AppId": )" + deep + "}}"},
                          Case{"a file nesting 100,000 deep", deep}}) {
        const auto file = scratch.Write("overlay.json", c.json);
        try {
            TileShell::ApplySettingsOverlay(file.string());
            // Reached only when the call returns without throwing, which would otherwise let the
            // case pass unnoticed.
            ADD_FAILURE() << c.name << " was applied";
        } catch (const Engine::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "the settings overlay '" + file.string() +
                                                 "' is not JSON: JSON text nests deeper than 256 levels.")
                << c.name;
        }
    }
}

}  // namespace
