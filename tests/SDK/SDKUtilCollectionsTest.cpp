/*
 * Checks the collection helpers on small literal inputs: searching, copying, selecting by regular
 * expression and using a list as a queue. The tests share no state beyond the Item type.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Collections.h"

namespace SDKUtil = DadodeZOZ::Core::SDKUtil;

namespace {

struct Item {
    std::string name;
    int id;
    // IndexOfEx and the vector comparisons below need element equality, and this compares name and
    // id together.
    bool operator==(const Item&) const = default;
};

TEST(SDKUtilCollections, MembershipPositionAndCopies) {
    const std::vector<std::string> three{"a", "b", "a"};
    EXPECT_TRUE(SDKUtil::CheckContains(three, "b"));
    EXPECT_FALSE(SDKUtil::CheckContains(three, "c"));
    EXPECT_EQ(SDKUtil::IndexOfEx(three, "a"), 0);
    EXPECT_EQ(SDKUtil::IndexOfEx(three, "b"), 1);
    // A missing element answers -1, and a repeated one gives its first position, as with "a"
    // above.
    EXPECT_EQ(SDKUtil::IndexOfEx(three, "missing"), -1);
    EXPECT_EQ(SDKUtil::IndexOfEx(std::vector<Item>{{"x", 1}, {"y", 2}}, Item{"y", 2}), 1);

    // A std::set iterates in sorted order, so 3, 1, 2 arrives as 1, 2, 3.
    EXPECT_EQ(SDKUtil::ToListEx(std::set<int>{3, 1, 2}), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(SDKUtil::ToListEx(std::vector<int>{}).empty());

    std::map<std::string, int> dest{{"kept", 1}, {"shared", 2}};
    // Merges instead of replacing: "kept" stays, "shared" goes from 2 to 20 and "new" is added.
    SDKUtil::CloneFrom(dest, std::unordered_map<std::string, int>{{"shared", 20}, {"new", 30}});
    EXPECT_EQ(dest, (std::map<std::string, int>{{"kept", 1}, {"new", 30}, {"shared", 20}}));
}

TEST(SDKUtilCollections, SelectMatchesCaseInsensitivelyInOrder) {
    const std::vector<Item> items{{"Level_01", 1}, {"menu", 2}, {"level_02", 3}, {"LEVEL_boss", 4}};
    // The first projection gives the text to match and the second the value to return.
    // "LEVEL_boss" has no digits after the underscore and drops out, which leaves the ids 1 and 3.
    EXPECT_EQ(SDKUtil::Select(items, "^level_\\d+$", &Item::name, &Item::id), (std::vector<int>{1, 3}));
    // Without a second projection the items themselves come back. The pattern may match anywhere
    // in the text, so "LEVEL_boss" is now included.
    EXPECT_EQ(SDKUtil::Select(items, "level", [](const Item& i) { return i.name; }),
              (std::vector<Item>{items[0], items[2], items[3]}));
    EXPECT_EQ(SDKUtil::Select(std::vector<std::string>{"Alpha", "beta", "ALPHABET"}, "alpha"),
              (std::vector<std::string>{"Alpha", "ALPHABET"}));
    EXPECT_TRUE(SDKUtil::Select(items, "nothing", &Item::name).empty());
    EXPECT_THROW(SDKUtil::Select(items, "(unclosed", &Item::name), Engine::ArgumentException);
}

TEST(SDKUtilCollections, AListServesAsAQueue) {
    std::vector<std::string> list;
    SDKUtil::Enqueue(&list, "first");
    SDKUtil::Enqueue(&list, std::string("second"));
    // The cast gives the template an element type to deduce, which a bare nullptr would not.
    // Adding to a null list does nothing.
    SDKUtil::Enqueue(static_cast<std::vector<std::string>*>(nullptr), "ignored");
    EXPECT_EQ(SDKUtil::Dequeue(&list), "first");
    EXPECT_EQ(SDKUtil::Dequeue(&list), "second");

    std::deque<int> other{7};
    EXPECT_EQ(SDKUtil::Dequeue(&other), 7);

    // By now list has been drained by the two Dequeue calls, so an empty queue and a null one are
    // both tried and must fail alike.
    for (std::vector<std::string>* empty : {&list, static_cast<std::vector<std::string>*>(nullptr)}) {
        try {
            SDKUtil::Dequeue(empty);
            ADD_FAILURE() << "an empty queue gave an element";
        } catch (const Engine::InvalidOperationException& error) {
            EXPECT_STREQ(error.what(), "The Queue is empty.");
        }
    }
}

}  // namespace
