/*
 * Checks a thousand NewGuid results for form and uniqueness.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "Engine/Core/Guid.h"

namespace {

TEST(GuidTest, IsAVersionFourGuidInLowerCaseAndNeverRepeats) {
    // The fixed 4 is the version digit; 8, 9, a or b carries the variant bits.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = Engine::NewGuid();
        ASSERT_TRUE(std::regex_match(id, form)) << id;
        ASSERT_TRUE(seen.insert(id).second) << id;
    }
}

}  // namespace
