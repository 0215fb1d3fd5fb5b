/*
 * Exercises handler subscription, dispatch and removal on an event. A handler stays subscribed
 * while the token returned for it lives, so the tests end a subscription by scope exit, by Reset
 * or by clearing all events at once. Handlers write into locals captured by reference, and the
 * recorded order shows which handlers a dispatch still reaches when one of them subscribes,
 * unsubscribes or invokes again midway.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Event.hpp"

using engine::Event;
using engine::Subscription;

namespace {

TEST(EventTest, TokensUnsubscribeWhenTheyDie) {
    Event<int> event;
    int sum = 0;
    {
        Subscription token = event.Subscribe([&](int v) { sum += v; });
        event.Invoke(2);
    }
    event.Invoke(5);
    EXPECT_EQ(sum, 2);
    EXPECT_FALSE(event.HasHandlers());

    // Lives outside the block, so the handler survives the death of the emptied token: 2 from
    // before plus 10 gives 12.
    Subscription moved;
    {
        Subscription token = event.Subscribe([&](int v) { sum += v; });
        moved = std::move(token);
    }
    event.Invoke(10);
    EXPECT_EQ(sum, 12) << "a moved token keeps the subscription";
}

TEST(EventTest, ATokenOutlivingItsEventTouchesNothingElse) {
    Subscription stale;
    {
        auto event = std::make_unique<Event<>>();
        stale = event->Subscribe([] {});
    }
    // A new event may well reuse the dead one's memory; the stale token must not reach it.
    auto next = std::make_unique<Event<>>();
    int calls = 0;
    Subscription live = next->Subscribe([&] { ++calls; });
    stale.Reset();
    next->Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(next->HandlerCount(), 1u);
}

TEST(EventTest, DispatchRunsOverASnapshot) {
    Event<> event;
    std::vector<std::string> calls;
    Subscription second;
    Subscription added;
    Subscription first = event.Subscribe([&] {
        calls.push_back("first");
        second.Reset();  // removed during dispatch: not called any more
        added = event.Subscribe([&] { calls.push_back("added"); });  // waits for the next dispatch
    });
    second = event.Subscribe([&] { calls.push_back("second"); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    // Without this the second dispatch would run the first handler again and put a new
    // subscription in place of the added one.
    first.Reset();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST(EventTest, AHandlerMayRemoveItself) {
    Event<> event;
    int calls = 0;
    Subscription self;
    self = event.Subscribe([&] {
        ++calls;
        self.Reset();
    });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, 1);
}

// A producer whose handlers may change its state again from inside a handler.
struct Machine {
    Event<int, int> OnChanged;
    int state = 0;
    void Change(int next) {
        // The old value is read before it is overwritten, and the state is set before the
        // dispatch, so handlers already see the new one.
        int last = state;
        state = next;
        OnChanged.Invoke(next, last);
    }
};

TEST(EventTest, NestedChangesAreAnnouncedBeforeTheOuterDispatchGoesOn) {
    Machine machine;
    std::vector<std::string> seen;
    Subscription reactor = machine.OnChanged.Subscribe([&](int now, int last) {
        seen.push_back("A " + std::to_string(last) + "->" + std::to_string(now));
        if (now == 1) machine.Change(2);  // an entry action that moves on at once
    });
    Subscription observer = machine.OnChanged.Subscribe([&](int now, int last) {
        seen.push_back("B " + std::to_string(last) + "->" + std::to_string(now) +
                       " (state " + std::to_string(machine.state) + ")");
    });
    // A gets 0->1 and calls Change(2). That inner dispatch reaches both A and B before the outer
    // one hands 0->1 to B, which by then reads state 2.
    machine.Change(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"A 0->1", "A 1->2", "B 1->2 (state 2)", "B 0->1 (state 2)"}));
}

TEST(EventTest, ClearAllDropsEveryHandler) {
    static Event<int> staticEvent;
    int calls = 0;
    Subscription token = staticEvent.Subscribe([&](int) { ++calls; });
    engine::EventRegistry::ClearAll();
    staticEvent.Invoke(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(staticEvent.HasHandlers());
}

}  // namespace
