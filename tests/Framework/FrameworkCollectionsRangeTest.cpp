// The framework linked-list range: which nodes it covers, and the invalid range.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/DataStruct/FrameworkLinkedList.h"
#include "RovuzoVurozarur/Runtime/Core/DataStruct/FrameworkLinkedListRange.h"

namespace {

using RovuzoVurozarur::FrameworkException;
using List = RovuzoVurozarur::FrameworkLinkedList<int>;
using Range = RovuzoVurozarur::FrameworkLinkedListRange<int>;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;

// Walks with the enumerator, where the tests also use begin() and end(), so both ways through a
// range are checked.
std::vector<int> Enumerate(const Range& range) {
    std::vector<int> seen;
    Range::Enumerator walk = range.GetEnumerator();
    while (walk.MoveNext()) seen.push_back(walk.Current());
    return seen;
}

// Each value occurs once, so looking it up gives exactly one node. The list owns the nodes; the
// ranges built from them must not outlive it.
class FrameworkLinkedListRangeTest : public testing::Test {
protected:
    FrameworkLinkedListRangeTest() {
        for (int v : {1, 2, 3, 4}) _list.AddLast(v);
    }
    List::Node* NodeOf(int value) { return _list.Find(value); }

    List _list;
};

// The terminal node bounds the range without belonging to it: from 1 to 4 there are three values,
// and 4 is not contained.
TEST_F(FrameworkLinkedListRangeTest, CoversFirstUpToNotIncludingTerminal) {
    const Range range(NodeOf(1), NodeOf(4));
    EXPECT_TRUE(range.IsValid());
    EXPECT_EQ(range.First(), NodeOf(1));
    EXPECT_EQ(range.Terminal(), NodeOf(4));
    EXPECT_EQ(range.Count(), 3);
    EXPECT_TRUE(range.Contains(3));
    EXPECT_FALSE(range.Contains(4));
    EXPECT_THAT(Enumerate(range), ElementsAre(1, 2, 3));
    EXPECT_THAT(std::vector<int>(range.begin(), range.end()), ElementsAre(1, 2, 3));
}

// Construction does not check the order of the nodes. From 3 the walk never meets the node of 1,
// so it runs 3, 4 and stops at the end of the list.
TEST_F(FrameworkLinkedListRangeTest, WalkEndsAtTheListEndWhenTerminalIsNotAhead) {
    const Range range(NodeOf(3), NodeOf(1));
    EXPECT_EQ(range.Count(), 2);
    EXPECT_FALSE(range.Contains(1));
    EXPECT_THAT(Enumerate(range), ElementsAre(3, 4));
}

// The range is a temporary that is gone after the first statement, so the enumerator has to keep
// what it needs itself. After the end it still shows the last value, 3, until it is reset to the
// default 0.
TEST_F(FrameworkLinkedListRangeTest, EnumeratorStartsFromDefaultAndRestarts) {
    Range::Enumerator walk = Range(NodeOf(2), NodeOf(4)).GetEnumerator();
    EXPECT_EQ(walk.Current(), 0);
    while (walk.MoveNext()) {
    }
    EXPECT_EQ(walk.Current(), 3);
    walk.Reset();
    EXPECT_EQ(walk.Current(), 0);
    ASSERT_TRUE(walk.MoveNext());
    EXPECT_EQ(walk.Current(), 2);
}

// A range from a node to itself would be empty and is refused as well, so only a default range
// stands for "nothing".
TEST_F(FrameworkLinkedListRangeTest, RefusesMissingOrIdenticalNodes) {
    struct Case {
        const char* name;
        List::Node* first;
        List::Node* terminal;
    };
    const Case cases[] = {
        {"no first", nullptr, NodeOf(2)},
        {"no terminal", NodeOf(1), nullptr},
        {"neither", nullptr, nullptr},
        {"the same node", NodeOf(2), NodeOf(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT([&] { Range(c.first, c.terminal); }, ThrowsMessage<FrameworkException>(StrEq("Range is invalid.")));
    }
}

// Iterating over the invalid range with begin() and end() does no steps, while its enumerator
// throws.
TEST(FrameworkLinkedListRangeDefaultTest, IsInvalidAndEmpty) {
    const Range range;
    EXPECT_FALSE(range.IsValid());
    EXPECT_EQ(range.Count(), 0);
    EXPECT_FALSE(range.Contains(0));
    EXPECT_THAT(std::vector<int>(range.begin(), range.end()), IsEmpty());
    EXPECT_THAT([&] { range.GetEnumerator(); }, ThrowsMessage<FrameworkException>(StrEq("Range is invalid.")));
}

}  // namespace
