#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "support/World.h"

using engine::Event;

namespace {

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
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "b0"}));
}

// A raise calls exactly the handlers present when it began, whatever they change meanwhile.
struct Mutator {
    Event<int>* event = nullptr;
    Listener* victim = nullptr;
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

}  // namespace
