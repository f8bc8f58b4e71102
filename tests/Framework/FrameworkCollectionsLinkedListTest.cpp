// The framework linked list: order and links after each operation, the node
// cache handing out the same nodes again oldest first, and refused misuse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/DataStruct/FrameworkLinkedList.h"

namespace {

using RovuzoVurozarur::FrameworkException;
using List = RovuzoVurozarur::FrameworkLinkedList<int>;
using Node = List::Node;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::StrEq;
using testing::ThrowsMessage;

// The values front to back, after checking that the back links and the
// owner of every node agree with the front links.
std::vector<int> Values(List& list) {
    // The second vector grows at its front, so a walk from the last node backwards ends up in
    // front-to-back order and can be compared directly. A back link that skips or repeats a node
    // makes the two differ.
    std::vector<int> forward, backward;
    for (Node* node = list.First(); node != nullptr; node = node->Next()) {
        EXPECT_EQ(node->List(), &list);
        forward.push_back(node->Value());
    }
    for (Node* node = list.Last(); node != nullptr; node = node->Previous())
        backward.insert(backward.begin(), node->Value());
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(list.Count(), static_cast<int>(forward.size()));
    return forward;
}

// One row of the table below. It works on the list as the row before left it, so moving, adding or
// dropping a row changes what later rows must expect.
struct Step {
    const char* name;
    std::function<void(List&)> operation;
    std::vector<int> values;
    // How many nodes wait in the cache after the operation. A removal adds one, and an add takes
    // one when the cache has any.
    int cachedNodeCount;
};

// The cache counts follow from the rows: four removals leave two values and four cached nodes, the
// add of 5 takes one of those, leaving 3, and Clear gives back the three nodes in use, making 6.
// The add of 7 brings it to 5, and ClearCachedNodes drops those without touching the node that
// holds 7.
TEST(FrameworkLinkedListTest, LayoutAfterEachOperation) {
    const Step steps[] = {
        {"AddLast", [](List& l) { l.AddLast(1); }, {1}, 0},
        {"AddLast again", [](List& l) { l.AddLast(3); }, {1, 3}, 0},
        {"AddBefore", [](List& l) { l.AddBefore(l.Last(), 2); }, {1, 2, 3}, 0},
        {"AddFirst", [](List& l) { l.AddFirst(0); }, {0, 1, 2, 3}, 0},
        {"AddAfter the last", [](List& l) { l.AddAfter(l.Last(), 4); }, {0, 1, 2, 3, 4}, 0},
        {"AddAfter inside", [](List& l) { l.AddAfter(l.First(), 9); }, {0, 9, 1, 2, 3, 4}, 0},
        {"Remove(node)", [](List& l) { l.Remove(l.First()->Next()); }, {0, 1, 2, 3, 4}, 1},
        {"RemoveFirst", [](List& l) { l.RemoveFirst(); }, {1, 2, 3, 4}, 2},
        {"RemoveLast", [](List& l) { l.RemoveLast(); }, {1, 2, 3}, 3},
        {"Remove(value)", [](List& l) { EXPECT_TRUE(l.Remove(2)); }, {1, 3}, 4},
        {"AddLast from the cache", [](List& l) { l.AddLast(5); }, {1, 3, 5}, 3},
        {"Clear", [](List& l) { l.Clear(); }, {}, 6},
        {"AddFirst on an emptied list", [](List& l) { l.AddFirst(7); }, {7}, 5},
        {"ClearCachedNodes", [](List& l) { l.ClearCachedNodes(); }, {7}, 0},
    };
    List list;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.operation(list);
        EXPECT_THAT(Values(list), ElementsAreArray(step.values));
        EXPECT_EQ(list.CachedNodeCount(), step.cachedNodeCount);
    }
}

// A removed node is kept in the cache and not freed, so the old pointer can be compared with the
// new one. The same node returns at the other end of the list with its value overwritten: last
// used for 1 at the back, now for 3 at the front.
TEST(FrameworkLinkedListTest, RemovedNodeIsHandedOutAgain) {
    List list;
    Node* a = list.AddLast(1);
    list.AddLast(2);
    ASSERT_TRUE(list.Remove(1));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.CachedNodeCount(), 1);

    Node* c = list.AddFirst(3);
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->Value(), 3);
    EXPECT_EQ(list.CachedNodeCount(), 0);
    EXPECT_THAT(Values(list), ElementsAre(3, 2));
}

