/*
 * Pins down the rules that turn version texts into numbers and decide between a content update and
 * a forced app update. Version texts are parsed with an optional prefix, the local content version
 * is chosen from the built-in and stored ones, and that number goes into the decision together
 * with the version file's JSON. The tests are plain calls on literal inputs, so they share no
 * state and may run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "GameScripts/Procedure/VersionRules.h"

namespace VersionRulesTest {

namespace Rules = Procedure::VersionRules;
using config::app::config::v1::VERSION_STATUS_AUTO_UPDATE_RESOURCE;
using config::app::config::v1::VERSION_STATUS_FORCE_UPDATE_APP;

// The prefix is optional, matches in either case and must stand at the very start: "rv13" read
// with "v" gives 0. Surrounding spaces are dropped and a sign is accepted, so "v-3" gives -3,
// while one stray character, as in "v1.2", makes the whole text 0.
TEST(VersionRules, ParseVersionCodeReadsThePrefixedDecimalAndZeroForAnythingElse) {
    struct Case {
        const char* text;
        const char* prefix;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"v13", "v", 13}, {"V13", "v", 13}, {"  v20 ", "v", 20}, {"rv13", "rv", 13}, {"RV14", "rv", 14},
        {"13", "v", 13},  {"", "v", 0},     {"v", "v", 0},       {"vx1", "v", 0},    {"v1.2", "v", 0},
        {"v-3", "v", -3}, {"v+4", "v", 4},  {"abc", "", 0},      {"rv13", "v", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::ParseVersionCode(c.text, c.prefix), c.expected) << '"' << c.text << "\" / " << c.prefix;
}

TEST(VersionRules, ToVersionForUrlAddsTheMissingPrefixOnly) {
    EXPECT_EQ(Rules::ToVersionForUrl(""), "");
    EXPECT_EQ(Rules::ToVersionForUrl("20"), "v20");
    EXPECT_EQ(Rules::ToVersionForUrl("v20"), "v20");
    EXPECT_EQ(Rules::ToVersionForUrl("V20"), "V20");
}

// The arguments are the built-in version, the stored version, the root it was stored under and the
// current root.
TEST(VersionRules, TheStoredContentVersionCountsOnlyUnderItsOwnRootVersion) {
    // Same root: the larger of built-in and stored.
    EXPECT_EQ(Rules::LocalResourceVersion("v13", "v25", std::string("rv13"), "rv13"), 25);
    EXPECT_EQ(Rules::LocalResourceVersion("v13", "v9", std::string("rv13"), "rv13"), 13);
    // Stored by another app build: ignored, even when it is larger.
    EXPECT_EQ(Rules::LocalResourceVersion("v13", "v25", std::string("rv12"), "rv13"), 13);
    // An empty stored root is still a root that differs from "rv13", so the stored 25 is dropped;
    // only nullopt means that none was written.
    EXPECT_EQ(Rules::LocalResourceVersion("v13", "v25", std::string(""), "rv13"), 13);
    // Stored by a build that wrote no root: used as it is.
    EXPECT_EQ(Rules::LocalResourceVersion("v13", "v25", std::nullopt, "rv13"), 25);
    // Nothing stored, or stored text that does not read.
    EXPECT_EQ(Rules::LocalResourceVersion("v13", "", std::nullopt, "rv13"), 13);
    EXPECT_EQ(Rules::LocalResourceVersion("v13", "garbage", std::string("rv13"), "rv13"), 13);
    EXPECT_EQ(Rules::LocalResourceVersion("broken", "", std::nullopt, "rv13"), 0);
}

// The file's root is compared with the local 13. With rv 14 the file's own v is taken even when
// lower (3 against 25); with rv 13 the larger content version wins; with rv 12 the file's v of 40
// is ignored and the local 15 stays.
TEST(VersionRules, DecideByTheRootVersionOfTheFile) {
    struct Case {
        const char* name;
        std::int64_t local;
        const char* file;
        std::int64_t root, resource;
        config::app::config::v1::VersionStatus status;
    };
    const Case cases[] = {
        {"same root, newer content", 13, R"({"AndroidVersion":{"rv":13,"v":20}})", 13, 20,
         VERSION_STATUS_AUTO_UPDATE_RESOURCE},
        {"same root, the local one is newer", 25, R"({"AndroidVersion":{"rv":13,"v":20}})", 13, 25,
         VERSION_STATUS_AUTO_UPDATE_RESOURCE},
        {"newer root forces an app update", 25, R"({"AndroidVersion":{"rv":14,"v":3}})", 14, 3,
         VERSION_STATUS_FORCE_UPDATE_APP},
        {"older root never lowers", 15, R"({"AndroidVersion":{"rv":12,"v":40}})", 13, 15,
         VERSION_STATUS_AUTO_UPDATE_RESOURCE},
        {"missing members read as 0", 15, R"({"AndroidVersion":{}})", 13, 15, VERSION_STATUS_AUTO_UPDATE_RESOURCE},
        {"the other platform is ignored", 13, R"({"IOSVersion":{"rv":99,"v":99},"AndroidVersion":{"rv":13,"v":14}})",
         13, 14, VERSION_STATUS_AUTO_UPDATE_RESOURCE},
        {"an empty answer keeps the local versions", 17, "", 13, 17, VERSION_STATUS_AUTO_UPDATE_RESOURCE},
    };
    for (const Case& c : cases) {
        const auto decision = Rules::Decide(13, c.local, c.file);
        // Stops the test here on a refusal, because the next lines dereference the decision.
        ASSERT_TRUE(decision) << c.name;
        EXPECT_EQ(decision->root_version_code(), c.root) << c.name;
        EXPECT_EQ(decision->resource_version(), c.resource) << c.name;
        EXPECT_EQ(decision->status(), c.status) << c.name;
    }
}

// An AndroidVersion object without members is accepted, but a missing AndroidVersion, a member of
// the wrong type or a fraction such as 20.5 is refused.
TEST(VersionRules, AFileThatDoesNotReadIsRefusedWithAReason) {
    for (const char* file :
         {"{not json", "[1,2]", "42", R"({"IOSVersion":{"rv":13,"v":20}})", R"({"AndroidVersion":"rv13"})",
          R"({"AndroidVersion":{"rv":"13","v":20}})", R"({"AndroidVersion":{"rv":13,"v":20.5}})"}) {
        std::string error;
        EXPECT_FALSE(Rules::Decide(13, 13, file, &error)) << file;
        EXPECT_FALSE(error.empty()) << file;
    }
    EXPECT_FALSE(Rules::Decide(13, 13, "{not json"));  // the reason is optional
}

}  // namespace VersionRulesTest
