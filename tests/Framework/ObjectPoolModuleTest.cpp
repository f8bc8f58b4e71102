// The object pool module: obtaining it, creating pools by every parameter
// set, finding, listing, destroying and releasing pools, and shutting down.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Type.h"
#include "ObjectPoolTestSupport.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolModule.h"

namespace ObjectPoolTest {

// A wrapper type registered for the forms by runtime type, and one that is not.
struct UnpooledObject : TestObject {};

ENGINE_REGISTER_CLASS(TestObject, ObjectBase);
OBJECT_POOL_REGISTER_OBJECT_TYPE(TestObject);
// Registered as a class but given no pool factory, so creating a pool by its runtime type must
// fail while the type itself is accepted.
ENGINE_REGISTER_CLASS(UnpooledObject, TestObject);

namespace {

using ObjectPoolTest::PrintTo;
using ObjectPoolModuleTest = ObjectPoolFixture;
using Pools = std::vector<ObjectPoolBase*>;

const Engine::Type* const kTestObject = &Engine::TypeOf<TestObject>();
// Stands for the default of both the expire time and the automatic release interval in the tables
// below.
constexpr float kNever = IObjectPoolModule::DEFAULT_EXPIRE_TIME;
constexpr int kAll = IObjectPoolModule::DEFAULT_CAPACITY;

TEST_F(ObjectPoolModuleTest, IsServedByItsInterfaceWithPrioritySix) {
    // The interface pointer is cast to the concrete class because Priority belongs to the module
    // side.
    auto* served = dynamic_cast<ObjectPoolModule*>(module);

    ASSERT_NE(served, nullptr);
    EXPECT_EQ(served->Priority(), 6);
    EXPECT_EQ(ModuleSystem::GetModule<IObjectPoolModule>(), module);
}

// Calls one family of create forms with the arguments of a parameter set.
struct Creator {
    IObjectPoolModule* module;
    bool multiSpawn;
    bool byRuntimeType;

