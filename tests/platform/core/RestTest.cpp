/*
 * Steps a test world and checks which components stop working when they are far from the focus of
 * activity, and when they resume. Test components write their hooks into one shared journal, and
 * the tests count its entries or compare their order. The decision falls at the start of a phase,
 * Update or LateUpdate, so a focus moved during Update can already matter for the LateUpdate of
 * the same frame. A woken component is told how long it rested. The last test uses that with a
 * real spin and a real particle effect, which must catch up with twins that stayed awake.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ActivityFocus.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "support/World.h"
#include "tween/AnimRotation.h"

using namespace engine;

namespace {

// Shared by all the components of a test, so it shows the order between them and not just how
// often each ran. The fixture clears it before each test.
std::vector<std::string> restJournal;

// Records its per-frame hooks; types with kRestsWhenFar may rest while far from the focus.
class Worker : public Component {
public:
    std::string label;
    void Update() override { restJournal.push_back(label + ".Update"); }
    void LateUpdate() override { restJournal.push_back(label + ".LateUpdate"); }
};

// Two things decide whether it rests: the constant says that the type may rest at all, and
// MayRestNow lets a single object refuse for the moment. Worker lacks the constant and so works at
// any distance.
class FarSleeper : public Worker {
public:
    static constexpr bool kRestsWhenFar = true;
    bool mayRest = true;
    // Starts at a value that no rest can have, so a test can tell "not woken yet" from "woken
    // after 0 seconds".
    float rested = -1.f;
    int wakes = 0;

protected:
    bool MayRestNow() const override { return mayRest; }
    void OnWakeFromRest(float restedSeconds) override {
        rested = restedSeconds;
        ++wakes;
        restJournal.push_back(label + ".Wake");
    }

public:
    // Lets a test wake the component from outside, in the way a component would wake itself.
    void WakeNow() { WakeFromRest(); }
};

// Moves the focus during Update, as the game does from the hero.
class FocusMover : public Component {
public:
    glm::vec3 step{0.f};
    // Moves the focus in the middle of a frame. The Update phase has begun by then, so the first
    // phase that can start from the new position is LateUpdate.
    void Update() override {
        ActivityFocus& focus = Engine::Current().State<ActivityFocus>();
        focus.SetPosition(focus.position() + step);
    }
};

// The position is set before the component is added, so it is at its final place from the start. T
// needs a label member, which makes this fit Worker and the types derived from it.
template <class T>
T& Make(const std::string& label, const glm::vec3& at) {
    GameObject& go = GameObject::Create(label);
    go.transform().SetPosition(at);
    T& c = go.AddComponent<T>();
    c.label = label;
    return c;
}

// Matches whole entries, so "s.Update" doesn't count "s.LateUpdate". Adding the comparison adds 1
// for a match and 0 otherwise.
int Count(const std::string& entry) {
    int n = 0;
    for (const auto& e : restJournal) n += e == entry;
    return n;
}

class RestTest : public ::testing::Test {
protected:
    void SetUp() override { restJournal.clear(); }
    // The focus belongs to the engine of this test's world. GoogleTest makes a new fixture for
    // each test, so no position or radius carries over.
    ActivityFocus& focus() { return world.engine.State<ActivityFocus>(); }
    test::World world;
};

}  // namespace

// With a radius of 50, the object at 53 must still work: resting begins only past a further band,
// so small movements around the radius don't switch it back and forth. The last case is just as
// far away as the third but is of a type that doesn't rest.
TEST_F(RestTest, OnlyFarComponentsThatMayRestStopWorking) {
    focus().SetSleepRadius(50.f);
    focus().SetPosition({0.f, 0.f, 0.f});
    struct Case {
        const char* label;
        glm::vec3 at;
        bool restsWhenFar;
        bool works;
    } cases[] = {
        {"near", {10.f, 0.f, 0.f}, true, true},
        {"inHysteresis", {53.f, 0.f, 0.f}, true, true},
        {"far", {200.f, 0.f, 0.f}, true, false},
        {"farButAlwaysWorks", {200.f, 0.f, 0.f}, false, true},
    };
    for (const Case& c : cases) {
        if (c.restsWhenFar)
            Make<FarSleeper>(c.label, c.at);
        else
            Make<Worker>(c.label, c.at);
    }
    world.Step(3);
    for (const Case& c : cases) {
        // Zero, and not one, is expected for the far object. It has to be resting before its first
        // Update.
        EXPECT_EQ(Count(std::string(c.label) + ".Update"), c.works ? 3 : 0) << c.label;
        EXPECT_EQ(Count(std::string(c.label) + ".LateUpdate"), c.works ? 3 : 0) << c.label;
    }
}

TEST_F(RestTest, ARefusalKeepsItWorkingAndWithoutAFocusNothingRests) {
    FarSleeper& busy = Make<FarSleeper>("busy", {500.f, 0.f, 0.f});
    busy.mayRest = false;
    FarSleeper& idle = Make<FarSleeper>("idle", {500.f, 0.f, 0.f});
    // Without a focus there is no distance to judge by, so both work even at 500.
    world.Step(2);  // no focus yet
    EXPECT_EQ(Count("idle.Update"), 2);
    focus().SetPosition({0.f, 0.f, 0.f});
    world.Step(2);
    // Two frames without a focus and two with one make 4 for the component that refuses to rest.
    // The idle one stops after its first two.
    EXPECT_EQ(Count("busy.Update"), 4);
    EXPECT_EQ(Count("idle.Update"), 2);
    EXPECT_TRUE(idle.resting());
    // Clearing the focus wakes everything before the next phase, with the time it missed.
    focus().Clear();
    world.Step(1);
    EXPECT_EQ(Count("idle.Update"), 3);
    EXPECT_EQ(idle.wakes, 1);
    // It missed the two frames between setting and clearing the focus, and that is the time it
    // must be told.
    EXPECT_NEAR(idle.rested, 2 * test::World::kFrame, 1e-4f);
}

// The focus walks up to a resting component a little every frame, moved during Update: the
// component must work in every phase that begins with the focus inside the radius, and in no phase
// that begins with it outside radius + hysteresis.
TEST_F(RestTest, WakesInThePhaseTheFocusFirstComesWithinTheRadius) {
    const float radius = 20.f;
    focus().SetSleepRadius(radius);
    focus().SetPosition({0.f, 0.f, 0.f});
    FocusMover& mover = GameObject::Create("mover").AddComponent<FocusMover>();
    // After 120 frames the focus has moved 84, so it passes the target at 60 and ends 24 beyond
    // it. That is outside the radius of 20, but the target must still be awake at the end, kept so
    // by the hysteresis.
    mover.step = {0.7f, 0.f, 0.f};
    FarSleeper& target = Make<FarSleeper>("target", {60.f, 0.f, 0.f});
    for (int frame = 0; frame < 120; ++frame) {
        // Taken before the step, so it is the distance at which the Update phase begins. At frame
        // 57 it is 60 - 39.9 = 20.1, still outside. The move during that Update makes it 19.4, so
        // LateUpdate is required in that same frame.
        const float beforeUpdate = 60.f - focus().position().x;
        restJournal.clear();
        world.Step(1);
        const float beforeLate = 60.f - focus().position().x;  // the focus has not moved since Update
        const bool updated = Count("target.Update") == 1;
        const bool late = Count("target.LateUpdate") == 1;
        // The absolute value is needed because the difference turns negative once the focus has
        // passed the target.
        if (std::abs(beforeUpdate) <= radius) EXPECT_TRUE(updated) << "frame " << frame;
        if (std::abs(beforeLate) <= radius) EXPECT_TRUE(late) << "frame " << frame;
        // The extra 1 keeps the check clear of the exact edge. Between the radius and this limit
        // either state is accepted.
        if (std::abs(beforeUpdate) > radius + ActivityFocus::kHysteresis + 1.f)
            EXPECT_FALSE(updated) << "frame " << frame;
    }
    EXPECT_GE(target.wakes, 1);
    EXPECT_FALSE(target.resting());
}

// Here "a" and "c" rest while "b" and "d" work. Waking must put them back between the others and
// not at the end of the line.
TEST_F(RestTest, WokenComponentsKeepTheirPlaceInCreationOrder) {
    focus().SetPosition({0.f, 0.f, 0.f});
    Make<FarSleeper>("a", {300.f, 0.f, 0.f});
    Make<Worker>("b", {0.f, 0.f, 0.f});
    FarSleeper& c = Make<FarSleeper>("c", {300.f, 0.f, 0.f});
    Make<Worker>("d", {0.f, 0.f, 0.f});
    world.Step(2);
    ASSERT_TRUE(c.resting());
    focus().SetPosition({300.f, 0.f, 0.f});
    restJournal.clear();
    world.Step(1);
    std::vector<std::string> updates;
    // Drops the Wake and LateUpdate entries. The dot in the suffix matters, as "LateUpdate" also
    // ends in "Update".
    for (const auto& e : restJournal)
        if (e.ends_with(".Update")) updates.push_back(e);
    EXPECT_EQ(updates, (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "d.Update"}));
}

TEST_F(RestTest, ARadiusChangeAndAWakeOfItsOwnTakeEffectAtTheNextPhase) {
    focus().SetSleepRadius(50.f);
    focus().SetPosition({0.f, 0.f, 0.f});
    FarSleeper& s = Make<FarSleeper>("s", {100.f, 0.f, 0.f});
    world.Step(1);
    ASSERT_TRUE(s.resting());
    focus().SetSleepRadius(150.f);
    world.Step(1);
    EXPECT_FALSE(s.resting());
    // It rested before its first Update while the radius was 50, so this one entry comes from the
    // frame after the radius grew to 150.
    EXPECT_EQ(Count("s.Update"), 1);
    focus().SetSleepRadius(50.f);
    world.Step(3);
    ASSERT_TRUE(s.resting());
    s.WakeNow();
    restJournal.clear();
    world.Step(1);
    // Awake for this frame's phases; what it missed counts only from its own wake.
    EXPECT_EQ(Count("s.Update"), 1);
    EXPECT_NEAR(s.rested, 0.f, 1e-6f);
}

// Covers two states in which an object can vanish: "a" while it rests, and "b" after it was woken
// but before the next phase began.
TEST_F(RestTest, DestroyedWhileRestingOrJustWokenIsForgotten) {
    focus().SetPosition({0.f, 0.f, 0.f});
    FarSleeper& a = Make<FarSleeper>("a", {300.f, 0.f, 0.f});
    FarSleeper& b = Make<FarSleeper>("b", {300.f, 0.f, 0.f});
    world.Step(1);
    ASSERT_TRUE(a.resting() && b.resting());
    DestroyImmediate(a.gameObject());
    b.WakeNow();
    DestroyImmediate(b.gameObject());
    // Moves the focus to where both objects were. If the engine still listed either, this would
    // wake or update it and leave an entry in the journal.
    focus().SetPosition({300.f, 0.f, 0.f});
    restJournal.clear();
    world.Step(2);
    EXPECT_TRUE(restJournal.empty());
}

// A spin and a particle effect that rested look, once woken, as twins that never rested do.
TEST_F(RestTest, SpinsAndEffectsCatchUpOnWaking) {
    // With a radius of 60 the twins at 50 stay awake and those at 130 rest. Otherwise they are set
    // up alike, so a difference at the end comes from the rest.
    focus().SetSleepRadius(60.f);
    focus().SetPosition({0.f, 0.f, 0.f});
    auto makeSpin = [](const glm::vec3& at) -> AnimRotation& {
        GameObject& go = GameObject::Create("spin");
        go.transform().SetPosition(at);
        AnimRotation& r = go.AddComponent<AnimRotation>();
        r.speed = 90.f;
        return r;
    };
    auto makeEffect = [](const glm::vec3& at) -> ParticleSystem& {
        GameObject& go = GameObject::Create("fx");
        go.transform().SetPosition(at);
        ParticleSystem& ps = go.AddComponent<ParticleSystem>();
        ps.rateOverTime = 30.f;
        // The same minimum and maximum give each particle a life of exactly one second, which
        // keeps the two counts comparable.
        ps.startLifetime = {1.f, 1.f};
        ps.Play();
        return ps;
    };
    AnimRotation& nearSpin = makeSpin({50.f, 0.f, 0.f});
    AnimRotation& farSpin = makeSpin({130.f, 0.f, 0.f});
    ParticleSystem& nearFx = makeEffect({50.f, 0.f, 0.f});
    ParticleSystem& farFx = makeEffect({130.f, 0.f, 0.f});
    world.Step(150);  // 2.5 s: longer than a particle lives
    ASSERT_TRUE(farSpin.resting());
    ASSERT_TRUE(farFx.resting());
    ASSERT_FALSE(nearSpin.resting());
    // The focus comes within reach of both.
    focus().SetPosition({80.f, 0.f, 0.f});
    world.Step(1);
    ASSERT_FALSE(farSpin.resting());
    ASSERT_FALSE(nearSpin.resting());
    const glm::quat a = nearSpin.transform().rotation();
    const glm::quat b = farSpin.transform().rotation();
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    // The absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-3f);
    // Small differences are allowed, since catching up in one go needn't emit at the same instants
    // as 150 separate frames. An effect that had ignored its rest would be about 2.5 seconds
    // behind in time, far more than 0.05.
    EXPECT_NEAR(farFx.particleCount(), nearFx.particleCount(), 3);
    EXPECT_NEAR(farFx.time(), nearFx.time(), 0.05f);
}
