/*
 * Checks how handlers are held on an event: by a plain Add, under an owner key, or through a
 * Subscription token that takes its handler off when it is dropped. Listeners append a text to the
 * shared list `calls`, and a test raises the event with a number and compares that list, so both
 * the order and the raise that made a call can be seen. Much of this is about changes made during
 * a raise, where plain removal and dropped tokens behave differently.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Signal.h"
#include "platform/core/Sink.h"
#include "platform/core/Subscription.h"
#include "support/World.h"

using engine::Event;
using engine::Signal;
using engine::Sink;
using engine::Subscription;

namespace {

// Shared between tests, so a test that compares it clears it first.
std::vector<std::string> calls;

struct Listener {
    std::string name;
    void On(int v) { calls.push_back(name + std::to_string(v)); }
    void Other(int v) { calls.push_back(name + "other" + std::to_string(v)); }
};

void FreeHandler(int v) { calls.push_back("free" + std::to_string(v)); }

TEST(Event, HandlersRunInSubscriptionOrderAndAreRemovedExactly) {
    calls.clear();
    Event<int> e;
    Listener a{"a"}, b{"b"};
    e.Add(&a, &Listener::On);
    e.Add(&b, &Listener::On);
    e.Add(&a, &Listener::Other);
    e.Add(&FreeHandler);
    // A lambda cannot be named again to remove it, so the address of this int serves as its owner
    // for RemoveOwner; the value is unused.
    int key = 0;
    e.Add(&key, [](int v) { calls.push_back("lambda" + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "aother1", "free1", "lambda1"}));

    calls.clear();
    e.Remove(&a, &Listener::On);  // the same object with another method stays
    e.Remove(&FreeHandler);
    e.RemoveOwner(&key);
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"b2", "aother2"}));
}

TEST(Event, ADuplicateHandlerIsRemovedOneAtATimeFromTheEnd) {
    calls.clear();
    Event<int> e;
    Listener a{"a"}, b{"b"};
    e.Add(&a, &Listener::On);
    e.Add(&b, &Listener::On);
    e.Add(&a, &Listener::On);
    e.Remove(&a, &Listener::On);
    e.Invoke(0);
    // Taking the last of a, b, a leaves a, b. Taking the first would leave b, a and give b0, a0.
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "b0"}));
}

// A raise calls exactly the handlers present when it began, whatever they change meanwhile.
struct Mutator {
    Event<int>* event = nullptr;
    Listener* victim = nullptr;
    // Lives in the Mutator, so it is still there when the second raise calls it.
    Listener late{"late"};
    void RemoveVictim(int) {
        calls.push_back("mutator");
        event->Remove(victim, &Listener::On);
        event->Remove(this, &Mutator::RemoveVictim);
        event->Add(&late, &Listener::On);
    }
};

TEST(Event, ChangesDuringARaiseApplyFromTheNextRaise) {
    calls.clear();
    Event<int> e;
    Listener victim{"victim"};
    Mutator m{&e, &victim};
    e.Add(&m, &Mutator::RemoveVictim);
    e.Add(&victim, &Listener::On);
    e.Invoke(1);
    // The victim is already removed but this raise still calls it, and `late` has to wait for the
    // next.
    EXPECT_EQ(calls, (std::vector<std::string>{"mutator", "victim1"}));
    calls.clear();
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"late2"}));
}

TEST(Event, AHandlerOfADestroyedComponentIsSkipped) {
    struct Target : engine::Component {
        std::vector<int> seen;
        void On(int v) { seen.push_back(v); }
    };
    // Destroyed during a frame, the target is dead at once but its memory stays until the frame
    // ends, so what a raise did to it can still be read.
    struct Destroyer : engine::Component {
        Event<int>* event = nullptr;
        Target* target = nullptr;
        std::vector<int> seenAfter;
        bool aliveAfter = true;
        void Update() override {
            if (!target) return;
            engine::DestroyImmediate(target->gameObject());
            aliveAfter = target->IsAlive();
            event->Invoke(2);
            // Copied now, while it can still be read. It must still be {1}, because the raise with
            // 2 came after the destruction.
            seenAfter = target->seen;
            target = nullptr;
        }
    };
    test::World world;
    Event<int> e;
    auto& t = engine::GameObject::Create("t").AddComponent<Target>();
    e.Add(&t, &Target::On);
    e.Invoke(1);
    EXPECT_EQ(t.seen, std::vector<int>{1});
    auto& destroyer = engine::GameObject::Create("d").AddComponent<Destroyer>();
    destroyer.event = &e;
    destroyer.target = &t;
    world.Step();
    EXPECT_FALSE(destroyer.aliveAfter);
    EXPECT_EQ(destroyer.seenAfter, std::vector<int>{1});
}

TEST(Event, CopyingTheOwnerDoesNotCopySubscribers) {
    calls.clear();
    Event<int> e;
    Listener a{"a"};
    e.Add(&a, &Listener::On);
    Event<int> copy = e;
    copy.Invoke(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(e.Count(), 1u);
}

// Only the owner of a Signal may raise or clear it; a Sink can never be raised.
template <class E>
concept Raisable = requires(E& e) {
    // The concepts ask only whether the call compiles from outside the owner; they do not run it.
    e.Invoke(1);
};
template <class E>
concept Clearable = requires(E& e) {
    e.Clear();
};

struct Door {
    Signal<Door, int> opened;
    void Open(int how) { opened.Invoke(how); }
    void Forget() { opened.Clear(); }
};

// Event must satisfy both concepts, or the negative checks below could pass just because the
// concepts never hold.
static_assert(Raisable<Event<int>> && Clearable<Event<int>>);
static_assert(!Raisable<Signal<Door, int>> && !Clearable<Signal<Door, int>>);
static_assert(!Raisable<Sink<int>> && !Clearable<Sink<int>>);

TEST(Signal, ItsOwnerRaisesAndClearsItWhileOthersSubscribe) {
    calls.clear();
    Door door;
    Listener a{"a"};
    door.opened.Add(&a, &Listener::On);
    // The same signal seen as a Sink, which offers subscribing but neither Invoke nor Clear.
    Sink<int>& face = door.opened;
    Subscription token = face.Subscribe([](int v) { calls.push_back("token" + std::to_string(v)); });
    door.Open(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a3", "token3"}));
    // Clearing also disconnects the token, so neither handler hears the 4 and the list stays at
    // two entries.
    door.Forget();
    EXPECT_FALSE(token.Connected());
    door.Open(4);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(Subscription, DroppingTheTokenTakesItsHandlerOffAndNothingElse) {
    calls.clear();
    Event<int> e;
    Listener a{"a"};
    e.Add(&a, &Listener::On);
    {
        Subscription member = e.Subscribe(&a, &Listener::On);
        Subscription lambda = e.Subscribe([](int v) { calls.push_back("lambda" + std::to_string(v)); });
        EXPECT_TRUE(member.Connected());
        EXPECT_EQ(e.Count(), 3u);
        e.Invoke(1);
        EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a1", "lambda1"}));
        // A Remove meant for the plain Add takes that one, never the token's, though it is newer.
        e.Remove(&a, &Listener::On);
        EXPECT_FALSE(e.Contains(&a, &Listener::On));
        EXPECT_TRUE(member.Connected());
        // No plain Add is left, so this must do nothing and leave the token's handler alone.
        e.Remove(&a, &Listener::On);
        EXPECT_TRUE(member.Connected());
    }
    calls.clear();
    // Both tokens died with the block and the plain handler was removed, so nobody hears the 2.
    e.Invoke(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(e.Empty());
}

TEST(Subscription, AMovedTokenCarriesTheHandlerAndAReplacedOneLetsGo) {
    calls.clear();
    Event<int> e;
    Listener a{"a"}, b{"b"};
    Subscription first = e.Subscribe(&a, &Listener::On);
    Subscription moved(std::move(first));
    EXPECT_FALSE(first.Connected());
    first = Subscription();  // dropping the emptied token must not take the handler
    EXPECT_TRUE(moved.Connected());

    Subscription other = e.Subscribe(&b, &Listener::On);
    other = std::move(moved);  // b's handler goes, a's now lives in `other`
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1"}));

    std::vector<Subscription> held;
    held.push_back(std::move(other));
    held.emplace_back(e.Subscribe(&b, &Listener::On));
    held.reserve(64);  // the tokens move into new storage
    calls.clear();
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2"}));
    held.clear();
    EXPECT_TRUE(e.Empty());
}

TEST(Subscription, ATokenThatOutlivesItsEventIsHarmless) {
    calls.clear();
    Subscription token;
    Subscription reset;
    {
        // On the heap, so the event can die before the tokens declared outside the block.
        auto e = std::make_unique<Event<int>>();
        token = e->Subscribe([](int v) { calls.push_back("t" + std::to_string(v)); });
        reset = e->Subscribe([](int) {});
        e->Invoke(1);
        EXPECT_TRUE(token.Connected());
    }
    EXPECT_FALSE(token.Connected());
    EXPECT_FALSE(static_cast<bool>(token));
    reset.Reset();  // the event is freed: asan catches a token that still reaches into it
    Subscription moved = std::move(token);
    EXPECT_FALSE(moved.Connected());
    EXPECT_EQ(calls, (std::vector<std::string>{"t1"}));
}

// Handlers that change the list, or drop tokens, while a raise is under way.
struct Juggler {
    Event<int>* event = nullptr;
    std::function<void()> act;
    void On(int v) {
        calls.push_back("juggler" + std::to_string(v));
        // Emptied before it runs, so it acts on the first raise and not on the second; the
        // function taken out lives until its call ends.
        if (act) std::exchange(act, nullptr)();
    }
};

TEST(Subscription, ChangesMadeDuringARaise) {
    struct Case {
        const char* what;
        // Sets up the list behind the juggler and tells it what to do on the first raise.
        std::function<void(Event<int>&, Juggler&, std::vector<Subscription>&)> arrange;
        std::vector<std::string> firstRaise, secondRaise;
    };
    const auto record = [](const char* name) {
        return [name](int v) { calls.push_back(name + std::to_string(v)); };
    };
    Listener victim{"victim"};
    const Case cases[] = {
        {"a token made in a raise is heard from the next raise",
         [&](Event<int>& e, Juggler& j, std::vector<Subscription>& held) {
             // The captures refer to the caller's event and token list, which are still there when
             // the juggler runs, after arrange has returned.
             j.act = [&] { held.push_back(e.Subscribe(record("new"))); };
         },
         {"juggler1"},
         {"juggler2", "new2"}},
        {"a token dropped in a raise silences its handler at once",
         [&](Event<int>& e, Juggler& j, std::vector<Subscription>& held) {
             held.push_back(e.Subscribe(record("dropped")));
             held.push_back(e.Subscribe(record("kept")));
             // Unlike Remove, dropping a token takes effect within the same raise: the dropped
             // handler stands after the juggler and is not reached.
             j.act = [&] { held.front().Reset(); };
         },
         {"juggler1", "kept1"},
         {"juggler2", "kept2"}},
        {"a handler that drops its own token finishes and the rest still run",
         [&](Event<int>& e, Juggler&, std::vector<Subscription>& held) {
             std::string* mine = nullptr;  // the closure dies with its token unless the raise holds it
             held.push_back(e.Subscribe([&held, text = std::string("self"), mine](int v) mutable {
                 // `text` sits inside the closure, so reading it after Reset tests that the
                 // closure is still alive.
                 mine = &text;
                 held.front().Reset();
                 calls.push_back(*mine + std::to_string(v));
             }));
             held.push_back(e.Subscribe(record("after")));
         },
         {"juggler1", "self1", "after1"},
         {"juggler2", "after2"}},
        {"a Remove in a raise still lets this raise call the removed handler",
         [&](Event<int>& e, Juggler& j, std::vector<Subscription>&) {
             e.Add(&victim, &Listener::On);
             j.act = [&] { e.Remove(&victim, &Listener::On); };
         },
         {"juggler1", "victim1"},
         {"juggler2"}},
        {"an event destroyed in a raise finishes it; tokens dropped later are harmless",
         [&](Event<int>&, Juggler& j, std::vector<Subscription>& held) {
             // The shared pointer gives the handler and the juggler one common slot, so reset()
             // destroys the event for both. It also ends a cycle, since the event's own handler
             // holds the slot that owns the event.
             auto doomed = std::make_shared<std::unique_ptr<Event<int>>>(std::make_unique<Event<int>>());
             Event<int>& d = **doomed;
             held.push_back(d.Subscribe([doomed, &held](int v) {
                 calls.push_back("killer" + std::to_string(v));
                 doomed->reset();      // the event dies, this raise keeps its list
                 held.back().Reset();  // and the dropped token's handler is not called
             }));
             held.push_back(d.Subscribe(record("late")));
             // A raise inside a raise: e calls the juggler with 1, which raises the doomed event
             // with 7. On the second raise act is empty, so just the juggler is heard.
             j.act = [doomed] { (**doomed).Invoke(7); };
         },
         {"juggler1", "killer7"},
         {"juggler2"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        Event<int> e;
        Juggler j{&e};
        // Added before arrange runs, so the juggler stands first and its changes come ahead of the
        // handlers they touch.
        e.Add(&j, &Juggler::On);
        // Declared after e and j, so the tokens go before the event and the juggler do.
        std::vector<Subscription> held;
        // Room for more tokens than a case makes, so a push during a raise does not move those
        // already held.
        held.reserve(8);
        c.arrange(e, j, held);
        e.Invoke(1);
        EXPECT_EQ(calls, c.firstRaise) << c.what;
        calls.clear();
        e.Invoke(2);
        EXPECT_EQ(calls, c.secondRaise) << c.what;
    }
}

}  // namespace