    // Arguments are passed on with their own types, and these pick the overload: 7 is a capacity,
    // 30.0f an expire time, and a string literal arrives as a const char pointer for the name.
    template <class... Args>
    ObjectPoolBase* operator()(Args... args) const {
        if (byRuntimeType)
            return multiSpawn ? module->CreateMultiSpawnObjectPool(kTestObject, args...)
                              : module->CreateSingleSpawnObjectPool(kTestObject, args...);
        // The template forms return a typed interface, so the pool is cast to the common base to
        // let the caller check both forms alike.
        IObjectPool<TestObject>* pool = multiSpawn ? module->CreateMultiSpawnObjectPool<TestObject>(args...)
                                                   : module->CreateSingleSpawnObjectPool<TestObject>(args...);
        return dynamic_cast<ObjectPoolBase*>(pool);
    }
};

// The call to make, followed by the values the pool must then report, including those the call
// left out.
struct ParameterSet {
    const char* what;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    ObjectPoolBase* (*create)(const Creator&);
    const char* name;
    float autoReleaseInterval;
    int capacity;
    float expireTime;
    int priority;
};

class ObjectPoolParameterSetTest : public ObjectPoolFixture, public ::testing::WithParamInterface<ParameterSet> {};

TEST_P(ObjectPoolParameterSetTest, GivesThePoolItsValues) {
    const ParameterSet& set = GetParam();
    for (bool multiSpawn : {false, true}) {
        for (bool byRuntimeType : {false, true}) {
            // Names the combination in a failure, as four of them run within one test.
            SCOPED_TRACE(::testing::Message() << "multi " << multiSpawn << ", by type " << byRuntimeType);
            ObjectPoolBase* pool = set.create(Creator{module, multiSpawn, byRuntimeType});

            // Stops here on null, because the checks below dereference the pool.
            ASSERT_NE(pool, nullptr);
            EXPECT_EQ(pool->AllowMultiSpawn(), multiSpawn);
            EXPECT_EQ(pool->Name(), set.name);
            EXPECT_EQ(pool->AutoReleaseInterval(), set.autoReleaseInterval);
            EXPECT_EQ(pool->Capacity(), set.capacity);
            EXPECT_EQ(pool->ExpireTime(), set.expireTime);
            EXPECT_EQ(pool->Priority(), set.priority);
            EXPECT_EQ(&pool->ObjectType(), kTestObject);
            // The next combination creates a pool with the same type and name, which would be
            // refused while this one exists.
            EXPECT_TRUE(module->DestroyObjectPool(pool));
        }
    }
}

// An expire time given without an interval sets both: 30.0f yields 30 in each column, and only the
// last set, with 12 and 30, tells them apart. An int after a capacity is a priority, as in 7 and
// 4, while a float there is an expire time.
INSTANTIATE_TEST_SUITE_P(
    Sets, ObjectPoolParameterSetTest,
    ::testing::Values(
        ParameterSet{"nothing", [](const Creator& c) { return c(); }, "", kNever, kAll, kNever, 0},
        ParameterSet{"name", [](const Creator& c) { return c("p"); }, "p", kNever, kAll, kNever, 0},
        ParameterSet{"capacity", [](const Creator& c) { return c(7); }, "", kNever, 7, kNever, 0},
        ParameterSet{"expire time", [](const Creator& c) { return c(30.0f); }, "", 30, kAll, 30, 0},
        ParameterSet{"name capacity", [](const Creator& c) { return c("p", 7); }, "p", kNever, 7, kNever, 0},
        ParameterSet{"name expire time", [](const Creator& c) { return c("p", 30.0f); }, "p", 30, kAll, 30, 0},
        ParameterSet{"capacity expire time", [](const Creator& c) { return c(7, 30.0f); }, "", 30, 7, 30, 0},
        ParameterSet{"capacity priority", [](const Creator& c) { return c(7, 4); }, "", kNever, 7, kNever, 4},
        ParameterSet{"expire time priority", [](const Creator& c) { return c(30.0f, 4); }, "", 30, kAll, 30, 4},
        ParameterSet{"name capacity expire time", [](const Creator& c) { return c("p", 7, 30.0f); }, "p", 30, 7, 30, 0},
        ParameterSet{"name capacity priority", [](const Creator& c) { return c("p", 7, 4); }, "p", kNever, 7, kNever,
                     4},
        ParameterSet{"name expire time priority", [](const Creator& c) { return c("p", 30.0f, 4); }, "p", 30, kAll, 30,
                     4},
        ParameterSet{"capacity expire time priority", [](const Creator& c) { return c(7, 30.0f, 4); }, "", 30, 7, 30,
                     4},
        ParameterSet{"name capacity expire time priority", [](const Creator& c) { return c("p", 7, 30.0f, 4); }, "p",
                     30, 7, 30, 4},
        ParameterSet{"all five", [](const Creator& c) { return c("p", 12.0f, 7, 30.0f, 4); }, "p", 12, 7, 30, 4}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST_F(ObjectPoolModuleTest, KeyIsTheWrapperTypeAndTheName) {
    IObjectPool<TestObject>* named = module->CreateSingleSpawnObjectPool<TestObject>("Asset Pool");
    IObjectPool<TestObject>* unnamed = module->CreateMultiSpawnObjectPool<TestObject>();

    // Refused although the existing pool is of the single spawn kind: that choice is not part of
    // the key.
    ExpectFailure([&] { module->CreateMultiSpawnObjectPool<TestObject>("Asset Pool"); },
                  "Already exist object pool 'ObjectPoolTest.TestObject.Asset Pool'.");
    // The runtime form uses the same table as the template form, and an empty name is the same key
    // as no name.
    ExpectFailure([&] { module->CreateSingleSpawnObjectPool(kTestObject, ""); },
                  "Already exist object pool 'ObjectPoolTest.TestObject'.");
    EXPECT_EQ(module->Count(), 2);
    EXPECT_EQ(module->GetObjectPool<TestObject>("Asset Pool"), named);
    EXPECT_EQ(module->GetObjectPool<TestObject>(), unnamed);
    EXPECT_EQ(module->GetObjectPool(kTestObject, ""), dynamic_cast<ObjectPoolBase*>(unnamed));
    EXPECT_EQ(dynamic_cast<ObjectPoolBase*>(named)->FullName(), "ObjectPoolTest.TestObject.Asset Pool");
    // The same name under another wrapper type is a different key, even though that type derives
    // from TestObject.
    EXPECT_FALSE(module->HasObjectPool<UnpooledObject>("Asset Pool"));
    EXPECT_EQ(module->GetObjectPool<TestObject>("other"), nullptr);
}

struct TypeCase {
    const char* what;
    const Engine::Type* type;
    const char* message;
};

class ObjectPoolRuntimeTypeTest : public ObjectPoolFixture, public ::testing::WithParamInterface<TypeCase> {};

// Expects the given message and then an empty table, so a refused type leaves no half-made pool
// behind.
TEST_P(ObjectPoolRuntimeTypeTest, RefusesTheType) {
    const TypeCase& c = GetParam();
    ExpectFailure([&] { module->CreateSingleSpawnObjectPool(c.type, "p"); }, c.message);
    EXPECT_EQ(module->Count(), 0);
}

// The cases pass one more check each time: a null type, a type that is no wrapper, and a wrapper
// that has no factory.
INSTANTIATE_TEST_SUITE_P(
    Types, ObjectPoolRuntimeTypeTest,
    ::testing::Values(TypeCase{"missing", nullptr, "Object type is invalid."},
                      TypeCase{"not a wrapper", &Engine::TypeOf<Thing>(),
                               "Object type 'ObjectPoolTest.Thing' is invalid."},
                      TypeCase{"a wrapper without pool factory", &Engine::TypeOf<UnpooledObject>(),
                               "Object type 'ObjectPoolTest.UnpooledObject' has no object pool factory."}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST_F(ObjectPoolModuleTest, LookupsByRuntimeTypeCheckTheTypeFirst) {
    ExpectFailure([&] { module->HasObjectPool(nullptr, "p"); }, "Object type is invalid.");
    ExpectFailure([&] { module->GetObjectPool(&Engine::TypeOf<Thing>()); },
                  "Object type 'ObjectPoolTest.Thing' is invalid.");
    // A bare nullptr would fit more than one overload, so the casts choose between destroying by
    // type and destroying by pool.
    ExpectFailure([&] { module->DestroyObjectPool(static_cast<const Engine::Type*>(nullptr)); },
                  "Object type is invalid.");
    ExpectFailure([&] { module->DestroyObjectPool(static_cast<ObjectPoolBase*>(nullptr)); }, "Object pool is invalid.");
    // With a valid type, a pool that does not exist is an ordinary false and no error.
    EXPECT_FALSE(module->HasObjectPool(kTestObject, "p"));
    EXPECT_FALSE(module->DestroyObjectPool(kTestObject, "p"));
}

TEST_F(ObjectPoolModuleTest, NegativeCapacityOrExpireTimeCreatesNothing) {
    // The type of the number decides what is tested: -1 is read as a capacity, -1.0f below as an
    // expire time.
    ExpectFailure([&] { module->CreateSingleSpawnObjectPool<TestObject>("p", -1); }, "Capacity is invalid.");
    ExpectFailure([&] { module->CreateMultiSpawnObjectPool(kTestObject, "p", -1.0f); }, "ExpireTime is invalid.");
    EXPECT_EQ(module->Count(), 0);
}

TEST_F(ObjectPoolModuleTest, DestroyingAPoolReleasesEveryObjectAsAtShutdown) {
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("p");
    // One object is registered as in use and the other is locked; destroying the pool must release
    // them regardless.
    pool->Register(Make("held"), true);
    pool->SetLocked(Add(pool, "locked")->Target(), true);
    // A second pool, to show that only the chosen one goes: Count drops from 2 to 1.
    module->CreateSingleSpawnObjectPool<TestObject>("q");

    EXPECT_TRUE(module->DestroyObjectPool(pool));

    // The exclamation mark sets these releases apart from ordinary ones, which the priority test
    // further down records as bare names.
    EXPECT_EQ(released, (std::vector<std::string>{"held!", "locked!"}));
    EXPECT_EQ(module->Count(), 1);
    EXPECT_FALSE(module->DestroyObjectPool<TestObject>("p"));
}

struct ReleaseAllCase {
    const char* what;
    // Holds the request to make, so that both ways of releasing run through the same test and must
    // give the same order.
    std::function<void(IObjectPoolModule*)> release;
};

class ObjectPoolModuleReleaseTest : public ObjectPoolFixture, public ::testing::WithParamInterface<ReleaseAllCase> {};

TEST_P(ObjectPoolModuleReleaseTest, GoesInAscendingPoolPriority) {
    // The pools are created in neither rising nor falling order, so creation order cannot pass for
    // priority order.
    for (int priority : {3, -1, 0}) {
        std::string name = std::to_string(priority);
        // The pool's expire time is 1 second and the object's time lies an hour back, so it is
        // long overdue. The object is named after the priority, which makes the release order
        // readable.
        Add(module->CreateSingleSpawnObjectPool<TestObject>(name, 1.0f, priority), name, 0, now - 1h);
    }

    GetParam().release(module);

    // Lowest priority first, the opposite of the module system's update order.
    EXPECT_EQ(released, (std::vector<std::string>{"-1", "0", "3"}));
}

INSTANTIATE_TEST_SUITE_P(Requests, ObjectPoolModuleReleaseTest,
                         ::testing::Values(ReleaseAllCase{"release", [](auto* m) { m->Release(); }},
                                           ReleaseAllCase{"release all unused on low memory",
                                                          [](auto* m) { m->ReleaseAllUnused(); }}),
                         [](const auto& info) { return CaseName(info.param.what); });

TEST_F(ObjectPoolModuleTest, ListsPoolsInTableOrderOrByPriority) {
    auto* a = dynamic_cast<ObjectPoolBase*>(module->CreateSingleSpawnObjectPool<TestObject>("a", 10, 3));
    auto* b = dynamic_cast<ObjectPoolBase*>(module->CreateSingleSpawnObjectPool<TestObject>("b", 10, -1));
    auto* c = dynamic_cast<ObjectPoolBase*>(module->CreateMultiSpawnObjectPool<TestObject>("c", 10, 0));
    // Filled with four wrong entries, so leftovers would show if the call appended or overwrote
    // only part of the list.
    Pools results{c, c, c, c};

    module->GetAllObjectPools(true, results);

    // Sorted by priority: -1 for b, 0 for c, 3 for a.
    EXPECT_EQ(results, (Pools{b, c, a}));
    // Without the sort flag the pools come in the order of their creation.
    EXPECT_EQ(module->GetAllObjectPools(), (Pools{a, b, c}));
    auto multi = [](ObjectPoolBase* pool) { return pool->AllowMultiSpawn(); };
    auto small = [](ObjectPoolBase* pool) { return pool->Priority() < 1; };
    EXPECT_EQ(module->GetObjectPool(multi), c);
    // The priorities -1 and 0 pass the test below 1. They come in table order, which here happens
    // to match the sorted one.
    EXPECT_EQ(module->GetObjectPools(small), (Pools{b, c}));
    module->GetObjectPools(multi, results);
    EXPECT_EQ(results, Pools{c});
    // None of the three pools has been given an object, so no pool meets the condition.
    EXPECT_FALSE(module->HasObjectPool([](ObjectPoolBase* pool) { return pool->Count() > 0; }));
    // A default Condition holds no function, so it is refused before a pool is looked at.
    ExpectFailure([&] { module->HasObjectPool(IObjectPoolModule::Condition()); }, "Condition is invalid.");
    ExpectFailure([&] { module->GetObjectPools(IObjectPoolModule::Condition(), results); }, "Condition is invalid.");
}

TEST_F(ObjectPoolModuleTest, ShutdownReleasesEveryPoolsObjectsAndEmptiesTheTable) {
    Add(module->CreateSingleSpawnObjectPool<TestObject>("p"), "a");
    // This object is still in use when the system shuts down and must be released all the same.
    module->CreateMultiSpawnObjectPool<TestObject>("q")->Register(Make("b"), true);

    ModuleSystem::Shutdown();

    // The pools go in the order they were created, with the same mark as when a single pool is
    // destroyed.
    EXPECT_EQ(released, (std::vector<std::string>{"a!", "b!"}));
    // The old pointer refers to a module that has been shut down, so the member is fetched again
    // before use. The new instance starts with an empty table.
    module = ModuleSystem::GetModule<IObjectPoolModule>();
    EXPECT_EQ(module->Count(), 0);
}

}  // namespace
}  // namespace ObjectPoolTest
