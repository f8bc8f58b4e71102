#pragma once
// What the object pool tests share: a wrapper that writes down what happens
// to it, targets with a text form, a clock the tests set, and a fixture that
// gives each test a fresh object pool module.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule-inl.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectBase.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolClock.h"
#include "tests/Support/CaseName.h"

namespace ObjectPoolTest {

using namespace RovuzoVurozarur;
using namespace std::chrono_literals;
using TimePoint = ObjectPoolClock::TimePoint;

// A pooled thing; its text form is its label.
struct Thing {
    std::string label;
    std::string ToString() const { return label; }
};

// Wraps a Thing; writes "name" to the journal when released, "name!" when
// released at shut-down, and runs `onRelease` first when set.
class TestObject : public ObjectBase {
public:
    bool CustomCanReleaseFlag() const override { return canRelease; }
    void OnSpawn() override { ++spawns; }
    void OnUnspawn() override { ++unspawns; }
    void Release(bool isShutdown) override {
        if (onRelease) onRelease();
        journal->push_back(Name() + (isShutdown ? "!" : ""));
    }
    void Clear() override {
        canRelease = true;
        onRelease = nullptr;
        spawns = unspawns = 0;
        ObjectBase::Clear();
    }

    std::vector<std::string>* journal = nullptr;
    bool canRelease = true;
    std::function<void()> onRelease;
    int spawns = 0;
    int unspawns = 0;
};

using TestSupport::CaseName;

// Table cases print as their description.
template <class Case>
    requires requires(const Case& c) { c.what; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Runs `call` and expects a FrameworkException with exactly `message`.
inline void ExpectFailure(const std::function<void()>& call, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no exception; expected \"" << message << "\"";
    } catch (const FrameworkException& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

class ObjectPoolFixture : public ::testing::Test {
protected:
    // 2024-01-01 10:00:00 UTC.
    static constexpr TimePoint kTen = TimePoint(std::chrono::sys_days(std::chrono::year(2024) / 1 / 1) + 10h);

    void SetUp() override {
        ObjectPoolClock::SetUtcNowForTests([this] { return now; });
        module = ModuleSystem::GetModule<IObjectPoolModule>();
    }
    void TearDown() override {
        ModuleSystem::Shutdown();
        ObjectPoolClock::SetUtcNowForTests({});
    }

    // A wrapper of a new Thing named `name`, last used now.
    TestObject* Make(std::string_view name, int priority = 0) {
        auto thing = std::make_shared<Thing>(Thing{std::string(name)});
        auto* obj = MemoryPool::Acquire<TestObject>();
        obj->Initialize(name, thing, priority);
        obj->journal = &released;
        return obj;
    }

    // Made at `lastUse` and registered free.
    TestObject* Add(IObjectPool<TestObject>* pool, std::string_view name, int priority = 0, TimePoint lastUse = kTen) {
        TestObject* obj = Make(name, priority);
        obj->SetLastUseTime(lastUse);
        pool->Register(obj, false);
        return obj;
    }

    IObjectPoolModule* module = nullptr;
    TimePoint now = kTen;
    std::vector<std::string> released;
};

}  // namespace ObjectPoolTest