TEST(FrameworkLinkedListTest, CacheHandsOutOldestFirstWithValuesReset) {
    RovuzoVurozarur::FrameworkLinkedList<std::string> list;
    auto* x = list.AddLast("x");
    auto* y = list.AddLast("y");
    auto* z = list.AddLast("z");
    list.Remove(y);
    list.Clear();  // the cache now holds y, then x and z: Clear goes front to back

    // The nodes can still be read through the old pointers because the cache holds them. On its
    // way in, each lost its value, its owner and both links, so no old string and no old neighbour
    // shows through when it is used again.
    for (auto* node : {x, y, z}) {
        EXPECT_EQ(node->Value(), "");
        EXPECT_EQ(node->List(), nullptr);
        EXPECT_EQ(node->Next(), nullptr);
        EXPECT_EQ(node->Previous(), nullptr);
    }
    EXPECT_EQ(list.AddLast("1"), y);
    EXPECT_EQ(list.AddLast("2"), x);
    EXPECT_EQ(list.AddLast("3"), z);
    // The three cached nodes are used up by now, so a new one has to be made and the cache count
    // stays at 0.
    EXPECT_NE(list.AddLast("4"), nullptr);
    EXPECT_EQ(list.CachedNodeCount(), 0);
}

// Nodes made by the caller go in without drawing on the cache: its one node is still there after
// four such adds. Once removed, such a node joins the cache behind the older one like any other,
// so 7 gets the older node and 8 gets the caller's.
TEST(FrameworkLinkedListTest, CallerMadeNodeBypassesCacheUntilRemoved) {
    List list;
    list.AddLast(1);
    list.RemoveFirst();
    ASSERT_EQ(list.CachedNodeCount(), 1);

    auto made = std::make_unique<Node>(5);
    // Kept before the move, because the pointer gives up the node when the list takes it over.
    Node* raw = made.get();
    EXPECT_EQ(list.AddLast(std::move(made)), raw);
    EXPECT_EQ(list.AddBefore(raw, std::make_unique<Node>(4))->Value(), 4);
    EXPECT_EQ(list.AddAfter(raw, std::make_unique<Node>(6))->Value(), 6);
    EXPECT_EQ(list.AddFirst(std::make_unique<Node>(3))->Value(), 3);
    EXPECT_THAT(Values(list), ElementsAre(3, 4, 5, 6));
    EXPECT_EQ(list.CachedNodeCount(), 1);

    list.Remove(raw);
    EXPECT_EQ(list.CachedNodeCount(), 2);
    list.AddLast(7);  // takes the older cached node
    EXPECT_EQ(list.AddLast(8), raw);
}

// A list that is empty but has a cached node must still refuse: the cache does not count as
// content. Each end has its own message, and the failed calls leave the cached node where it is.
TEST(FrameworkLinkedListTest, EmptyListRefusesRemoveFirstAndLastAndKeepsCache) {
    List list;
    list.AddLast(1);
    list.Clear();
    EXPECT_THAT([&] { list.RemoveFirst(); }, ThrowsMessage<FrameworkException>(StrEq("First is invalid.")));
    EXPECT_THAT([&] { list.RemoveLast(); }, ThrowsMessage<FrameworkException>(StrEq("Last is invalid.")));
    EXPECT_EQ(list.CachedNodeCount(), 1);
    EXPECT_EQ(list.Count(), 0);
}

