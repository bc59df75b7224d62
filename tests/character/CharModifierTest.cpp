#include <gtest/gtest.h>

#include "character/CharModifier.h"
#include "character/CharMovement.h"
#include "platform/core/ActivityFocus.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "support/CharacterWorld.h"
#include "visuals/VFXLayer.h"

using namespace engine;
using chartest::CharacterTest;

namespace {

// Steps its slowdown back by one unit a frame and leaves the list when it is used up, as an
// obstacle's fading slowdown does.
class Fading : public CharModifier {
public:
    Character* hero = nullptr;
    void ProcessModifier() override {
        SetSpeed(Speed() + 1.f);
        if (Speed() >= 0.f) {
            SetSpeed(0.f);
            RemoveModifier(*hero);
        }
    }
};

class ModifierTest : public CharacterTest {
protected:
    ModifierTest() { AddRoad("road", 0.f, -3.f, 3.f, -10.f, 100.f); }

    template <class M = CharModifier>
    M& Modifier(float speed) {
        M& m = GameObject::Create("modifier").AddComponent<M>();
        m.SetSpeed(speed);
        return m;
    }
};

TEST_F(ModifierTest, AfterEachFrameTheMovementGetsTheSumOfTheListedSpeeds) {
    Character& hero = SpawnHero();
    CharMovement& movement = *hero.Movement();
    movement.SpeedModifier = 42.f;
    Step();
    EXPECT_EQ(movement.SpeedModifier, 42.f);  // no list yet: nothing is written

    CharModifier& zone = Modifier(-2.f);
    CharModifier& other = Modifier(-3.f);
    hero.AddModifier(&zone);
    hero.AddModifier(&other);
    hero.AddModifier(&zone);  // two overlapping copies count twice
    Step();
    EXPECT_EQ(movement.SpeedModifier, -7.f);
    hero.RemoveModifier(&zone);
    Step();
    EXPECT_EQ(movement.SpeedModifier, -5.f);
    DestroyImmediate(other.gameObject());
    Step();
    EXPECT_EQ(movement.SpeedModifier, -2.f);
    hero.RemoveModifier(&zone);
    hero.RemoveModifier(&zone);  // not listed any more: nothing happens
    Step();
    EXPECT_EQ(movement.SpeedModifier, 0.f);  // the list exists and is empty
}

// Far from the focus a fighter with nothing to do rests; one given a modifier there works it off
// from the next frame on, exactly as it would near.
TEST_F(ModifierTest, AFarFighterGivenAModifierWorksItOffFromTheNextFrame) {
    Character& hero = SpawnHero();
    ActivityFocus& focus = Engine::Current().State<ActivityFocus>();
    focus.SetSleepRadius(10.f);
    focus.SetPosition(hero.transform().position() + glm::vec3(0.f, 0.f, 500.f));
    Step(2);
    ASSERT_TRUE(hero.resting());

    Fading& obstacle = Modifier<Fading>(-2.f);
    obstacle.hero = &hero;
    hero.AddModifier(&obstacle);
    CharMovement& movement = *hero.Movement();
    for (const float expected : {-2.f, -1.f, 0.f}) {
        Step();
        EXPECT_FALSE(hero.resting());
        EXPECT_EQ(movement.SpeedModifier, expected);
    }
}

TEST_F(ModifierTest, AModifierIsReadBeforeItIsProcessedAndMayLeaveWhileProcessed) {
    Character& hero = SpawnHero();
    Fading& obstacle = Modifier<Fading>(-3.f);
    obstacle.hero = &hero;
    CharModifier& zone = Modifier(-1.f);
    hero.AddModifier(&obstacle);
    hero.AddModifier(&zone);
    std::vector<float> sums;
    for (int i = 0; i < 5; ++i) {
        Step();
        sums.push_back(hero.Movement()->SpeedModifier);
    }
    // -3, -2, -1 from the obstacle (it leaves after the third), -1 from the zone throughout.
    EXPECT_EQ(sums, (std::vector<float>{-4.f, -3.f, -2.f, -1.f, -1.f}));
}

TEST_F(ModifierTest, ApplyingMakesTheHeroFlinchAndPlaysTheParticlesOnTheEffectsLayer) {
    Character& hero = SpawnHero();
    auto& layer = GameObject::Create("VFXLayer").AddComponent<VFXLayer>();
    layer.Initiate(&hero.transform());
    GameObject& go = GameObject::Create("obstacle");
    GameObject& effect = GameObject::Create("particles");
    effect.transform().SetParent(&go.transform(), false);
    auto& particles = effect.AddComponent<ParticleSystem>();
    {
        BuildScope scope;  // fields set before the modifier is created, as a level builder does
        auto& m = go.AddComponent<CharModifier>();
        m.applyParticles.Reset(&particles);
        m.isMakeCharacterHit = true;
        m.SetSpeed(-4.f);
    }
    auto& modifier = *go.GetComponent<CharModifier>();
    Step();
    modifier.ApplyModifier(hero);
    EXPECT_TRUE(hero.pawn->animator->GetCurrentStateInfo(1).IsName("Hit"));
    EXPECT_TRUE(particles.isPlaying());
    EXPECT_EQ(particles.transform().parent(), VFXLayer::LayerTransform());
    Step();
    EXPECT_EQ(hero.Movement()->SpeedModifier, -4.f);
    modifier.RemoveModifier(hero);
    Step();
    EXPECT_EQ(hero.Movement()->SpeedModifier, 0.f);
}

}  // namespace
