/*
 * Checks the trigger volumes of a running level: zones that slow the hero while it is inside,
 * obstacles that slow it once and fade, and pickups for money and adrenaline. The hero is moved by
 * jumps along the path, and a volume notices it only when a physics step runs, so frames must pass
 * between a jump and a check. Each active modifier contributes a negative speed, and the
 * movement's SpeedModifier is their sum. The last test reads modifier setups from JSON and
 * compares the exact error texts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/AdrenalinLifter.h"
#include "character/ConstantCharModifier.h"
#include "character/MoneyLifter.h"
#include "character/OneOffCharModifier.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "support/LevelFixture.h"

using leveltest::FlowTest;

namespace {

// A level whose hero stands still at its spawn: the tests put it where they want it with the
// movement's debug jump, and the triggers see it arrive at the next physics step.
class ModifiersAndPickups : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        LoadLevel();
    }
    // Two frames: a 1/60 s frame does not always hold a 0.02 s physics step.
    void JumpTo(float distance) {
        // Two frames last about 0.033 s, so at least one physics step falls within them.
        Hero().Movement()->SetPosition(distance);
        world.Step(2);
    }
    float SpeedModifier() { return Hero().Movement()->SpeedModifier; }

    // The volume is centred on z and reaches half the depth to either side. The reduction is given
    // as a positive number and shows up as a negative speed.
    ConstantCharModifier& Zone(const std::string& name, float z, float depth, float reduce) {
        return AddTriggerVolume<ConstantCharModifier>(name, z, depth, [reduce](ConstantCharModifier& m) {
            m.setup = std::make_shared<ConstantCharModifierSetup>(ConstantCharModifierSetup{reduce, 0.f});
        });
    }
    // A particle effect held under `parent`, not playing yet.
    static engine::ParticleSystem& Effect(engine::Transform& parent) {
        engine::GameObject& go = engine::GameObject::Create("effect");
        go.transform().SetParent(&parent, false);
        auto& particles = go.AddComponent<engine::ParticleSystem>();
        particles.playOnAwake = false;
        // Clears anything the component may have started when it was added, so a later isPlaying
        // can only come from the pickup.
        particles.Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        return particles;
    }
};

TEST_F(ModifiersAndPickups, AZoneSlowsWhileInsideEachTimeAndOverlappingZonesAddUp) {
    ConstantCharModifier& first = Zone("first", 20.f, 6.f, 1.f);    // 17..23
    ConstantCharModifier& second = Zone("second", 24.f, 6.f, 2.f);  // 21..27
    struct Step {
        float distance;
        float expected;
    };
    // At 22 the hero is in both zones and gets -1 - 2 = -3. The second visits to 18 and 22 show
    // that leaving a zone makes it ready to act again. The last step stays inside both, which the
    // checks after the loop rely on.
    const Step steps[] = {{10.f, 0.f}, {18.f, -1.f}, {22.f, -3.f}, {26.f, -2.f},
                          {40.f, 0.f}, {18.f, -1.f}, {10.f, 0.f},  {22.f, -3.f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.distance);
        JumpTo(s.distance);
        EXPECT_FLOAT_EQ(SpeedModifier(), s.expected);
    }
    EXPECT_TRUE(first.isActivated);
    // A modifier's Speed is its own share, here -2 of the total -3.
    EXPECT_FLOAT_EQ(second.Speed(), -2.f);
    JumpTo(40.f);
    EXPECT_FALSE(first.isActivated);
    EXPECT_FLOAT_EQ(first.Speed(), 0.f);
}

TEST_F(ModifiersAndPickups, AnObstacleSlowsOnceAndTheSlowdownFadesOutOverItsResetTime) {
    OneOffCharModifier& obstacle =
        AddTriggerVolume<OneOffCharModifier>("obstacle", 20.f, 2.f, [](OneOffCharModifier& m) {
            // A slowdown of 4 that fades over 2 seconds.
            m.setup = std::make_shared<OneOffCharModifierSetup>(OneOffCharModifierSetup{4.f, 2.f, 0.f});
        });
    // Doesn't use JumpTo, whose two fixed frames could run past the hit. The wait below stops on
    // the very frame in which the obstacle activates, while the slowdown is still whole.
    Hero().Movement()->SetPosition(20.f);
    ASSERT_TRUE(world.StepUntil([&] { return obstacle.isActivated; }, 3));
    // The frame of the hit: the full slowdown.
    EXPECT_FLOAT_EQ(SpeedModifier(), -4.f);
    const float hit = engine::Time::time();
    // Half of the reset time leaves half of the slowdown, 4 * (1 - 1 / 2) = 2. The small allowance
    // absorbs rounding in the summed frame times.
    world.StepUntil([&] { return engine::Time::time() - hit >= 1.f - 1e-4f; }, 120);
    EXPECT_NEAR(obstacle.Speed(), -2.f, 0.01f);
    // The fade moves by 4 / 2 / 60, about 0.033, in a frame, so a value one frame old still fits
    // the tolerance of 0.05.
    EXPECT_NEAR(SpeedModifier(), -2.f, 0.05f);  // read a frame before this frame's fade
    // Waits two frames beyond the reset time, so that the hero's value, which lags by a frame, has
    // also reached exactly 0.
    world.StepUntil([&] { return engine::Time::time() - hit >= 2.f + 1.f / 30.f; }, 120);
    EXPECT_EQ(obstacle.Speed(), 0.f);
    EXPECT_EQ(SpeedModifier(), 0.f);
    // Leaving and coming back does nothing: it acted for the level.
    JumpTo(40.f);
    JumpTo(20.f);
    world.Step(3);
    EXPECT_EQ(SpeedModifier(), 0.f);
    EXPECT_TRUE(obstacle.isActivated);
}

TEST_F(ModifiersAndPickups, OnlyTheHeroIsSlowed_OtherBodiesPassThroughZonesAndObstacles) {
    struct Case {
        const char* name;
        bool oneOff;
        const char* bodyTag;  // of the body that arrives first
    };
    const Case cases[] = {{"zone, untagged body", false, "Untagged"},
                          {"obstacle, untagged body", true, "Untagged"},
                          {"obstacle, an enemy", true, "Enemy"}};
    float z = 20.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier volumes stay in the level, so each row puts its own 15 further on: at 35, 50 and
        // 65.
        z += 15.f;
        CharModifier* modifier = nullptr;
        if (c.oneOff) {
            modifier = &AddTriggerVolume<OneOffCharModifier>("obstacle", z, 2.f, [](OneOffCharModifier& m) {
                m.setup = std::make_shared<OneOffCharModifierSetup>(OneOffCharModifierSetup{4.f, 2.f, 0.f});
            });
        } else {
            modifier = &Zone("zone", z, 2.f, 3.f);
        }
        engine::GameObject& body = engine::GameObject::Create("body");
        body.SetTag(c.bodyTag);
        body.transform().SetPosition({0.f, 1.f, z});
        // Kinematic, so the body doesn't fall out of the volume while the steps run.
        body.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        body.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        world.Step(3);
        EXPECT_FALSE(modifier->isActivated);
        EXPECT_EQ(SpeedModifier(), 0.f);
        // The hero coming through afterwards is slowed: the volume works, it only waited for it.
        JumpTo(z);
        EXPECT_TRUE(modifier->isActivated);
        EXPECT_LT(SpeedModifier(), 0.f);
        engine::DestroyImmediate(body);
        JumpTo(z + 8.f);
        // 150 frames are 2.5 s, longer than the reset time of 2 s. Without the wait, the rest of
        // this slowdown would spoil the next row's check for 0.
        world.Step(150);  // the obstacle's slowdown fades out
        EXPECT_EQ(SpeedModifier(), 0.f);
    }
}

TEST_F(ModifiersAndPickups, MoneyIsTakenOnceByWhateverTouchesItAndItsEffectStaysBehind) {
    struct Case {
        const char* name;
        int bodies;  // untagged bodies arriving together; 0: the hero runs into it
    };
    const Case cases[] = {{"hero", 0}, {"one body", 1}, {"two bodies at once", 2}};
    float z = 20.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        z += 10.f;
        // Set back to 5 for each row, so one pickup of 7 must give 12. Two bodies that were both
        // paid would give 19.
        Data().moneyAmountReceived.SetValue(5);
        // Stands in as the pickup's parent, so the test can see where the effect goes when the
        // pickup is destroyed.
        engine::Transform& holder = engine::GameObject::Create("pickups").transform();
        engine::ParticleSystem* effect = nullptr;
        MoneyLifter& lifter = AddTriggerVolume<MoneyLifter>("money", z, 1.f, [&](MoneyLifter& m) {
            m.amountReceived = 7;
            effect = &Effect(m.transform());
            m.applyParticles.Reset(effect);
        });
        lifter.transform().SetParent(&holder, true);
        // Turns false when the lifter is destroyed, whereas the plain reference must not be used
        // after the pickup.
        const engine::Ref<MoneyLifter> alive(lifter);
        if (c.bodies == 0) {
            JumpTo(z);
        } else {
            // Both arrive in one physics step.
            for (int i = 0; i < c.bodies; ++i) {
                engine::GameObject& body = engine::GameObject::Create("body");
                body.transform().SetPosition({static_cast<float>(i), 1.f, z});
                body.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
                body.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
            }
            world.Step(2);
        }
        EXPECT_EQ(Data().moneyAmountReceived.Value(), 12);
        // The amount changes in memory only; the pickup itself writes nothing to the store.
        EXPECT_EQ(Stored("moneyAmountReceived"), nullptr);  // not saved here
        EXPECT_FALSE(alive);
        ASSERT_NE(effect, nullptr);
        // The effect has moved from the pickup to the pickup's parent. Left as a child, it would
        // have been destroyed along with it.
        EXPECT_EQ(effect->transform().parent(), &holder);
        EXPECT_TRUE(effect->isPlaying());
        world.Step(5);
        EXPECT_EQ(Data().moneyAmountReceived.Value(), 12);
    }
}

TEST_F(ModifiersAndPickups, AnAdrenalinePickupPlaysOnTheEffectsLayerAndSwitchesOff) {
    engine::ParticleSystem* effect = nullptr;
    AdrenalinLifter& lifter =
        AddTriggerVolume<AdrenalinLifter>("adrenalin", 20.f, 1.f, [&](AdrenalinLifter& a) {
            effect = &Effect(a.transform());
            a.applyParticles.Reset(effect);
        });
    ASSERT_NE(VFXLayer::LayerTransform(), nullptr);  // the level flow put the layer on the hero
    JumpTo(20.f);
    // Unlike money, this pickup is switched off rather than destroyed, so the reference can still
    // be read here.
    EXPECT_FALSE(lifter.gameObject().activeSelf());
    EXPECT_EQ(effect->transform().parent(), VFXLayer::LayerTransform());
    EXPECT_TRUE(effect->isPlaying());
    // Holds only because the effect was moved to the layer: a child of the inactive pickup would
    // be inactive too.
    EXPECT_TRUE(effect->gameObject().activeInHierarchy());
}

TEST_F(ModifiersAndPickups, SetupsReadFromDesignDataNameTheBadField) {
    struct Case {
        const char* json;
        bool oneOff;
        const char* error;  // empty: valid
    };
    // Optional fields may be absent, as the first obstacle row's neighbours show, but a misspelt
    // field is an error rather than being ignored. A reset time of 0 is refused as well.
    const Case cases[] = {
        {R"({"reduceBaseSpeed": 3, "reduceAdrenalinBySecond": 0.5})", false, ""},
        {R"({"reduceBaseSpeed": "fast"})", false, "zone.reduceBaseSpeed: expected a number, not a string"},
        {R"({"reduceBaseSped": 3})", false, "zone.reduceBaseSped: unknown field"},
        {R"({"reduceBaseSpeed": 4, "resetTime": 2, "reduceAdrenalin": 1})", true, ""},
        {R"({"reduceBaseSpeed": 4, "resetTime": 0})", true, "obstacle.resetTime: expected more than 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto json = nlohmann::ordered_json::parse(c.json);
        std::string error;
        bool ok = false;
        if (c.oneOff) {
            OneOffCharModifierSetup setup;
            // The last argument is the name that begins the error text, as in obstacle.resetTime.
            ok = OneOffCharModifierSetup::FromJson(json, setup, error, "obstacle");
            if (ok) {
                EXPECT_EQ(setup.reduceBaseSpeed, 4.f);
                EXPECT_EQ(setup.resetTime, 2.f);
            }
        } else {
            ConstantCharModifierSetup setup;
            ok = ConstantCharModifierSetup::FromJson(json, setup, error, "zone");
            if (ok) EXPECT_EQ(setup.reduceBaseSpeed, 3.f);
        }
        // A failed read must leave a message and a successful one must leave the string empty.
        EXPECT_EQ(ok, std::string(c.error).empty());
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
