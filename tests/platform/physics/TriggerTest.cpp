#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/PhysicsFixture.h"

using namespace engine;

namespace {

// Writes "<object> enter|exit <other object>" for every trigger call its object receives.
class TriggerLog : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::function<void(TriggerLog&, Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        journal->push_back(gameObject().name() + " enter " + other.gameObject().name());
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerExit(Collider& other) override {
        journal->push_back(gameObject().name() + " exit " + other.gameObject().name());
    }
};

class TriggerTest : public test::PhysicsTest {
protected:
    TriggerLog& Listen(GameObject& go) {
        auto& log = go.AddComponent<TriggerLog>();
        log.journal = &journal;
        return log;
    }

    // The hero: tagged "Player", a kinematic body with a trigger capsule, moved by its driver.
    GameObject& Hero(const glm::vec3& at, const glm::vec3& velocity) {
        GameObject& hero = GameObject::Create("hero");
        hero.SetTag("Player");
        hero.transform().SetPosition(at);
        hero.AddComponent<Rigidbody>().SetIsKinematic(true);
        auto& capsule = hero.AddComponent<CapsuleCollider>();
        capsule.SetIsTrigger(true);
        capsule.SetRadius(0.4f);
        capsule.SetHeight(1.8f);
        hero.AddComponent<test::Mover>().velocity = velocity;
        Listen(hero);
        return hero;
    }

    // A static trigger box standing on nothing, as pickups and speed zones do.
    BoxCollider& Zone(const std::string& name, const glm::vec3& at, const glm::vec3& size = {1, 2, 1}) {
        BoxCollider& zone = AddBox(name, at, size);
        zone.SetIsTrigger(true);
        Listen(zone.gameObject());
        return zone;
    }

    int Count(const std::string& line) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), line));
    }

    std::vector<std::string> journal;
};

TEST_F(TriggerTest, HeroRunningThroughAPickupEntersAndLeavesOnceAndBothAreTold) {
    Hero({0, 1, -5}, {0, 0, 5});
    Zone("pickup", {0, 1, 0});
    Run(2.f);
    EXPECT_EQ(Count("pickup enter hero"), 1);
    EXPECT_EQ(Count("hero enter pickup"), 1);
    EXPECT_EQ(Count("pickup exit hero"), 1);
    EXPECT_EQ(Count("hero exit pickup"), 1);
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_NE(journal[0].find("enter"), std::string::npos);
    EXPECT_NE(journal[3].find("exit"), std::string::npos);
}

TEST_F(TriggerTest, DynamicBodyFallingThroughAZoneEntersAndLeaves) {
    Rigidbody& ball = AddBall("ball", {0, 6, 0});
    Listen(ball.gameObject());
    Zone("zone", {0, 3, 0}, {2, 1, 2});
    Run(1.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"ball enter zone", "zone enter ball", "ball exit zone",
                                                 "zone exit ball"}));
}

