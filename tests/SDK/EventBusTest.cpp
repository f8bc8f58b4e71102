/*
 * Checks the event bus for call order, for subscriptions that change while a dispatch is running,
 * for the type an event is keyed by, and for what unsubscribing returns. Most tests subscribe
 * through the fixture, whose listeners append their names to one shared list, so a whole dispatch,
 * nested ones included, is compared as a single ordered sequence. Dispatch calls its listeners
 * before it returns, while the main-thread variant queues the event until the task queue is
 * drained. The holder tests count calls instead, to show when a group of subscriptions ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventListenerHolder.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "SDKTestSupport.h"

using namespace DadodeZOZ::Core;

namespace EventBusTest {

class Ping : public SDKEvent {};
class LoudPing : public Ping {};

class Holder : public EventListenerHolder {
public:
    explicit Holder(int& calls) {
        // The handler keeps a reference to the caller's counter, so the counter must outlive the
        // subscription.
        SubscribeEvent<Ping>([&calls](const Ping&) { ++calls; });
    }
};

}  // namespace EventBusTest

using namespace EventBusTest;

class Bus : public SDKTestSupport::SDKCoreTest {
protected:
    // Subscribes a listener of Ping that records `name` and then runs `then`.
    EventBus::ListenerPtr Listen(std::string name, std::function<void()> then = {}) {
        // The name is recorded before `then` runs, so a listener that dispatches again appears
        // ahead of the listeners its nested dispatch calls.
        return EventBus::Subscribe<Ping>([this, name, then](const Ping&) {
            calls.push_back(name);
            if (then) then();
        });
    }
    std::vector<std::string> calls;
};

TEST_F(Bus, AListenerRemovedByAnEarlierHandlerIsSkippedAndGoneAfterwards) {
    EventBus::ListenerPtr second;
    bool removed = false;
    // `second` is still null here; it is captured by reference and read when the handler runs,
    // after the next line has filled it.
    Listen("first", [&] { removed = EventBus::Unsubscribe(second); });
    second = Listen("second");
    Listen("third");

    EventBus::Dispatch(Ping());
    EXPECT_TRUE(removed);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));

    calls.clear();
    EventBus::Dispatch(Ping());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    EXPECT_FALSE(EventBus::Unsubscribe(second));
}

TEST_F(Bus, AHandlerThatUnsubscribesItselfRunsOnceAndOneThatSubscribesAddsToThisDispatch) {
    EventBus::ListenerPtr self;
    self = Listen("self", [&] { EventBus::Unsubscribe(self); });
    bool added = false;
    Listen("adder", [&] {
        // The flag is set on the first run, so one "added" listener is subscribed in total;
        // without it the second dispatch would add another and the list would grow.
        if (!std::exchange(added, true)) Listen("added");
    });

    EventBus::Dispatch(Ping());
    EventBus::Dispatch(Ping());

    EXPECT_EQ(calls, (std::vector<std::string>{"self", "adder", "added", "adder", "added"}));
}

TEST_F(Bus, ARemovalInsideANestedDispatchDoesNotMakeTheOuterDispatchSkipAListener) {
    EventBus::ListenerPtr first;
    bool nested = false;
    first = Listen("first", [&] {
        // The handler unsubscribes itself before dispatching again, so this guard should not
        // trigger; if the removal failed, it would stop the recursion and a second "first" in the
        // list would show it.
        if (std::exchange(nested, true)) return;
        EventBus::Unsubscribe(first);
        EventBus::Dispatch(Ping());
    });
    Listen("second");
    Listen("third");

    EventBus::Dispatch(Ping());

    // The nested dispatch runs the others; the outer one still reaches both.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third", "second", "third"}));
    calls.clear();
    EventBus::Dispatch(Ping());
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "third"}));
}

TEST_F(Bus, AThrowingHandlerIsLoggedWithTheEventTypeAndTheNextListenerStillRuns) {
    // The throwing listener is subscribed first, so `seen` can change only if the dispatch carries
    // on past the exception.
    EventBus::Subscribe<EventAdRevenue>(
        [](const EventAdRevenue&) { throw Engine::InvalidOperationException("no revenue"); });
    double seen = 0;
    EventBus::Subscribe<EventAdRevenue>([&](const EventAdRevenue& e) { seen = e.revenue; });

    EventBus::Dispatch(EventAdRevenue(0.25, "USD", "US", "net", "unit", "place", "REWARDED"));

    EXPECT_EQ(seen, 0.25);
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "EventBus Exception [EventAdRevenue]: Engine.InvalidOperationException: no revenue"});
}

TEST_F(Bus, EventsAreKeyedByTheTypeTheyAreDispatchedAs) {
    int pings = 0, loudPings = 0;
    EventBus::Subscribe<Ping>([&](const Ping&) { ++pings; });
    EventBus::Subscribe<LoudPing>([&](const LoudPing&) { ++loudPings; });

    // The explicit template argument makes Ping the key although the object is a LoudPing, so the
    // LoudPing listener is not called.
    EventBus::Dispatch<Ping>(LoudPing());
    EXPECT_EQ(pings, 1);
    EXPECT_EQ(loudPings, 0);

    EventBus::Dispatch(LoudPing());
    EXPECT_EQ(pings, 1);
    EXPECT_EQ(loudPings, 1);
}

TEST_F(Bus, UnsubscribingNullOrTwiceAnswersFalse) {
    EventBus::ListenerPtr listener = Listen("once");
    EXPECT_FALSE(EventBus::Unsubscribe(nullptr));
    EXPECT_TRUE(EventBus::Unsubscribe(listener));
    EXPECT_FALSE(EventBus::Unsubscribe(listener));
}

TEST_F(Bus, DispatchInMainThreadWaitsForTheNextDrainEvenOnTheMainThread) {
    Singleton<SDK>::Instance();
    Listen("ping");

    EventBus::DispatchInMainThread(Ping());
    EXPECT_TRUE(calls.empty());

    // The test drains the queue itself, in place of the main loop.
    SDKUtil::MainThreadTask::TaskUpdate();
    EXPECT_EQ(calls, std::vector<std::string>{"ping"});
}

TEST_F(Bus, AHolderDropsItsSubscriptionsOnClearUpAndWhenItGoes) {
    int calls = 0;
    {
        Holder holder(calls);
        EventBus::Dispatch(Ping());
        holder.ClearUp();
        // A second ClearUp must do no harm, and the destructor then runs on a holder that is
        // already empty.
        holder.ClearUp();
        EventBus::Dispatch(Ping());
    }
    EXPECT_EQ(calls, 1);

    { Holder holder(calls); }
    // This holder was destroyed without ClearUp, so its destructor alone has to end the
    // subscription; otherwise the count would reach 2.
    EventBus::Dispatch(Ping());
    EXPECT_EQ(calls, 1);
}
