// The framework multi-dictionary: the shared list with each key's block and
// end node after each operation, reuse of the shared list's cached nodes, and
// lookups of absent keys.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/DataStruct/FrameworkMultiDictionary.h"

namespace {

using RovuzoVurozarur::FrameworkException;
using Dictionary = RovuzoVurozarur::FrameworkMultiDictionary<std::string, int>;
using Range = Dictionary::Range;
using Node = Range::Node;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::Pair;
using testing::StrEq;
using testing::ThrowsMessage;
using testing::UnorderedElementsAre;

// The whole shared list front to back: values as numbers, each key's end node
// as "end <key>". Reached from any key's range by walking back to the front.
std::vector<std::string> SharedList(const Dictionary& dictionary) {
    // Without a key there is no range to start from, and begin() must not be dereferenced.
    if (dictionary.Count() == 0) return {};
    std::map<const Node*, std::string> ends;
    for (const auto& [key, range] : dictionary) ends[range.Terminal()] = "end " + key;
    // Whichever key comes first will do: all keys share one list, so walking back crosses the
    // blocks of other keys up to the front.
    const Node* node = dictionary.begin()->second.First();
    while (node->Previous() != nullptr) node = node->Previous();
    std::vector<std::string> layout;
    for (; node != nullptr; node = node->Next()) {
        auto end = ends.find(node);
        if (end != ends.end()) {
            // An end node holds the default value 0. It is recognised by its address, not by that
            // value, so a stored 0 would still be shown as "0".
            EXPECT_EQ(node->Value(), 0) << end->second;
        }
        layout.push_back(end != ends.end() ? end->second : std::to_string(node->Value()));
    }
    return layout;
}

std::vector<int> Values(const Range& range) { return {range.begin(), range.end()}; }

// One row of the table below, run on the dictionary that the earlier rows have built up.
struct Step {
    const char* name;
    std::function<void(Dictionary&)> operation;
    std::vector<std::string> sharedList;
    int keyCount;
};

// A further value goes in just before its key's end node, not at the back of the list: 4 lands
// between 2 and "end k" although j's block follows. Removing a key's only value takes its end node
// and the key away too, so the key count falls from 2 to 1, and a key added again starts a new
// block at the back.
TEST(FrameworkMultiDictionaryTest, SharedListAfterEachOperation) {
    const Step steps[] = {
        {"new key", [](Dictionary& d) { d.Add("k", 1); }, {"1", "end k"}, 1},
        {"second value", [](Dictionary& d) { d.Add("k", 2); }, {"1", "2", "end k"}, 1},
        {"another key", [](Dictionary& d) { d.Add("j", 3); }, {"1", "2", "end k", "3", "end j"}, 2},
        {"earlier key again", [](Dictionary& d) { d.Add("k", 4); }, {"1", "2", "4", "end k", "3", "end j"}, 2},
        {"remove the oldest",
         [](Dictionary& d) { EXPECT_TRUE(d.Remove("k", 1)); },
         {"2", "4", "end k", "3", "end j"},
         2},
        {"remove the newest", [](Dictionary& d) { EXPECT_TRUE(d.Remove("k", 4)); }, {"2", "end k", "3", "end j"}, 2},
        {"remove the only value", [](Dictionary& d) { EXPECT_TRUE(d.Remove("k", 2)); }, {"3", "end j"}, 1},
        {"key back after removal", [](Dictionary& d) { d.Add("k", 5); }, {"3", "end j", "5", "end k"}, 2},
        {"case-sensitive key", [](Dictionary& d) { d.Add("K", 6); }, {"3", "end j", "5", "end k", "6", "end K"}, 3},
        {"remove all of a middle key",
         [](Dictionary& d) { EXPECT_TRUE(d.RemoveAll("k")); },
         {"3", "end j", "6", "end K"},
         2},
        {"clear", [](Dictionary& d) { d.Clear(); }, {}, 0},
    };
    Dictionary dictionary;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.operation(dictionary);
        EXPECT_THAT(SharedList(dictionary), ElementsAreArray(step.sharedList));
        EXPECT_EQ(dictionary.Count(), step.keyCount);
    }
}

TEST(FrameworkMultiDictionaryTest, RangeOfAKeyYieldsItsValuesInOrder) {
    Dictionary dictionary;
    dictionary.Add("k", 1);
    dictionary.Add("k", 2);
    dictionary.Add("j", 3);

    const Range k = dictionary["k"];
    EXPECT_EQ(k.Count(), 2);
    EXPECT_THAT(Values(k), ElementsAre(1, 2));
    EXPECT_TRUE(dictionary.Contains("k", 2));
    EXPECT_FALSE(dictionary.Contains("k", 3));

    // Fetched before the removal, because the node of 1 loses its links when it is removed.
    Node* second = k.First()->Next();
    ASSERT_TRUE(dictionary.Remove("k", 1));
    // The dictionary's own range moves its start on to the second node and keeps its end node. The
    // copy in k still starts at the removed node, so a range has to be looked up again after its
    // first value is removed.
    EXPECT_EQ(dictionary["k"].First(), second);
    EXPECT_EQ(dictionary["k"].Terminal(), k.Terminal());
}

