/*
 * Checks how modules are created on request, updated by priority and shut down, and also covers
 * type lookup by name and the copied game clock. The test modules append a line for each call to
 * one shared log, and the tests compare that log as a whole, so order and repetition both count.
 * Modules live in global state, so the fixture empties the log first and shuts the system down
 * last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Loop/Time.h"
#include "RovuzoVurozarur/Runtime/Core/GameTime/GameTime.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Assembly.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Marshal.h"

using namespace RovuzoVurozarur;

namespace ModuleTest {

std::vector<std::string> events;

// A module that records its calls under its name.
template <int PriorityValue>
struct Recording : Module {
    virtual const char* Label() const = 0;
    int Priority() const override { return PriorityValue; }
    void OnInit() override { events.push_back(std::string("init ") + Label()); }
    void Shutdown() override { events.push_back(std::string("shutdown ") + Label()); }
};

// The virtual destructor makes an interface polymorphic, which a dynamic_cast from the interface
// to its module requires.
struct ITimerModule {
    virtual ~ITimerModule() = default;
};
struct IAudioModule {
    virtual ~IAudioModule() = default;
};
struct IPoolsModule {
    virtual ~IPoolsModule() = default;
};
struct IProcedureModule {
    virtual ~IProcedureModule() = default;
};
// No class named MissingModule exists, so the lookup behind this interface has to fail.
struct IMissingModule {
    virtual ~IMissingModule() = default;
};
struct IAbstractModule {
    virtual ~IAbstractModule() = default;
};
struct ISelfModule {
    virtual ~ISelfModule() = default;
};
struct ILocalModule {
    virtual ~ILocalModule() = default;
};
// A second interface of the same class, to register one object twice.
struct IOtherLocalModule {
    virtual ~IOtherLocalModule() = default;
};

// Timer and audio both have priority 0, so their order depends on which was requested first.
struct TimerModule : Recording<0>, ITimerModule, IUpdateModule {
    const char* Label() const override { return "timer"; }
    void Update(float, float) override { events.push_back("update timer"); }
};
struct AudioModule : Recording<0>, IAudioModule, IUpdateModule {
    const char* Label() const override { return "audio"; }
    void Update(float, float) override { events.push_back("update audio"); }
};
struct PoolsModule : Recording<6>, IPoolsModule, IUpdateModule {
    const char* Label() const override { return "pools"; }
    void Update(float elapse, float real) override {
        events.push_back("update pools " + std::to_string(elapse) + " " + std::to_string(real));
    }
};
// It does not implement IUpdateModule, so it shows up in shutdown but not in update.
struct ProcedureModule : Recording<-2>, IProcedureModule {
    const char* Label() const override { return "procedure"; }
};
struct AbstractModule : Module, IAbstractModule {
    virtual void Missing() = 0;
};
struct SelfModule : Module, ISelfModule {
    bool sawItself = false;
    // Asks for itself while it is being initialized. The module must be listed before OnInit runs,
    // or this call would create another one, which would ask again.
    void OnInit() override { sawItself = ModuleSystem::GetModule<ISelfModule>() == this; }
    void Shutdown() override {}
};
struct LocalModule : Recording<0>, ILocalModule, IOtherLocalModule, IUpdateModule {
    // Without a default constructor, and without a registration below, it can only enter through
    // RegisterModule.
    explicit LocalModule(int) {}
    const char* Label() const override { return "local"; }
    void Update(float, float) override { events.push_back("update local"); }
};

ENGINE_REGISTER_INTERFACE(ITimerModule);
ENGINE_REGISTER_INTERFACE(IAudioModule);
ENGINE_REGISTER_INTERFACE(IPoolsModule);
ENGINE_REGISTER_INTERFACE(IProcedureModule);
ENGINE_REGISTER_INTERFACE(IMissingModule);
ENGINE_REGISTER_INTERFACE(IAbstractModule);
ENGINE_REGISTER_INTERFACE(ISelfModule);
ENGINE_REGISTER_INTERFACE(ILocalModule);
ENGINE_REGISTER_INTERFACE(IOtherLocalModule);
ENGINE_REGISTER_CLASS(TimerModule, Module, ITimerModule, IUpdateModule);
ENGINE_REGISTER_CLASS(AudioModule, Module, IAudioModule, IUpdateModule);
ENGINE_REGISTER_CLASS(PoolsModule, Module, IPoolsModule, IUpdateModule);
ENGINE_REGISTER_CLASS(ProcedureModule, Module, IProcedureModule);
ENGINE_REGISTER_ABSTRACT(AbstractModule, Module, IAbstractModule);
ENGINE_REGISTER_CLASS(SelfModule, Module, ISelfModule);

}  // namespace ModuleTest

namespace {

using namespace ModuleTest;
using Events = std::vector<std::string>;

class Modules : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    void TearDown() override { ModuleSystem::Shutdown(); }

    // Catches FrameworkException alone; another type would escape and fail the test.
    template <class Act>
    static std::string MessageOf(Act act) {
        try {
            act();
        } catch (const FrameworkException& e) {
            return e.Message();
        }
        return "nothing thrown";
    }
};

}  // namespace

TEST_F(Modules, UpdatedByDescendingPriorityAndShutDownInReverse) {
    ModuleSystem::GetModule<ITimerModule>();
    ModuleSystem::GetModule<IAudioModule>();
    ModuleSystem::GetModule<IProcedureModule>();
    // An update before the last module arrives, so an order worked out once and then kept would be
    // noticed.
    ModuleSystem::Update(0.5f, 1.0f);
    ModuleSystem::GetModule<IPoolsModule>();  // higher priority, arrives last
    events.clear();
    ModuleSystem::Update(0.5f, 1.0f);
    // Priority 6 goes before the two at 0, which keep their order of arrival. std::to_string
    // prints six decimals.
    EXPECT_EQ(events, (Events{"update pools 0.500000 1.000000", "update timer", "update audio"}));
    events.clear();
    ModuleSystem::Shutdown();
    // The exact reverse of 6, 0, 0, -2, with audio before timer because it came after it.
    EXPECT_EQ(events, (Events{"shutdown procedure", "shutdown audio", "shutdown timer", "shutdown pools"}));
    events.clear();
    ModuleSystem::Update(0.5f, 1.0f);
    EXPECT_TRUE(events.empty());
}

TEST_F(Modules, OneInstancePerInterfaceUntilShutdown) {
    ITimerModule* timer = ModuleSystem::GetModule<ITimerModule>();
    EXPECT_EQ(ModuleSystem::GetModule<ITimerModule>(), timer);
    // Two requests gave a single init line, so the second one found the existing instance.
    EXPECT_EQ(events, Events{"init timer"});
    EXPECT_TRUE(dynamic_cast<SelfModule*>(ModuleSystem::GetModule<ISelfModule>())->sawItself);
    ModuleSystem::Shutdown();
    events.clear();
    ModuleSystem::GetModule<ITimerModule>();
    EXPECT_EQ(events, Events{"init timer"}) << "a new instance after shut-down";
}

TEST_F(Modules, MisuseMessages) {
    EXPECT_EQ(MessageOf([] { ModuleSystem::GetModule<TimerModule>(); }),
              "You must get module by interface, but 'ModuleTest.TimerModule' is not.");
    // The class name is the interface's name without its leading I, in the same namespace:
    // IMissingModule leads to MissingModule.
    EXPECT_EQ(MessageOf([] { ModuleSystem::GetModule<IMissingModule>(); }),
              "Can not find framework module type 'ModuleTest.MissingModule'.");
    // Here the class is found but cannot be instantiated, which gives a message of its own.
    EXPECT_EQ(MessageOf([] { ModuleSystem::GetModule<IAbstractModule>(); }),
              "Can not create module 'ModuleTest.AbstractModule'.");
    EXPECT_EQ(MessageOf([] { ModuleSystem::RegisterModule<TimerModule>(std::make_shared<TimerModule>()); }),
              "You must get module by interface, but 'ModuleTest.TimerModule' is not.");
}

TEST_F(Modules, ARegisteredModuleIsServedAndListedOnce) {
    auto local = std::make_shared<LocalModule>(1);
    // Comparing the two pointer types converts the class pointer to the interface, so the
    // differing addresses inside one object do not matter.
    EXPECT_EQ(ModuleSystem::RegisterModule<ILocalModule>(local), local.get());
    EXPECT_EQ(ModuleSystem::GetModule<ILocalModule>(), local.get());
    EXPECT_EQ(ModuleSystem::RegisterModule<IOtherLocalModule>(local), local.get());
    EXPECT_EQ(ModuleSystem::GetModule<IOtherLocalModule>(), local.get());
    ModuleSystem::Update(0, 0);
    ModuleSystem::Shutdown();
    // Registered under two interfaces, the object still gets one init, one update and one
    // shutdown.
    EXPECT_EQ(events, (Events{"init local", "update local", "shutdown local"}));
}

TEST_F(Modules, ShutdownClearsTheMemoryPoolAndTheMarshallingBlock) {
    // A local type is enough, because the template form of Add needs no registration.
    struct Scratch : IMemory {
        void Clear() override {}
    };
    MemoryPool::Add<Scratch>(1);
    Utility::Marshal::EnsureCachedHGlobalSize(1);
    ModuleSystem::Shutdown();
    EXPECT_EQ(MemoryPool::Count(), 0);
    EXPECT_EQ(Utility::Marshal::CachedHGlobalSize(), 0);
}

TEST(Assembly, FindsRegisteredTypesByNameAndMissesQuietly) {
    EXPECT_EQ(Utility::Assembly::GetAssemblies().front(), "ShellRuntime");
    EXPECT_EQ(Utility::Assembly::GetType("ModuleTest.TimerModule"), &Engine::TypeOf<TimerModule>());
    // The same question again: a repeated lookup must give the same answer as the first.
    EXPECT_EQ(Utility::Assembly::GetType("ModuleTest.TimerModule"), &Engine::TypeOf<TimerModule>());
    EXPECT_EQ(Utility::Assembly::GetType("ModuleTest.Nothing"), nullptr);
    // An unknown name yields null, but an empty one is an error.
    EXPECT_THROW(Utility::Assembly::GetType(""), FrameworkException);
    // The null entry put in first has to be gone afterwards, which shows that the list is replaced
    // and not appended to.
    std::vector<const Engine::Type*> types{nullptr};
    Utility::Assembly::GetTypes(types);
    EXPECT_NE(std::find(types.begin(), types.end(), &Engine::TypeOf<AudioModule>()), types.end());
    EXPECT_EQ(std::find(types.begin(), types.end(), nullptr), types.end());
}

TEST(GameTime, StartFrameCopiesTheEngineClock) {
    Engine::Time::Reset();
    Engine::Time::SetTimeScale(0.5f);
    // Three frames of 0.25 give 0.75 unscaled. At scale 0.5 a frame counts 0.125, or 0.375 in all.
    // These are exact binary fractions, so comparing with EXPECT_EQ works.
    for (int i = 0; i < 3; ++i) Engine::Time::BeginFrame(0.25f);
    GameTime::StartFrame();
    EXPECT_EQ(GameTime::frameCount, 3.0f);
    EXPECT_EQ(GameTime::deltaTime, 0.125f);
    EXPECT_EQ(GameTime::unscaledDeltaTime, 0.25f);
    EXPECT_EQ(GameTime::time, 0.375f);
    EXPECT_EQ(GameTime::unscaledTime, 0.75f);
    EXPECT_EQ(GameTime::fixedDeltaTime, Engine::Time::FixedDeltaTime());
    // The engine clock is global; this takes the time scale of 0.5 away again.
    Engine::Time::Reset();
}

namespace ModuleTest {
struct ISpawningModule {
    virtual ~ISpawningModule() = default;
};
// Brings in the timer module from inside its first update.
struct SpawningModule : Recording<-1>, ISpawningModule, IUpdateModule {
    const char* Label() const override { return "spawning"; }
    void Update(float, float) override {
        // Logged before the request, so the timer's init line must follow it.
        events.push_back("update spawning");
        ModuleSystem::GetModule<ITimerModule>();
    }
};
ENGINE_REGISTER_INTERFACE(ISpawningModule);
ENGINE_REGISTER_CLASS(SpawningModule, Module, ISpawningModule, IUpdateModule);
}  // namespace ModuleTest

TEST_F(Modules, AModuleAddedDuringUpdateIsUpdatedFromTheNextCall) {
    ModuleSystem::GetModule<ISpawningModule>();
    events.clear();
    ModuleSystem::Update(0, 0);
    // The timer is initialized in the middle of the pass but not updated in it. Its priority of 0
    // would put it ahead of the running module at -1.
    EXPECT_EQ(events, (Events{"update spawning", "init timer"}));
    events.clear();
    ModuleSystem::Update(0, 0);
    // The new module now has its proper place, 0 before -1, and the repeated request adds no
    // second init.
    EXPECT_EQ(events, (Events{"update timer", "update spawning"}));
}