// A position node must belong to this very list. Nodes of another list fail that, and so do cached
// ones, which have no owner. The check comes before a cached node is taken for the new value, so
// the cache count stays 1 even when an add is refused.
TEST(FrameworkLinkedListTest, RefusesNodesNotOfThisListAndChangesNothing) {
    List list, other;
    list.AddLast(1);
    list.AddLast(2);
    Node* foreign = other.AddLast(9);
    Node* cached = list.AddLast(3);
    list.Remove(cached);

    struct Case {
        const char* name;
        std::function<void()> misuse;
        const char* message;
    };
    // A bad position is reported as "Node is invalid.", an empty new node at a good position as
    // "New node is invalid.".
    const Case cases[] = {
        {"AddBefore no node", [&] { list.AddBefore(nullptr, 5); }, "Node is invalid."},
        {"AddAfter a foreign node", [&] { list.AddAfter(foreign, 5); }, "Node is invalid."},
        {"AddBefore a cached node", [&] { list.AddBefore(cached, 5); }, "Node is invalid."},
        {"Remove a foreign node", [&] { list.Remove(foreign); }, "Node is invalid."},
        {"Remove a cached node", [&] { list.Remove(cached); }, "Node is invalid."},
        {"Remove no node", [&] { list.Remove(static_cast<Node*>(nullptr)); }, "Node is invalid."},
        {"AddLast no new node", [&] { list.AddLast(std::unique_ptr<Node>()); }, "New node is invalid."},
        {"AddAfter no new node", [&] { list.AddAfter(list.First(), std::unique_ptr<Node>()); }, "New node is invalid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(c.misuse, ThrowsMessage<FrameworkException>(StrEq(c.message)));
        // Both lists are walked after each misuse, since a wrongly accepted foreign node could
        // damage the links of either.
        EXPECT_THAT(Values(list), ElementsAre(1, 2));
        EXPECT_EQ(list.CachedNodeCount(), 1);
        EXPECT_THAT(Values(other), ElementsAre(9));
    }

    // A refused caller-made node stays with the caller.
    auto made = std::make_unique<Node>(5);
    // The move only offers the node. Ownership passes once the position has been accepted, so
    // after the exception the caller still holds it and can use it elsewhere.
    EXPECT_THROW(list.AddBefore(foreign, std::move(made)), FrameworkException);
    EXPECT_NE(made, nullptr);
}

// With 2, 1, 2 in the list, the two equal values tell the search directions apart. Removal by
// value takes the front match, which leaves the last 2 as the node behind 1. A value that is
// absent gives null or false and does not throw.
TEST(FrameworkLinkedListTest, ValueLookupsUseFirstOrLastMatch) {
    List list;
    Node* first2 = list.AddLast(2);
    list.AddLast(1);
    Node* last2 = list.AddLast(2);

    EXPECT_EQ(list.Find(2), first2);
    EXPECT_EQ(list.FindLast(2), last2);
    EXPECT_EQ(list.Find(7), nullptr);
    EXPECT_EQ(list.FindLast(7), nullptr);
    EXPECT_TRUE(list.Contains(1));
    EXPECT_FALSE(list.Contains(7));

    EXPECT_FALSE(list.Remove(7));
    EXPECT_THAT(Values(list), ElementsAre(2, 1, 2));
    EXPECT_EQ(list.CachedNodeCount(), 0);

    EXPECT_TRUE(list.Remove(2));
    EXPECT_THAT(Values(list), ElementsAre(1, 2));
    EXPECT_EQ(list.First()->Next(), last2);
}

// Two values copied to index 1 of four places fill places 1 and 2 and leave the outer ones alone.
TEST(FrameworkLinkedListTest, CopyToWritesFromIndexAndRefusesWhatDoesNotFit) {
    List list;
    list.AddLast(1);
    list.AddLast(2);
    std::vector<int> array(4, -1);
    list.CopyTo(array, 1);
    EXPECT_THAT(array, ElementsAre(-1, 1, 2, -1));

    std::vector<int> fresh(3, -1);
    struct Case {
        int index;
        const char* message;
    };
    // For three places, -1 and 4 lie outside the array. Index 2 lies inside, but two values from
    // there would need four places, so the array is blamed instead. The refusal comes before the
    // first write, as the untouched -1 entries show.
    for (const Case c : {Case{-1, "Index is invalid."}, Case{4, "Index is invalid."}, Case{2, "Array is invalid."}}) {
        SCOPED_TRACE(c.index);
        EXPECT_THAT([&] { list.CopyTo(fresh, c.index); }, ThrowsMessage<FrameworkException>(StrEq(c.message)));
        EXPECT_THAT(fresh, ElementsAre(-1, -1, -1));
    }
    list.CopyTo(fresh, 1);  // exactly fits
    EXPECT_THAT(fresh, ElementsAre(-1, 1, 2));
}

// A new or reset enumerator stands before the first value, where the current value is the default
// 0; MoveNext has to be called before the first read. After the end, further calls keep answering
// false.
TEST(FrameworkLinkedListTest, EnumeratorWalksFrontToBackAndRestarts) {
    List list;
    for (int v : {1, 2, 3}) list.AddLast(v);

    List::Enumerator walk = list.GetEnumerator();
    EXPECT_EQ(walk.Current(), 0);
    std::vector<int> seen;
    while (walk.MoveNext()) seen.push_back(walk.Current());
    EXPECT_THAT(seen, ElementsAre(1, 2, 3));
    EXPECT_FALSE(walk.MoveNext());

    walk.Reset();
    EXPECT_EQ(walk.Current(), 0);
    ASSERT_TRUE(walk.MoveNext());
    EXPECT_EQ(walk.Current(), 1);

    EXPECT_THAT([] { List::Enumerator none(nullptr); },
                ThrowsMessage<FrameworkException>(StrEq("Linked list is invalid.")));
}

// The enumerator must have its next position in hand before the loop body runs. A removed node
// loses its links, so a walk that read the link only on the next MoveNext would stop after 2
// instead of going on to 3.
TEST(FrameworkLinkedListTest, EnumeratorSurvivesRemovalOfTheValueJustYielded) {
    List list;
    for (int v : {1, 2, 3, 4}) list.AddLast(v);
    List::Enumerator walk = list.GetEnumerator();
    std::vector<int> seen;
    while (walk.MoveNext()) {
        seen.push_back(walk.Current());
        // Removal by value takes the first match; as the values differ, that is the node just
        // yielded.
        if (walk.Current() % 2 == 0) list.Remove(walk.Current());
    }
    EXPECT_THAT(seen, ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(Values(list), ElementsAre(1, 3));
}

TEST(FrameworkLinkedListTest, RangeForReadsAndWritesValues) {
    List list;
    for (int v : {1, 2, 3}) list.AddLast(v);
    // Iterating by reference writes into the nodes; the const view below then reads the changed
    // values.
    for (int& v : list) v *= 10;
    const List& view = list;
    std::vector<int> seen(view.begin(), view.end());
    EXPECT_THAT(seen, ElementsAre(10, 20, 30));
}

}  // namespace
