// Handing objects out and taking them back: spawn rules, spawn counting,
// objects that must stay (locked, held, vetoed), registration and misuse.
#include <functional>
#include <string>
#include <vector>

#include "ObjectPoolTestSupport.h"

namespace ObjectPoolTest {
namespace {

using ObjectPoolTest::PrintTo;

using ObjectPoolSpawnTest = ObjectPoolFixture;

// Reads the count through the pool's base interface, which lists the object infos. The match is by
// name and the first one wins, so use it only where the name is unique in the pool. The result
// -100 means not found and cannot be mistaken for a count that is off by one.
int SpawnCountOf(IObjectPool<TestObject>* pool, TestObject* obj) {
    for (const ObjectInfo& info : dynamic_cast<ObjectPoolBase*>(pool)->GetAllObjectInfos())
        if (info.Name() == obj->Name()) return info.SpawnCount();
    return -100;
}

// Both objects are named "a" but sit in separate pools, so the pool kind is the only difference.
// Registering with true makes each one held from the start.
TEST_F(ObjectPoolSpawnTest, HeldObjectIsHandedOutAgainOnlyByAMultiSpawnPool) {
    auto* single = module->CreateSingleSpawnObjectPool<TestObject>("single");
    auto* multi = module->CreateMultiSpawnObjectPool<TestObject>("multi");
    TestObject* a = Make("a");
    TestObject* b = Make("a");
    single->Register(a, true);
    multi->Register(b, true);

    EXPECT_FALSE(single->CanSpawn("a"));
    EXPECT_EQ(single->Spawn("a"), nullptr);
    // The failed spawn must not have counted as a use.
    EXPECT_EQ(SpawnCountOf(single, a), 1);

    EXPECT_TRUE(multi->CanSpawn("a"));
    EXPECT_EQ(multi->Spawn("a"), b);
    EXPECT_EQ(SpawnCountOf(multi, b), 2);
    EXPECT_EQ(b->spawns, 2);  // the registration counted as the first hand-out
}

// Among objects of one name the earliest registered free one is handed out: x, then y once x is
// held. With both held, a single-spawn pool returns null and does not throw.
TEST_F(ObjectPoolSpawnTest, SpawnTakesTheFirstFreeObjectOfTheName) {
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("things");
    TestObject* x = Add(pool, "a");
    TestObject* y = Add(pool, "a");
    TestObject* unnamed = Add(pool, "");

    EXPECT_EQ(pool->Spawn("a"), x);
    EXPECT_EQ(pool->Spawn("a"), y);
    EXPECT_EQ(pool->Spawn("a"), nullptr);
    EXPECT_EQ(pool->Spawn(), unnamed);
    EXPECT_FALSE(pool->CanSpawn());
}

// Registration keeps the time the wrapper brought along, so an object can enter a pool already
// old. Spawn and Unspawn overwrite it from the clock.
TEST_F(ObjectPoolSpawnTest, SpawnAndUnspawnMakeNowTheLastUseAndRegisterDoesNot) {
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("things");
    TestObject* obj = Add(pool, "a", 0, kTen - 1h);
    EXPECT_EQ(obj->LastUseTime(), kTen - 1h);

    now = kTen + 1s;
    pool->Spawn("a");
    EXPECT_EQ(obj->LastUseTime(), kTen + 1s);
    // A different second from the spawn's, so that a time left over from Spawn would be noticed.
    now = kTen + 2s;
    pool->Unspawn(obj);
    EXPECT_EQ(obj->LastUseTime(), kTen + 2s);
    EXPECT_EQ(obj->unspawns, 1);
}

// Unspawning past zero used to leave the count at -1, so that the next user's
// spawn brought it to 0 and the pool released an object that user held.
TEST_F(ObjectPoolSpawnTest, UnspawnOfAFreeObjectFailsAndLeavesItsCount) {
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("things");
    TestObject* obj = Add(pool, "a", 0, kTen - 1h);

    ExpectFailure([&] { pool->Unspawn(obj); }, "Object 'a' spawn count is less than 0.");
    // The failure must come before any change: the count, the wrapper's unspawn callback and the
    // last use are all as they were.
    EXPECT_EQ(SpawnCountOf(pool, obj), 0);
    EXPECT_EQ(obj->unspawns, 0);
    EXPECT_EQ(obj->LastUseTime(), kTen - 1h);

    // From an intact 0 this spawn gives 1, and the release run below has to respect the holder.
    ASSERT_EQ(pool->Spawn("a"), obj);
    pool->ReleaseAllUnused();
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(SpawnCountOf(pool, obj), 1);
}

struct KeptCase {
    const char* what;
    // Puts the object into the state that must protect it from release.
    std::function<void(IObjectPool<TestObject>*, TestObject*)> keep;
};

class ObjectPoolKeptTest : public ObjectPoolFixture, public ::testing::WithParamInterface<KeptCase> {};

// A pool of capacity 1 holding the kept object and a free one, both old.
TEST_P(ObjectPoolKeptTest, IsNeverReleasedBeforeShutdown) {
    // The float selects the expire time, here 1 s, so an object last used an hour ago has expired
    // and would go in any run.
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("things", 1.0f);
    // Priority -10 ranks below the 0 of the free object, so this one would be the first to go if
    // its protection failed.
    TestObject* kept = Add(pool, "kept", -10, now - 1h);
    GetParam().keep(pool, kept);
    Add(pool, "free", 0, now - 1h);

    EXPECT_EQ(pool->CanReleaseCount(), 1);
    // Asking for a protected object by name is answered with false and not with an exception.
    EXPECT_FALSE(pool->ReleaseObject(kept));
    // Lowering the capacity already starts a run, which takes the free object. The two calls after
    // it press further, with a count above what is there and with a full sweep, and must find
    // nothing to release.
    pool->SetCapacity(0);
    pool->Release(10);
    pool->ReleaseAllUnused();

    EXPECT_EQ(released, std::vector<std::string>{"free"});
    // The pool stays above its capacity of 0, because protection outranks capacity.
    EXPECT_EQ(pool->Count(), 1);
    EXPECT_EQ(pool->CanReleaseCount(), 0);
}

// Three separate grounds for staying: a lock set on the pool's side, a spawn count above zero, and
// the wrapper's own refusal.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ObjectPoolKeptTest,
    ::testing::Values(KeptCase{"locked", [](auto* pool, TestObject* obj) { pool->SetLocked(obj, true); }},
                      KeptCase{"held", [](auto* pool, TestObject*) { pool->Spawn("kept"); }},
                      KeptCase{"vetoed by its wrapper", [](auto*, TestObject* obj) { obj->canRelease = false; }}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST_F(ObjectPoolSpawnTest, ObjectWhoseTargetIsPooledAlreadyIsRefused) {
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("things");
    TestObject* first = Add(pool, "a");
    TestObject* second = MemoryPool::Acquire<TestObject>();
    // The second wrapper has another name but shares the first one's target, so only a check on
    // the target can catch it.
    second->Initialize("b", first->Target());

    ExpectFailure([&] { pool->Register(second, false); },
                  "Target 'a' is already in object pool 'ObjectPoolTest.TestObject.things'.");

    EXPECT_EQ(pool->Count(), 1);
    // The refused name must not have been entered either, or a spawn of "b" could find a wrapper
    // the pool does not own.
    EXPECT_FALSE(pool->CanSpawn("b"));
    EXPECT_EQ(pool->Spawn("a"), first);
    // A refused registration leaves the wrapper with the caller, who has to hand it back to the
    // memory pool.
    MemoryPool::Release(second);
}

// The second "a" is registered after "b" yet must be listed right behind the first "a". A
// multi-spawn pool is used so that b can be held twice and show a count of 2.
TEST_F(ObjectPoolSpawnTest, ObjectInfosAreGroupedByNameInRegistrationOrder) {
    auto* pool = module->CreateMultiSpawnObjectPool<TestObject>("things");
    Add(pool, "a", 1, kTen - 1s);
    Add(pool, "b", 2);
    TestObject* third = Add(pool, "a", 3);
    pool->SetLocked(third, true);
    pool->Spawn("b");
    pool->Spawn("b");

    std::vector<std::string> seen;
    for (const ObjectInfo& info : dynamic_cast<ObjectPoolBase*>(pool)->GetAllObjectInfos())
        seen.push_back(info.Name() + " p" + std::to_string(info.Priority()) + (info.Locked() ? " locked" : "") +
                       (info.IsInUse() ? " x" + std::to_string(info.SpawnCount()) : "") +
                       (info.LastUseTime() == kTen - 1s ? " old" : ""));

    // The order of the names themselves is not promised, so both are accepted; within "a" the
    // order is fixed.
    std::vector<std::string> aFirst{"a p1 old", "a p3 locked", "b p2 x2"};
    std::vector<std::string> bFirst{"b p2 x2", "a p1 old", "a p3 locked"};
    EXPECT_TRUE(seen == aFirst || seen == bFirst) << ::testing::PrintToString(seen);
}

struct MisuseCase {
    const char* what;
    std::function<void(IObjectPool<TestObject>*, TestObject*)> call;
    // The complete text of the expected error.
    const char* message;
};

class ObjectPoolMisuseTest : public ObjectPoolFixture, public ::testing::WithParamInterface<MisuseCase> {};

// The pool holds one object in use, so the checks at the end can show that a failed call changed
// neither the number of objects nor the spawn count.
TEST_P(ObjectPoolMisuseTest, FailsWithItsText) {
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("things");
    TestObject* held = Make("held");
    pool->Register(held, true);

    ExpectFailure([&] { GetParam().call(pool, held); }, GetParam().message);

    EXPECT_EQ(pool->Count(), 1);
    EXPECT_EQ(SpawnCountOf(pool, held), 1);
}

// Has the target type the pool works with but is not registered anywhere. It sits at namespace
// scope so that the lambdas below can use it without a capture.
const auto stranger = std::make_shared<Thing>(Thing{"stranger"});
constexpr const char* kNotFound =
    "Can not find target in object pool 'ObjectPoolTest.TestObject.things', target type is "
    "'ObjectPoolTest.Thing', target value is 'stranger'.";

// Unspawn and SetPriority accept a wrapper or a target, so the casts of nullptr pick the wrapper
// overload, while an empty ObjectTarget tests the other one. The {} passed to Release is an empty
// filter.
INSTANTIATE_TEST_SUITE_P(
    Calls, ObjectPoolMisuseTest,
    ::testing::Values(
        MisuseCase{"register no object", [](auto* p, auto*) { p->Register(nullptr, false); }, "Object is invalid."},
        MisuseCase{"register an object without target",
                   [](auto* p, auto*) {
                       // Acquired but not initialized, so it has no target yet.
                       auto* bare = MemoryPool::Acquire<TestObject>();
                       try {
                           p->Register(bare, false);
                       } catch (...) {
                           // The pool did not take the wrapper, so it goes back here; rethrowing
                           // lets the test still check the message.
                           MemoryPool::Release(bare);
                           throw;
                       }
                   },
                   "Target is invalid."},
        MisuseCase{"unspawn no object", [](auto* p, auto*) { p->Unspawn(static_cast<TestObject*>(nullptr)); },
                   "Object is invalid."},
        MisuseCase{"unspawn no target", [](auto* p, auto*) { p->Unspawn(ObjectTarget()); }, "Target is invalid."},
        MisuseCase{"unspawn a stranger", [](auto* p, auto*) { p->Unspawn(stranger); }, kNotFound},
        MisuseCase{"lock a stranger", [](auto* p, auto*) { p->SetLocked(stranger, true); }, kNotFound},
        MisuseCase{"prioritise a stranger", [](auto* p, auto*) { p->SetPriority(stranger, 1); }, kNotFound},
        MisuseCase{"prioritise no object", [](auto* p, auto*) { p->SetPriority(static_cast<TestObject*>(nullptr), 1); },
                   "Object is invalid."},
        MisuseCase{"release no target", [](auto* p, auto*) { p->ReleaseObject(ObjectTarget()); }, "Target is invalid."},
        MisuseCase{"release with no filter", [](auto* p, auto*) { p->Release(3, {}); },
                   "Release object filter callback is invalid."}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST_F(ObjectPoolSpawnTest, InitializeWithoutTargetFails) {
    // A local object is enough, since it enters no pool.
    TestObject obj;
    ExpectFailure([&] { obj.Initialize("lonely", ObjectTarget()); }, "Target 'lonely' is invalid.");
}

TEST_F(ObjectPoolSpawnTest, TargetsAreFoundByIdentityThroughAnyPointer) {
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("things");
    TestObject* obj = Add(pool, "a");
    Thing* raw = obj->Target().As<Thing>();
    ASSERT_NE(raw, nullptr);

    // The pool was given a shared target, yet the plain address finds the same entry.
    pool->SetPriority(raw, 7);  // a raw pointer to the same thing

    EXPECT_EQ(obj->Priority(), 7);
    // Equal contents do not match, as identity is what counts. For an unknown target ReleaseObject
    // returns false, whereas Unspawn, SetLocked and SetPriority throw.
    EXPECT_FALSE(pool->ReleaseObject(std::make_shared<Thing>(Thing{"a"})));  // an equal thing is another one
}

}  // namespace
}  // namespace ObjectPoolTest
