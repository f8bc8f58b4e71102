// Release runs of one pool: what goes and in which order, capacity and
// expire-time changes, automatic release, and a run cut short by a wrapper.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "ObjectPoolTestSupport.h"

namespace ObjectPoolTest {
namespace {

using ObjectPoolTest::PrintTo;

// Even an object ten years old does not expire under this value, as a case below checks. With it
// an object's age decides only its place in the release order.
constexpr float kNever = IObjectPoolModule::DEFAULT_EXPIRE_TIME;

// Objects are registered in the order they are listed, which matters because registration order
// settles ties of priority and time.
struct Pooled {
    const char* name;
    int priority;
    std::chrono::seconds age;  // last used this long before now
};

struct ReleaseCase {
    const char* what;
    float expireTime;
    std::vector<Pooled> objects;
    std::function<void(IObjectPool<TestObject>*)> act;
    // Names in the exact order in which the wrappers were released, so a wrong order fails as
    // surely as a wrong choice.
    std::vector<std::string> released;
};

class ObjectPoolReleaseTest : public ObjectPoolFixture, public ::testing::WithParamInterface<ReleaseCase> {};

// Fills a pool with free objects, lets the case act on it once and compares the log of released
// names. Nothing is spawned, so priority, last use, expire time and the requested count alone
// decide what goes.
TEST_P(ObjectPoolReleaseTest, ReleasesInOrder) {
    const ReleaseCase& c = GetParam();
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("things", c.expireTime);
    // Setting the last use back from the test's own clock gives exact ages without waiting. An age
    // of 11s is past an expire time of 10 s, and one of 5s is not.
    for (const Pooled& p : c.objects) Add(pool, p.name, p.priority, now - p.age);

    c.act(pool);

    EXPECT_EQ(released, c.released);
    // Ties the log to the pool's own count: an object may not leave without its wrapper being
    // released, nor be logged and stay.
    EXPECT_EQ(pool->Count(), static_cast<int>(c.objects.size() - c.released.size()));
}

// Lower priority goes first, then older last use, then earlier registration. In the first case
// three objects against a capacity of 2 leave one to release: b and c share priority 1, and c was
// used an hour earlier, so c goes. Expired objects count towards the number asked for: Release(2)
// takes the expired a, then needs one more and picks c (priority 1) before b (priority 3). A
// negative count adds nothing to the expired ones, which go in reverse order of registration.
INSTANTIATE_TEST_SUITE_P(
    Runs, ObjectPoolReleaseTest,
    ::testing::Values(ReleaseCase{"back to capacity, lowest priority then least recently used",
                                  kNever,
                                  {{"a", 5, 0s}, {"b", 1, 0s}, {"c", 1, 3600s}},
                                  [](auto* pool) { pool->SetCapacity(2); },
                                  {"c"}},
                      ReleaseCase{"equal priority and time keep registration order",
                                  kNever,
                                  {{"a", 0, 0s}, {"b", 0, 0s}, {"c", 0, 0s}},
                                  [](auto* pool) { pool->Release(2); },
                                  {"a", "b"}},
                      ReleaseCase{"a negative count releases only the expired, latest registered first",
                                  10.0f,
                                  {{"a", 0, 11s}, {"b", 0, 5s}, {"c", 0, 20s}, {"d", 0, 0s}},
                                  [](auto* pool) { pool->Release(-5); },
                                  {"c", "a"}},
                      ReleaseCase{"expired first, then as many more as asked",
                                  10.0f,
                                  {{"a", 0, 11s}, {"b", 3, 0s}, {"c", 1, 0s}},
                                  [](auto* pool) { pool->Release(2); },
                                  {"a", "c"}},
                      ReleaseCase{"below capacity the expired still go",
                                  10.0f,
                                  {{"a", 0, 11s}, {"b", 0, 0s}},
                                  [](auto* pool) { pool->Release(); },
                                  {"a"}},
                      ReleaseCase{"asking for more than there are releases all, in rank order",
                                  kNever,
                                  {{"a", 2, 0s}, {"b", 1, 0s}, {"c", 0, 0s}, {"d", 1, 0s}, {"e", 0, 0s}},
                                  [](auto* pool) { pool->Release(100); },
                                  {"c", "e", "b", "d", "a"}},
                      ReleaseCase{"the largest finite expire time never expires",
                                  kNever,
                                  {{"a", 0, 3650 * 24h}},
                                  [](auto* pool) { pool->Release(0); },
                                  {}},
                      ReleaseCase{"an expire time reaching before the clock's earliest instant never expires",
                                  1e30f,
                                  {{"a", 0, 3650 * 24h}},
                                  [](auto* pool) { pool->Release(0); },
                                  {}},
                      ReleaseCase{"a custom filter decides alone",
                                  10.0f,
                                  {{"a", 0, 11s}, {"b", 0, 0s}, {"c", 0, 0s}},
                                  [](auto* pool) {
                                      // A caller's filter replaces the built-in choice entirely: a
                                      // has been idle 11 s against 10 s and still stays, because
                                      // only c is returned.
                                      pool->Release([](std::vector<TestObject*>& candidates, int count, TimePoint) {
                                          // The pool is well under its capacity, so the filter
                                          // gets 0 and not a negative number.
                                          EXPECT_EQ(count, 0);  // Count 3 - capacity
                                          return std::vector<TestObject*>{candidates.back()};
                                      });
                                  },
                                  {"c"}}),
    [](const auto& info) { return CaseName(info.param.what); });

struct SetterCase {
    const char* what;
    std::chrono::seconds age;
    std::function<void(IObjectPool<TestObject>*)> change;
    // True if the change must start a release run by itself, without a call to Release.
    bool runs;
};

class ObjectPoolSetterTest : public ObjectPoolFixture, public ::testing::WithParamInterface<SetterCase> {};

// The pool expires after 60 s; whether its one old object goes shows whether
// the change ran a release.
TEST_P(ObjectPoolSetterTest, ChangeRunsARelease) {
    const SetterCase& c = GetParam();
    // The float literal selects the overload that takes an expire time; an int in that place would
    // be a capacity.
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("things", 60.0f);
    // An age of 100 s is already past the 60 s limit, so any run would take the object. At 45 s it
    // goes only if the run uses the new limit of 30 s.
    Add(pool, "a", 0, now - c.age);

    c.change(pool);

    EXPECT_EQ(released.size(), c.runs ? 1u : 0u) << c.what;
}

// An expire time of 60.005 differs from 60 by less than the tolerance and counts as unchanged, so
// even an expired object stays. Capacity 5 is not exceeded by one object; it goes because the run
// also takes the expired. Priority and auto-release interval have no such effect.
INSTANTIATE_TEST_SUITE_P(
    Changes, ObjectPoolSetterTest,
    ::testing::Values(SetterCase{"expire time within 0.01 s", 100s, [](auto* p) { p->SetExpireTime(60.005f); }, false},
                      SetterCase{"a new expire time", 45s, [](auto* p) { p->SetExpireTime(30.0f); }, true},
                      SetterCase{"an unchanged capacity", 100s,
                                 [](auto* p) { p->SetCapacity(IObjectPoolModule::DEFAULT_CAPACITY); }, false},
                      SetterCase{"a new capacity", 100s, [](auto* p) { p->SetCapacity(5); }, true},
                      SetterCase{"a new priority", 100s, [](auto* p) { p->SetPriority(3); }, false},
                      SetterCase{"a new auto-release interval", 100s, [](auto* p) { p->SetAutoReleaseInterval(1.0f); },
                                 false}),
    [](const auto& info) { return CaseName(info.param.what); });

// A refused setter must throw before it stores anything, so both getters still give the values
// passed at creation.
TEST_F(ObjectPoolFixture, NegativeCapacityOrExpireTimeIsRefused) {
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("things", 3, 20.0f);

    ExpectFailure([&] { pool->SetCapacity(-1); }, "Capacity is invalid.");
    ExpectFailure([&] { pool->SetExpireTime(-1.0f); }, "ExpireTime is invalid.");

    EXPECT_EQ(pool->Capacity(), 3);
    EXPECT_EQ(pool->ExpireTime(), 20.0f);
}

// Capacity does not bind objects in use: the pool may exceed it while they are held and shrinks
// when they come back.
TEST_F(ObjectPoolFixture, HeldObjectOfAFullPoolGoesWhenGivenBack) {
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("things", 0);
    TestObject* obj = Make("a");
    // Passing true registers the object as already handed out, which keeps it in a pool of
    // capacity 0.
    pool->Register(obj, true);
    ASSERT_EQ(pool->Count(), 1);

    // The last holder leaves while the pool has 1 object against a capacity of 0, so this call
    // releases the object without a separate Release.
    pool->Unspawn(obj);

    EXPECT_EQ(released, std::vector<std::string>{"a"});
    EXPECT_EQ(pool->Count(), 0);
}

// An exception from a wrapper passes through the pool to the caller and ends the run at that
// object. The pool must stay usable, and the next run continues with what is left.
TEST_F(ObjectPoolFixture, WrapperThatFailsToReleaseEndsTheRun) {
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("things");
    Add(pool, "a");
    Add(pool, "b")->onRelease = [] { throw std::runtime_error("unload failed"); };
    Add(pool, "c");

    EXPECT_THROW(pool->ReleaseAllUnused(), std::runtime_error);

    // The wrapper logs its name after onRelease has returned, so b, which threw, is missing from
    // the log, and c was not reached.
    EXPECT_EQ(released, std::vector<std::string>{"a"});
    EXPECT_EQ(pool->Count(), 1);  // b is out of the pool too
    // The second run takes c only. It does not try b again, or it would throw once more.
    pool->ReleaseAllUnused();
    EXPECT_EQ(released, (std::vector<std::string>{"a", "c"}));
}

struct AutoReleaseCase {
    const char* what;
    std::function<void(IObjectPool<TestObject>*)> atSecondFrame;
    // Frame numbers, counted from 1, in which a release is expected.
    std::vector<int> releaseFrames;
};

class ObjectPoolAutoReleaseTest : public ObjectPoolFixture, public ::testing::WithParamInterface<AutoReleaseCase> {};

// Frames of 2 s unscaled (and 100 s scaled, which must not count) against an
// interval of 5 s; the pool always holds one object that has expired by the
// next run, so each run shows as a release.
TEST_P(ObjectPoolAutoReleaseTest, RunsEveryIntervalOfUnscaledTime) {
    // The arguments after the name are the auto-release interval, the capacity, the expire time
    // and the priority. An expire time of 1 s is shorter than one 2 s frame, so the object has
    // expired by the next update.
    auto* pool =
        module->CreateSingleSpawnObjectPool<TestObject>("things", 5.0f, IObjectPoolModule::DEFAULT_CAPACITY, 1.0f, 0);
    Add(pool, "x", 0, now);
    std::vector<int> frames;

    for (int frame = 1; frame <= 9; ++frame) {
        // The clock must move before the update, or the object would still have an age of 0 and a
        // run would leave no trace.
        now += 2s;
        ModuleSystem::Update(100.0f, 2.0f);
        // This comes after the frame's update and before the log is read, so a release made here
        // is recorded as frame 2.
        if (frame == 2) GetParam().atSecondFrame(pool);
        if (released.empty()) continue;
        frames.push_back(frame);
        released.clear();
        // Puts in a fresh object for the next run, as an empty pool could not show one.
        Add(pool, "x", 0, now);
    }

    EXPECT_EQ(frames, GetParam().releaseFrames) << GetParam().what;
}

// Undisturbed, the elapsed time goes 2, 4, 6 and passes 5 in frame 3. It then restarts from 0 and
// does not carry over the extra second, which would bring the next run forward to frame 5. A
// release in frame 2 restarts the count there, giving 5 and 8; the next would be 11, after the
// loop.
INSTANTIATE_TEST_SUITE_P(
    Intervals, ObjectPoolAutoReleaseTest,
    ::testing::Values(AutoReleaseCase{"undisturbed", [](auto*) {}, {3, 6, 9}},
                      AutoReleaseCase{
                          "an explicit release restarts the interval", [](auto* p) { p->Release(); }, {2, 5, 8}},
                      AutoReleaseCase{"a release refused for a missing filter does not",
                                      [](auto* p) {
                                          // The default-constructed callback is empty, and the
                                          // pool rejects it before it resets the elapsed time, so
                                          // frame 3 still runs.
                                          EXPECT_THROW(p->Release(ReleaseObjectFilterCallback<TestObject>()),
                                                       FrameworkException);
                                      },
                                      {3, 6, 9}}),
    [](const auto& info) { return CaseName(info.param.what); });

}  // namespace
}  // namespace ObjectPoolTest
