/*
 * Checks a character's combat rules on a hero and a boss spawned over a box road: damage scaled by
 * adrenaline, health loss, revive and final death, attack clip timing, animator states and the
 * ragdoll launch. A test chooses its numbers in a setup, spawns from it, and then drives the
 * character through its public calls. Where events matter, a recorder must be watching before the
 * first blow, because its lists are compared as whole histories. A revive is answered through the
 * global event hub rather than on the character. Blows landed by an animation clip need frames to
 * pass before their damage shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "character/AnimNotify.h"
#include "character/CharEnemySetup.h"
#include "platform/physics/Rigidbody.h"
#include "support/CharacterWorld.h"

using namespace engine;
using chartest::CharacterTest;

namespace {

// Tests with one character spawn it directly and, if they need the Combat state, make it its own
// opponent. Fight is for tests where the spacing of blows or a real target counts.
class CombatTest : public CharacterTest {
protected:
    CombatTest() { AddRoad("road", 0.f, -3.f, 3.f, -10.f, 210.f); }

    // Only these four values are set here; the others stay as HeroSetup supplies them.
    std::shared_ptr<CharPlayerSetup> Setup(float health, float damage, float attackSpeed, float multiplier) {
        auto setup = HeroSetup();
        setup->health = health;
        setup->damage = damage;
        setup->attackSpeed = attackSpeed;
        setup->adrenalinMultiplier = multiplier;
        return setup;
    }

    // A hero and a boss facing each other in combat, the hero at distance 10 and the boss at 14.
    void Fight(std::shared_ptr<CharSetup> heroSetup, std::shared_ptr<CharSetup> bossSetup) {
        // Writes into the caller's setups, so the two arguments must be different objects: with a
        // shared one, 14 would overwrite 10 before either fighter is spawned.
        heroSetup->startPosition = 10.f;
        bossSetup->startPosition = 14.f;
        hero = &SpawnHero(heroSetup);
        boss = &Spawn(chartest::Content().BossPrefab(), bossSetup);
        Step();
        hero->StartCombat(boss);
        boss->StartCombat(hero);
    }

    // Gives the boss a setup object of its own. The assignment goes through the base type, so only
    // the CharSetup fields are copied and those added by CharEnemySetup keep their defaults.
    static std::shared_ptr<CharEnemySetup> EnemyCopy(const CharSetup& values) {
        auto setup = std::make_shared<CharEnemySetup>();
        static_cast<CharSetup&>(*setup) = values;
        return setup;
    }

    // The animator parameter is a playback rate. The setup field of the same name is a spacing in
    // seconds, so a larger value there means slower blows.
    static float AttackRate(Character& c) { return c.pawn->animator->GetFloat("attackSpeed"); }

    // Both are filled by Fight and dangle once a test destroys the objects, until Fight is called
    // again.
    Character* hero = nullptr;
    Character* boss = nullptr;
};

TEST_F(CombatTest, EffectiveDamageGrowsWithAdrenalineAndNeverDropsBelowTheBase) {
    struct Case {
        float multiplier, adrenalin, expected;
    };
    // The rows fit base * (1 + (multiplier - 1) * adrenalin), with adrenalin held to 0..1 and the
    // result never under the base. For 2 and 0.5 that is 10 * 1.5 = 15; for 0.5 and 1 it would be
    // 5, so the base of 10 stands.
    const Case cases[] = {
        {2.f, 0.5f, 15.f}, {2.f, 0.f, 10.f},  {2.f, 1.f, 20.f},
        {3.f, 1.f, 30.f},  {0.5f, 1.f, 10.f},  // a multiplier below 1 never lowers the damage
        {3.f, 4.f, 30.f},                      // adrenaline is clamped to 1
        {3.f, -1.f, 10.f},                     // and to 0
    };
    Character& c = SpawnHero(Setup(100.f, 10.f, 0.25f, 1.f));
    auto& rec = chartest::NewRecorder();
    std::vector<float> announced;
    GameEventManager::Instance().PlayerAdrenalinUpdated.Add(&rec, [&](float a) { announced.push_back(a); });
    // Starts from an empty list, so that the first row's check can't be met by a value announced
    // before it.
    announced.clear();
    for (const Case& k : cases) {
        // One character serves every row: it gets the new setup, is initiated again with it, and
        // only then receives its adrenaline.
        c.characterSetup = Setup(100.f, 10.f, 0.25f, k.multiplier);
        c.Initiate(ESkin::Hero, nullptr, nullptr);
        c.SetAdrenalin(k.adrenalin);
        EXPECT_FLOAT_EQ(c.Damage(), k.expected)
            << "multiplier " << k.multiplier << " adrenalin " << k.adrenalin;
        EXPECT_FLOAT_EQ(c.BaseDmage(), 10.f);
        ASSERT_FALSE(announced.empty());
        // Listeners hear the clamped value, not the one passed in: 4 is announced as 1 and -1 as
        // 0.
        EXPECT_FLOAT_EQ(announced.back(), std::fmin(std::fmax(k.adrenalin, 0.f), 1.f));
    }
}

TEST_F(CombatTest, AHitKillsAtExactlyTheRemainingHealthAndAnOverkillStopsAtZero) {
    struct Case {
        float damage;
        bool positional;
        float health;
        bool alive;
    };
    // Each row starts from 30 health. A blow of exactly 30 already kills, and one of 45 leaves 0
    // rather than -15.
    const Case cases[] = {
        {10.f, false, 20.f, true}, {30.f, false, 0.f, false}, {45.f, false, 0.f, false},
        {10.f, true, 20.f, true},  {30.f, true, 0.f, false},  {45.f, true, 0.f, false},
    };
    for (const Case& k : cases) {
        Character& c = SpawnHero(Setup(30.f, 10.f, 0.25f, 1.f));
        // With a revive in hand the fatal rows would stop at the revive offer, with no death event
        // and no ragdoll.
        c.hasRevive = false;
        auto& rec = chartest::NewRecorder();
        rec.Watch(c);
        if (k.positional)
            c.ApplyDamage(k.damage, c.transform().position() + glm::vec3(0, 0, -1), false);
        else
            c.ApplyDamage(k.damage, false);
        const std::string label = std::to_string(k.damage) + (k.positional ? " positional" : "");
        EXPECT_FLOAT_EQ(c.Health(), k.health) << label;
        EXPECT_EQ(c.Alive(), k.alive) << label;
        ASSERT_EQ(rec.health.size(), 1u) << label;
        EXPECT_EQ(rec.health[0], std::make_pair(k.health, 30.f)) << label;
        // Only the overload that takes a position reports the amount of damage; both report the
        // new health.
        EXPECT_EQ(rec.damaged, k.positional ? std::vector<float>{k.damage} : std::vector<float>{}) << label;
        // The recorded flag tells whether the death was self-inflicted, so a death by a blow
        // records false.
        EXPECT_EQ(rec.died, k.alive ? std::vector<bool>{} : std::vector<bool>{false}) << label;
        EXPECT_EQ(c.pawn->IsRagdollEnabled(), !k.alive) << label;
        // A dead character takes no more damage and says nothing.
        c.ApplyDamage(5.f, false);
        // A survivor of the first blow reports a second health change here, from 20 to 15.
        EXPECT_EQ(rec.health.size(), k.alive ? 2u : 1u) << label;
    }
}

TEST_F(CombatTest, TheFirstCombatDeathWaitsForARevive_TheSecondIsFinal) {
    Character& c = SpawnHero(Setup(30.f, 10.f, 0.25f, 1.f));
    auto& rec = chartest::NewRecorder();
    rec.Watch(c);
    // Being its own opponent is enough to put the character in Combat, the state expected again
    // after the revive.
    c.StartCombat(&c);
    c.ApplyDamage(50.f, false);
    EXPECT_FALSE(c.Alive());
    EXPECT_EQ(c.CurrentState(), ECharState::Revive);
    EXPECT_EQ(c.pawn->animator->GetInteger("state"), 3);
    EXPECT_EQ(rec.reviveAvailable, 1);
    // While the offer is open the character counts as not alive, yet no death is announced and the
    // ragdoll stays off. Code that waits for the death event therefore hears nothing until the
    // death is final.
    EXPECT_TRUE(rec.died.empty());
    EXPECT_FALSE(c.pawn->IsRagdollEnabled());
    // The revive is spent when it is offered, not when the player accepts it.
    EXPECT_FALSE(c.hasRevive);

    GameEventManager::Instance().OnReviveClicked(true);
    EXPECT_TRUE(c.Alive());
    EXPECT_EQ(c.CurrentState(), ECharState::Combat);
    EXPECT_EQ(rec.revived, std::vector<bool>{true});
    c.SetHealth(c.MaxHealth());  // what the hero's controller does on a revive
    // The same blow as before, but with the revive spent it leads straight to the death event and
    // the ragdoll, and the count of offers stays at 1.
    c.ApplyDamage(50.f, false);
    EXPECT_EQ(rec.died, std::vector<bool>{false});
    EXPECT_EQ(rec.reviveAvailable, 1);
    EXPECT_TRUE(c.pawn->IsRagdollEnabled());
}

TEST_F(CombatTest, ADeclinedReviveEndsInAFinalDeathThatIsNotSelfInflicted) {
    Character& c = SpawnHero(Setup(30.f, 10.f, 0.25f, 1.f));
    auto& rec = chartest::NewRecorder();
    rec.Watch(c);
    c.ApplyDamage(30.f, false);
    GameEventManager::Instance().OnReviveClicked(false);
    EXPECT_EQ(rec.revived, std::vector<bool>{false});
    EXPECT_TRUE(c.Alive());  // until its controller finishes it off
    // The character is alive again but its revive is gone, so this call ends in a final death
    // without a second offer. The false argument comes back in the death event.
    c.Kill(glm::vec3(0.f), false);
    EXPECT_EQ(rec.died, std::vector<bool>{false});
    EXPECT_EQ(rec.reviveAvailable, 1);
}

TEST_F(CombatTest, FatalDamageKillsAsSelfWithoutReviveAndReportsHealthTwiceWhileAlive) {
    Character& c = SpawnHero(Setup(30.f, 10.f, 0.25f, 1.f));
    ASSERT_TRUE(c.hasRevive);
    auto& rec = chartest::NewRecorder();
    rec.Watch(c);
    c.ApplyFatalDamage();
    // One call reports zero health twice, so a listener must cope with the repeated value.
    EXPECT_EQ(rec.health, (std::vector<std::pair<float, float>>{{0.f, 30.f}, {0.f, 30.f}}));
    EXPECT_EQ(rec.died, std::vector<bool>{true});
    EXPECT_EQ(rec.reviveAvailable, 0);
    // The revive was neither offered nor used up, unlike in a death by ApplyDamage.
    EXPECT_TRUE(c.hasRevive);
    // On a dead character the call still reports health once, which makes three reports, but
    // announces no second death.
    c.ApplyFatalDamage();
    EXPECT_EQ(rec.health.size(), 3u);
    EXPECT_EQ(rec.died.size(), 1u);
}

TEST_F(CombatTest, AttackClipRatesFollowTheSpacingOfTheBlows) {
    struct Case {
        float attackSpeed, gap, rate;
    };
    // The rows fit 1 / max(gap, attackSpeed), raised to 1 where it is less. A gap of 0.125 with
    // attackSpeed 0.25 gives 1 / 0.25 = 4; an attackSpeed of 2 gives 0.5, which becomes 1.
    const Case cases[] = {
        {0.25f, 2.f, 1.f},  // after a pause of a second or more: the natural rate
        {0.25f, 1.f, 1.f},
        {0.25f, 0.5f, 2.f},    // between attackSpeed and 1 s apart: one over the spacing
        {0.25f, 0.125f, 4.f},  // closer than attackSpeed: capped at 1 / attackSpeed
        {0.5f, 0.25f, 2.f},
        {2.f, 0.25f, 1.f},  // an attackSpeed over a second still plays at the natural rate
    };
    for (const Case& k : cases) {
        auto setup = Setup(100.f, 10.f, k.attackSpeed, 1.f);
        Fight(setup, EnemyCopy(*setup));
        // The first blow only sets the moment from which the gap is measured. The single frame
        // after it lasts the whole gap, and the second blow sets the rate under test.
        hero->Attack();
        Step(1, k.gap);
        hero->Attack();
        EXPECT_FLOAT_EQ(AttackRate(*hero), k.rate) << k.attackSpeed << " / " << k.gap;
        hero->EndAttack();
        EXPECT_FLOAT_EQ(AttackRate(*hero), 1.f);
        // Each row spawns a new pair at the same two places, so the old pair has to be gone at
        // once.
        DestroyImmediate(hero->gameObject());
        DestroyImmediate(boss->gameObject());
    }
}

TEST_F(CombatTest, TheComboCyclesThroughTheFourBlowsAndAttacksOutsideCombatChangeNothing) {
    Character& c = SpawnHero(Setup(100.f, 10.f, 0.25f, 1.f));
    Step();
    const float rateBefore = AttackRate(c);
    c.Attack();  // running: ignored
    EXPECT_EQ(c.Combo(), 0);
    EXPECT_FLOAT_EQ(AttackRate(c), rateBefore);
    EXPECT_FALSE(c.pawn->animator->GetCurrentStateInfo(0).IsName("Attack_01"));

    c.StartCombat(&c);
    const char* expected[] = {"Attack_01", "Attack_02", "Attack_03", "Attack_04", "Attack_01", "Attack_02"};
    for (const char* state : expected) {
        c.Attack();
        // Checked before any frame runs: Attack itself puts the animator in the new state.
        EXPECT_TRUE(c.pawn->animator->GetCurrentStateInfo(0).IsName(state)) << state;
        Step(1, 0.5f);
    }
    // Six blows in a cycle of four leave the index at 6 - 4 = 2, the one the next blow would use.
    EXPECT_EQ(c.Combo(), 2);
}

TEST_F(CombatTest, ABlowLandsThroughTheClipEventWithTheDamageOfThatMoment) {
    // With base 10, multiplier 3 and adrenaline 0.5 the blow is worth 10 * (1 + 2 * 0.5) = 20. It
    // would be 10 if the damage were fixed when the swing began.
    auto heroSetup = Setup(100.f, 10.f, 0.25f, 3.f);
    Fight(heroSetup, EnemyCopy(*Setup(100.f, 10.f, 0.5f, 1.f)));
    auto& rec = chartest::NewRecorder();
    rec.Watch(*boss);
    std::vector<int> blows;
    hero->animNotify->MadeDamage.Add(&rec, [&](int limb) { blows.push_back(limb); });
    hero->Attack();
    hero->SetAdrenalin(0.5f);  // gathered after the swing began, before it lands
    ASSERT_TRUE(StepUntil([&] { return !rec.damaged.empty(); }, 120));
    EXPECT_EQ(blows, std::vector<int>{0});  // the first blow is the left hand's
    EXPECT_EQ(rec.damaged, std::vector<float>{20.f});
    EXPECT_FLOAT_EQ(boss->Health(), 80.f);
    // The attack clip ends and puts the rate back.
    hero->pawn->animator->SetFloat("attackSpeed", 3.f);
    // The rate was set to 3 by hand because it could already be 1 after a first blow. Only the end
    // of the clip can now bring it back.
    EXPECT_TRUE(StepUntil([&] { return AttackRate(*hero) == 1.f; }, 120));
}

TEST_F(CombatTest, StatesDriveTheAnimatorAndTheMovement) {
    struct Case {
        ECharState state;
        int animState, moveState;
        bool flying, moving;
    };
    // Run, GiantRun and Fly write moveState; the other three leave the 2 set by the Fly state
    // before them. Those three also stop the movement.
    const Case cases[] = {
        {ECharState::Run, 0, 0, false, true},     {ECharState::GiantRun, 0, 1, false, true},
        {ECharState::Fly, 0, 2, true, true},      {ECharState::Combat, 1, 2, false, false},
        {ECharState::Result, 2, 2, false, false}, {ECharState::Revive, 3, 2, false, false},
    };
    for (const Case& k : cases) {
        Character& c = SpawnHero();
        c.StartMoving();
        c.SetState(ECharState::Fly);  // moveState 2 and flying, to see what the state keeps
        // Cleared so that the Fly row must raise it again, which shows that setting the state the
        // character is already in still applies it.
        c.Movement()->IsFlying = false;
        c.SetState(k.state);
        Animator& animator = *c.pawn->animator;
        const int label = static_cast<int>(k.state);
        EXPECT_EQ(c.CurrentState(), k.state) << label;
        EXPECT_EQ(animator.GetInteger("state"), k.animState) << label;
        EXPECT_EQ(animator.GetInteger("moveState"), k.moveState) << label;
        EXPECT_EQ(c.Movement()->IsFlying, k.flying) << label;
        EXPECT_EQ(c.Movement()->IsMoving(), k.moving) << label;
        EXPECT_EQ(animator.applyRootMotion, k.state == ECharState::Result) << label;
        DestroyImmediate(c.gameObject());
    }
}

TEST_F(CombatTest, AKillingBlowThrowsEveryRagdollBodyAwayFromTheBlow) {
    Character& c = SpawnHero(Setup(10.f, 10.f, 0.25f, 1.f));
    c.hasRevive = false;
    c.deathDamageVelocity = 3.f;
    c.deathUpVelocity = 2.f;
    // The blow comes from 4 units along -x, so the push is 3 along +x, with 2 added upwards. The
    // distance doesn't enter the expected velocity.
    const glm::vec3 from = c.transform().position() + glm::vec3(-4.f, 0.f, 0.f);
    const glm::vec3 expected(3.f, 2.f, 0.f);  // away from the blow, then up
    const auto& bodies = c.pawn->RagdollBodies();
    // Keeps the loops below from passing on an empty list, and gives the random shares enough
    // draws to differ.
    ASSERT_GE(bodies.size(), 10u);
    for (const auto& body : bodies) {
        EXPECT_TRUE(body->isKinematic());
        EXPECT_FALSE(body->detectCollisions());
    }
    c.ApplyDamage(10.f, from, false);
    EXPECT_FALSE(c.pawn->animator->enabled());
    std::vector<float> factors;
    for (const auto& body : bodies) {
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(body->detectCollisions());
        const glm::vec3 v = body->velocity();
        // The share of the full launch speed, sqrt(13) or about 3.6, that this body received. It
        // lies between 0.1 and 1, while the direction is the same for each body.
        const float factor = glm::length(v) / glm::length(expected);
        EXPECT_GE(factor, 0.1f - 1e-5f);
        EXPECT_LE(factor, 1.f + 1e-5f);
        EXPECT_NEAR(glm::dot(glm::normalize(v), glm::normalize(expected)), 1.f, 1e-5f);
        factors.push_back(factor);
    }
    // Each body draws its own share.
    EXPECT_NE(*std::min_element(factors.begin(), factors.end()),
              *std::max_element(factors.begin(), factors.end()));
    float mass = 0.f;
    for (const auto& body : bodies) mass += body->mass();
    EXPECT_FLOAT_EQ(c.pawn->Mass(), mass);
}

}  // namespace