TEST_F(TriggerTest, TwoStaticCollidersNeverReportEachOther) {
    AddBox("road", {0, 0, 0}, {4, 1, 20});
    Zone("coin", {0, 0.5f, 0});  // half sunk into the road
    Zone("gate", {0, 1, 0.5f});  // and overlapping the coin
    Run(0.5f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TriggerTest, BodyThatDetectsNoCollisionsFiresNoTriggers) {
    GameObject& hero = Hero({0, 1, -3}, {0, 0, 5});
    hero.GetComponent<Rigidbody>()->SetDetectCollisions(false);
    Zone("pickup", {0, 1, 0});
    Run(1.5f);
    EXPECT_TRUE(journal.empty());
}

// A trigger on a child of the hero's body: the body's object hears of it too, and the other side
// finds the body through attachedRigidbody.
TEST_F(TriggerTest, ChildColliderCountsAsItsBody) {
    GameObject& hero = GameObject::Create("hero");
    hero.transform().SetPosition({0, 1, -3});
    auto& body = hero.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    hero.AddComponent<test::Mover>().velocity = {0, 0, 5};
    Listen(hero);
    GameObject& feet = GameObject::Create("feet");
    feet.transform().SetParent(&hero.transform(), false);
    feet.AddComponent<SphereCollider>().SetIsTrigger(true);

    Rigidbody* reported = nullptr;
    Zone("pickup", {0, 1, 0}).GetComponent<TriggerLog>()->onEnter = [&](TriggerLog&, Collider& other) {
        reported = other.attachedRigidbody();
    };
    Run(0.8f);
    EXPECT_EQ(reported, &body);
    EXPECT_EQ(Count("pickup enter feet"), 1);
    EXPECT_EQ(Count("hero enter pickup"), 1) << "the body's object is told";
}

struct EndCase {
    const char* name;
    std::function<void(GameObject& pickup)> end;
    int heroExits;
    int pickupExits;
};

// Destroyed things end their contacts silently, as in game engines; switched-off ones say goodbye
// at the next step, to whoever is still listening.
TEST_F(TriggerTest, ContactEndedByRemovingTheOtherSide) {
    const EndCase cases[] = {
        {"object destroyed", [](GameObject& p) { Destroy(p); }, 0, 0},
        {"collider destroyed", [](GameObject& p) { Destroy(*p.GetComponent<BoxCollider>()); }, 0, 0},
        {"collider disabled", [](GameObject& p) { p.GetComponent<BoxCollider>()->SetEnabled(false); }, 1, 1},
        {"object deactivated", [](GameObject& p) { p.SetActive(false); }, 1, 0},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        GameObject& hero = Hero({0, 1, 0}, {0, 0, 0});
        Ref<GameObject> pickup(Zone("pickup", {0, 1, 0}).gameObject());
        Run(0.1f);
        ASSERT_EQ(Count("hero enter pickup"), 1);
        c.end(*pickup);
        Run(0.5f);
        EXPECT_EQ(Count("hero exit pickup"), c.heroExits);
        EXPECT_EQ(Count("pickup exit hero"), c.pickupExits);
        EXPECT_EQ(Count("hero enter pickup"), 1) << "no second contact";
        DestroyImmediate(hero);
        if (pickup) DestroyImmediate(*pickup);
        Run(0.1f);
    }
}

TEST_F(TriggerTest, ReenabledColliderEntersAgain) {
    Hero({0, 1, 0}, {0, 0, 0});
    BoxCollider& zone = Zone("zone", {0, 1, 0});
    Run(0.1f);
    zone.SetEnabled(false);
    Run(0.1f);
    zone.SetEnabled(true);
    Run(0.1f);
    EXPECT_EQ(Count("hero enter zone"), 2);
    EXPECT_EQ(Count("hero exit zone"), 1);
}

// A money pickup removes itself when touched; a second collider of the same hero touching in the
// same step is still reported to it (it is destroyed at the end of the frame) but nothing breaks.
TEST_F(TriggerTest, HandlerThatDestroysItsObjectIsSafe) {
    GameObject& hero = Hero({0, 1, -3}, {0, 0, 5});
    int collected = 0;
    BoxCollider& coin = Zone("coin", {0, 1, 0});
    coin.GetComponent<TriggerLog>()->onEnter = [&](TriggerLog& self, Collider&) {
        ++collected;
        Destroy(self.gameObject());
    };
    Ref<GameObject> coinRef(coin.gameObject());
    Run(1.5f);
    EXPECT_EQ(collected, 1);
    EXPECT_FALSE(coinRef);
    EXPECT_EQ(Count("hero exit coin"), 0);
    EXPECT_TRUE(hero.IsAlive());
}

// The harshest case: a handler destroys the other side at once while more contacts of the same
// step are still to be delivered.
TEST_F(TriggerTest, HandlerThatDestroysTheOtherSideAtOnceIsSafe) {
    Ref<GameObject> hero(Hero({0, 1, 0}, {0, 0, 0}));
    BoxCollider& trap = Zone("trap", {0, 1, 0});
    Zone("coin", {0, 1, 0.2f});
    trap.GetComponent<TriggerLog>()->onEnter = [this](TriggerLog&, Collider& other) {
        DestroyImmediate(other.gameObject());
        journal.push_back("destroyed");
    };
    Run(0.5f);
    EXPECT_FALSE(hero);
    EXPECT_EQ(Count("trap enter hero"), 1);
    auto destroyed = std::find(journal.begin(), journal.end(), "destroyed");
    ASSERT_NE(destroyed, journal.end());
    for (auto line = destroyed + 1; line != journal.end(); ++line)
        EXPECT_EQ(line->find("hero"), std::string::npos) << *line;
}

TEST_F(TriggerTest, HandlerExceptionIsLoggedAndLaterListenersStillHear) {
    Hero({0, 1, 0}, {0, 0, 0});
    BoxCollider& zone = Zone("zone", {0, 1, 0});
    zone.GetComponent<TriggerLog>()->onEnter = [](TriggerLog&, Collider&) {
        throw std::runtime_error("boom");
    };
    Listen(zone.gameObject());
    Run(0.1f);
    EXPECT_TRUE(world.log.Contains("OnTriggerEnter"));
    EXPECT_TRUE(world.log.Contains("boom"));
    EXPECT_EQ(Count("zone enter hero"), 2);
    EXPECT_EQ(Count("hero enter zone"), 1);
}

// While the world steps it is locked: a collider switched on by a handler joins after the step,
// so its first contact is reported at the next one.
TEST_F(TriggerTest, CollidersEnabledByAHandlerJoinAfterTheStep) {
    Hero({0, 1, 0}, {0, 0, 0});
    BoxCollider& second = Zone("second", {0, 1, 0});
    second.SetEnabled(false);
    bool lockedInHandler = false;
    int enterStep = -1;
    int secondStep = -1;
    int steps = 0;
    Zone("first", {0, 1, 0}).GetComponent<TriggerLog>()->onEnter = [&](TriggerLog&, Collider&) {
        lockedInHandler = physics.locked();
        enterStep = steps;
        second.SetEnabled(true);
    };
    second.GetComponent<TriggerLog>()->onEnter = [&](TriggerLog&, Collider&) { secondStep = steps; };
    for (steps = 0; steps < 4; ++steps) physics.FixedStep(0.02f);
    EXPECT_TRUE(lockedInHandler);
    EXPECT_FALSE(physics.locked());
    EXPECT_EQ(enterStep, 0);
    EXPECT_EQ(secondStep, 1);
}

}  // namespace