TEST(FrameworkMultiDictionaryTest, RemoveTakesOnlyTheFirstEqualValue) {
    Dictionary dictionary;
    for (int v : {5, 6, 5}) dictionary.Add("k", v);
    dictionary.Add("j", 7);

    EXPECT_TRUE(dictionary.Remove("k", 5));
    EXPECT_THAT(Values(dictionary["k"]), ElementsAre(6, 5));
    // 7 is stored under j, directly behind k's block. The search has to stop at k's end node or it
    // would remove another key's value.
    EXPECT_FALSE(dictionary.Remove("k", 7));
    EXPECT_FALSE(dictionary.Remove("absent", 5));
    EXPECT_FALSE(dictionary.RemoveAll("absent"));
    EXPECT_THAT(SharedList(dictionary), ElementsAre("6", "5", "end k", "7", "end j"));
}

// Looking up an absent key does not throw but gives a default range, which counts as empty and
// contains nothing. Only asking it for an enumerator throws.
TEST(FrameworkMultiDictionaryTest, AbsentKeyGivesTheInvalidRange) {
    Dictionary dictionary;
    dictionary.Add("k", 1);

    const Range absent = dictionary["absent"];
    EXPECT_FALSE(absent.IsValid());
    EXPECT_EQ(absent.Count(), 0);
    EXPECT_FALSE(absent.Contains(0));
    EXPECT_THAT([&] { absent.GetEnumerator(); }, ThrowsMessage<FrameworkException>(StrEq("Range is invalid.")));
    EXPECT_FALSE(dictionary.Contains("absent"));
    EXPECT_FALSE(dictionary.Contains("absent", 0));

    Range found = dictionary["k"];
    // A failed lookup overwrites the result, so the valid range from the line before does not
    // linger.
    EXPECT_FALSE(dictionary.TryGetValue("absent", found));
    EXPECT_FALSE(found.IsValid());
    EXPECT_TRUE(dictionary.TryGetValue("k", found));
    EXPECT_THAT(Values(found), ElementsAre(1));
}

// The shared list's cache gives nodes out oldest first, so later Adds take
// exactly the nodes that removals gave back, in the order they came.
TEST(FrameworkMultiDictionaryTest, RemovedNodesAreReusedByLaterAdds) {
    Dictionary dictionary;
    dictionary.Add("k", 1);
    dictionary.Add("k", 2);
    const Range k = dictionary["k"];
    Node* one = k.First();
    Node* two = one->Next();
    Node* endOfK = k.Terminal();

    ASSERT_TRUE(dictionary.RemoveAll("k"));  // gives 1, 2, end of k
    EXPECT_EQ(dictionary.Count(), 0);
    // A new key takes a node for its value first and then one for its end: 3 goes into the first
    // node and the end of j into the second. Adding 4 needs only a value node, the old end of k,
    // which is linked in between.
    dictionary.Add("j", 3);
    dictionary.Add("j", 4);
    EXPECT_EQ(dictionary["j"].First(), one);
    EXPECT_EQ(dictionary["j"].Terminal(), two);
    EXPECT_EQ(dictionary["j"].First()->Next(), endOfK);
    EXPECT_EQ(endOfK->Value(), 4);

    ASSERT_TRUE(dictionary.Remove("j", 3));
    ASSERT_TRUE(dictionary.Remove("j", 4));  // the last value: end of j goes first, then the value
    // The cache now holds one, two and endOfK in that order, so the new key takes the first two
    // and endOfK is left waiting.
    dictionary.Add("i", 5);
    EXPECT_EQ(dictionary["i"].First(), one);
    EXPECT_EQ(dictionary["i"].Terminal(), two);

    dictionary.Clear();  // the cache now holds endOfK, then one and two
    dictionary.Add("h", 6);
    EXPECT_EQ(dictionary["h"].First(), endOfK);
    EXPECT_EQ(dictionary["h"].Terminal(), one);
}

// Key order is left open: the ranges are gathered in a map and matched unordered, and the second
// walk after the reset is only counted.
TEST(FrameworkMultiDictionaryTest, EnumeratorYieldsEachKeyWithItsRange) {
    Dictionary dictionary;
    dictionary.Add("k", 1);
    dictionary.Add("k", 2);
    dictionary.Add("j", 3);

    std::map<std::string, std::vector<int>> seen;
    Dictionary::Enumerator walk = dictionary.GetEnumerator();
    while (walk.MoveNext()) seen[walk.Current().first] = Values(walk.Current().second);
    EXPECT_FALSE(walk.MoveNext());
    EXPECT_THAT(seen, UnorderedElementsAre(Pair("k", ElementsAre(1, 2)), Pair("j", ElementsAre(3))));

    walk.Reset();
    int steps = 0;
    while (walk.MoveNext()) ++steps;
    EXPECT_EQ(steps, 2);

    EXPECT_THAT([] { Dictionary::Enumerator none(nullptr); },
                ThrowsMessage<FrameworkException>(StrEq("Dictionary is invalid.")));
}

}  // namespace
