// A wrapper's Release that uses its pool or the module again: the walk under
// way must go on over the objects and pools as they are, never over released
// ones or freed pools.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ObjectPoolTestSupport.h"

namespace ObjectPoolTest {
namespace {

using ObjectPoolTest::PrintTo;

// What a wrapper's Release can reach.
struct Reach {
    IObjectPoolModule* module;
    IObjectPool<TestObject>* pool;
    TestObject* c;
    std::function<TestObject*(std::string_view name)> make;
};

struct NestedCase {
    const char* what;
    // What a's Release does to the pool of a, b, c, d (priorities 0 to 3).
    std::function<void(const Reach&)> fromReleaseOfA;
    std::function<void(IObjectPool<TestObject>*)> run;
    std::vector<std::string> released;
    int countAfter;
};

class ObjectPoolNestedReleaseTest : public ObjectPoolFixture, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(ObjectPoolNestedReleaseTest, RunSkipsWhatWasReleasedMeanwhile) {
    const NestedCase& c = GetParam();
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("things");
    TestObject* a = Add(pool, "a", 0);
    Add(pool, "b", 1);
    TestObject* objectC = Add(pool, "c", 2);
    Add(pool, "d", 3);
    Reach reach{module, pool, objectC, [this](std::string_view name) { return Make(name); }};
    a->onRelease = [&] { c.fromReleaseOfA(reach); };

    c.run(pool);

    EXPECT_EQ(released, c.released);
    if (c.countAfter >= 0) {
        EXPECT_EQ(pool->Count(), c.countAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(FromRelease, ObjectPoolNestedReleaseTest,
                         ::testing::Values(NestedCase{"releases an object the run chose later",
                                                      [](const Reach& r) { EXPECT_TRUE(r.pool->ReleaseObject(r.c)); },
                                                      [](auto* pool) { pool->ReleaseAllUnused(); },
                                                      {"c", "a", "b", "d"},
                                                      0},
                                           // The newcomer gets c's recycled wrapper and record (and, with a
                                           // typical allocator, c's target address); the run must not take it
                                           // for c.
                                           NestedCase{"releases a chosen object and registers a new one",
                                                      [](const Reach& r) {
                                                          r.pool->ReleaseObject(r.c);
                                                          r.pool->Register(r.make("newcomer"), false);
                                                      },
                                                      [](auto* pool) { pool->ReleaseAllUnused(); },
                                                      {"c", "a", "b", "d"},
                                                      1},
                                           NestedCase{"starts a nested run",
                                                      [](const Reach& r) { r.pool->Release(1); },
                                                      [](auto* pool) { pool->Release(2); },
                                                      {"b", "a"},
                                                      2},
                                           NestedCase{"brings the pool over capacity",
                                                      [](const Reach& r) { r.pool->SetCapacity(1); },
                                                      [](auto* pool) { pool->Release(1); },
                                                      {"b", "c", "a"},
                                                      1},
                                           NestedCase{
                                               "destroys its own pool",
                                               [](const Reach& r) { EXPECT_TRUE(r.module->DestroyObjectPool(r.pool)); },
                                               [](auto* pool) { pool->ReleaseAllUnused(); },
                                               {"b!", "c!", "d!", "a"},
                                               -1}),
                         [](const auto& info) { return CaseName(info.param.what); });

struct WalkCase {
    const char* what;
    std::function<void(IObjectPoolModule*)> walk;
};

class ObjectPoolModuleWalkTest : public ObjectPoolFixture, public ::testing::WithParamInterface<WalkCase> {};

// Pool "first" (priority 0, expiring after 1 s, so also auto-released every
// second) holds an expired object whose Release destroys pool "second"
// (priority 1) and creates pool "third". The walk leaves out "second" after it
// was shut down and does not reach "third".
TEST_P(ObjectPoolModuleWalkTest, GoesOnWhenAReleaseCreatesOrDestroysPools) {
    auto* first = module->CreateSingleSpawnObjectPool<TestObject>("first", 1.0f, 0);
    auto* second = module->CreateSingleSpawnObjectPool<TestObject>("second", 1);
    Add(second, "b", 0, now - 1h);
    Add(first, "a", 0, now - 1h)->onRelease = [this] {
        EXPECT_TRUE(module->DestroyObjectPool<TestObject>("second"));
        module->CreateSingleSpawnObjectPool<TestObject>("third", 0.5f, -5);
    };

    GetParam().walk(module);

    EXPECT_EQ(released, (std::vector<std::string>{"b!", "a"}));
    EXPECT_EQ(module->Count(), 2);
    EXPECT_TRUE(module->HasObjectPool<TestObject>("third"));
    EXPECT_FALSE(module->HasObjectPool<TestObject>("second"));
    EXPECT_EQ(first->Count(), 0);
    ModuleSystem::Update(0, 1.0f);  // frees "second" and walks the new table
}

INSTANTIATE_TEST_SUITE_P(Walks, ObjectPoolModuleWalkTest,
                         ::testing::Values(WalkCase{"update", [](auto*) { ModuleSystem::Update(0, 1.0f); }},
                                           WalkCase{"release", [](auto* module) { module->Release(); }},
                                           WalkCase{"release all unused",
                                                    [](auto* module) { module->ReleaseAllUnused(); }}),
                         [](const auto& info) { return CaseName(info.param.what); });

TEST_F(ObjectPoolFixture, ShutdownAlsoShutsDownPoolsCreatedMeanwhile) {
    auto* pool = module->CreateSingleSpawnObjectPool<TestObject>("first");
    Add(pool, "a")->onRelease = [this] {
        auto* late = module->CreateMultiSpawnObjectPool<TestObject>("late");
        late->Register(Make("late object"), true);
    };

    ModuleSystem::Shutdown();

    EXPECT_EQ(released, (std::vector<std::string>{"a!", "late object!"}));
    module = ModuleSystem::GetModule<IObjectPoolModule>();
    EXPECT_EQ(module->Count(), 0);
}

}  // namespace
}  // namespace ObjectPoolTest