namespace {

// Bodies that look for static triggers themselves, each crossing a zone in its own way: a body's
// solid part falling fast (a metre and more a step), a solid on a child of a body, and a kinematic
// box carried across by hand between steps, as teleports and pooled objects are.
class TriggerFromMoverTest : public TriggerTest {};

TEST_F(TriggerFromMoverTest, FastFallingBodyEntersAndLeavesOnce) {
    Rigidbody& ball = AddBall("ball", {0, 30, 0});
    ball.SetVelocity({0, -40, 0});
    Listen(ball.gameObject());
    Zone("zone", {0, 3, 0}, {2, 2, 2});
    Run(1.f);
    EXPECT_EQ(journal, (std::vector<std::string>{"ball enter zone", "zone enter ball", "ball exit zone",
                                                 "zone exit ball"}));
}

TEST_F(TriggerFromMoverTest, BoxMovedByHandBetweenStepsEntersThenLeavesAtTheNextStep) {
    BoxCollider& crate = AddBox("crate", {20, 1, 0}, {0.5f, 0.5f, 0.5f});
    crate.gameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
    Listen(crate.gameObject());
    Zone("zone", {0, 1, 0});
    Zone("far zone", {40, 1, 0});
    physics.FixedStep(0.02f);
    EXPECT_TRUE(journal.empty());

    crate.transform().SetPosition({0, 1, 0});
    EXPECT_TRUE(journal.empty()) << "nothing is told before the step";
    physics.FixedStep(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"crate enter zone", "zone enter crate"}));

    // Straight from one zone into the other: the exit comes first.
    journal.clear();
    crate.transform().SetPosition({40, 1, 0});
    physics.FixedStep(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"crate exit zone", "zone exit crate", "crate enter far zone",
                                                 "far zone enter crate"}));
    journal.clear();
    physics.FixedStep(0.02f);
    EXPECT_TRUE(journal.empty());
}

// A mesh never joins its body's shape: it rides along as a piece of its own.
TEST_F(TriggerFromMoverTest, MeshRidingOnABodyCountsAsTheBody) {
    GameObject& cart = GameObject::Create("cart");
    cart.transform().SetPosition({0, 1, -6});
    cart.AddComponent<Rigidbody>().SetIsKinematic(true);
    cart.AddComponent<test::Mover>().velocity = {0, 0, 6};
    Listen(cart);
    GameObject& bumper = GameObject::Create("bumper");
    bumper.transform().SetParent(&cart.transform(), false);
    bumper.AddComponent<MeshCollider>().SetSharedMesh(test::Strip(
        1.f, 1.f, 2, [](float) { return 0.f; }, [](float) { return 0.f; }));
    Zone("zone", {0, 1, 0});
    Run(2.f);
    EXPECT_EQ(Count("zone enter bumper"), 1);
    EXPECT_EQ(Count("cart enter zone"), 1);
    EXPECT_EQ(Count("zone exit bumper"), 1);
    EXPECT_EQ(Count("cart exit zone"), 1);
}

}  // namespace
