// The style table refuses an alignment that is no alignment, whatever
// number it is written as.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Console/Console.h"
#include "Launcher/Scripts/LoadStyle.h"

namespace {

using Launcher::LoadStyle;

// Reads one-button style tables that differ just in the alignment, and checks either the value
// read or the refusal with its logged error.
TEST(LoadStyleTable, AnAlignmentOutOfRangeRefusesTheTable) {
    struct Case {
        const char* align;
        std::string error;  // empty: read
    };
    Engine::Console::SetEcho(false);
    // 4294967298 is 2^32 + 2: cut to 32 bits it would become 2, which the first case accepts, so
    // this case catches a range check made after narrowing.
    for (const Case& c :
         {Case{"2", ""}, Case{"0", ""}, Case{"3", "BtnOK has no alignment 3"}, Case{"-1", "BtnOK has no alignment -1"},
          Case{"4294967298", "the number 4294967298 is out of range"},
          Case{"1e300", "the number 1e+300 is out of range"}, Case{"-1e300", "the number -1e+300 is out of range"}}) {
        Engine::Console::Capture console;
        // The alignment is spliced in unquoted, so JSON parses it as a number and not a string.
        const auto table = LoadStyle::ReadTable(
            std::string(R"({"Style_Retry": {"BtnOK": {"Align": )") + c.align + R"(, "Desc": "OK"}}})", "style");
        if (c.error.empty()) {
            // ASSERT ends the test on an empty table, which the next statement would dereference.
            ASSERT_TRUE(table) << c.align;
            // std::stoi stays in range, since just "2" and "0" come this way.
            EXPECT_EQ(int(table->at(LoadStyle::StyleEnum::Style_Retry).at(LoadStyle::BtnEnum::BtnOK).Align),
                      std::stoi(c.align));
        } else {
            EXPECT_FALSE(table) << c.align;
            EXPECT_TRUE(
                console.Contains("[LoadStyle] The style table 'style' can not be read: ", Engine::LogType::Error))
                << c.align;
            EXPECT_TRUE(console.Contains(c.error, Engine::LogType::Error)) << c.align;
        }
    }
    Engine::Console::SetEcho(true);
}

}  // namespace
