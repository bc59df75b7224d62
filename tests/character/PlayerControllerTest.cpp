/*
 * Plays short runner levels with a scripted finger and checks what the hero does and what the
 * game's event hub announces. Each test builds its own RunnerLevel, schedules touches for frames
 * that have not come yet and then steps the world, so a touch does nothing until its frame is
 * reached. Damage and the revive answer, by contrast, are checked straight away with no step
 * between. HubLog gathers the hub's events, and it must be attached before the action whose events
 * it should record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "character/PlayerControllerFixture.h"
#include "common/GameEventManager.h"
#include "platform/core/Time.h"

using controltest::RunnerLevel;

namespace {

// The hub's hero events as the HUD and the level flow hear them.
class HubLog : public engine::Component {
public:
    // One entry for each death heard, true when the hero died by its own fault, so the number and
    // the cause can be compared at once.
    std::vector<bool> deaths;
    std::vector<float> healths;
    int revivesOffered = 0;
    void OnDead(bool isSelf) { deaths.push_back(isSelf); }
    void OnHealth(float health, float) { healths.push_back(health); }
    void OnReviveAvailable() { ++revivesOffered; }
};

// Call it once the level exists and before the action under test. The replayed health is thrown
// away, so a test can read healths.size() as the number of announcements since this call.
HubLog& ListenToHub() {
    HubLog& log = engine::GameObject::Create("hub log").AddComponent<HubLog>();
    GameEventManager& hub = GameEventManager::Instance();
    hub.PlayerDead.Add(&log, &HubLog::OnDead);
    hub.PlayerHealthUpdated.Add(&log, &HubLog::OnHealth);
    hub.ReviveAvailable.Add(&log, &HubLog::OnReviveAvailable);
    log.healths.clear();  // the subscription replays the last value
    return log;
}

TEST(PlayerController, TheHeroStandsUntilTheGameStartsThenRunsAtFullSpeed) {
    RunnerLevel level;
    // The drag begins well before the start signal, so any steering offset remembered from it
    // would show up as a non-zero HeroX.
    level.finger.Drag(2, RunnerLevel::At(0.5f), RunnerLevel::At(0.9f), 10);
    level.world.Step(30);
    EXPECT_FALSE(level.hero->Movement()->IsMoving());
    EXPECT_FLOAT_EQ(level.hero->Movement()->DistanceTraveled(), 0.f);
    EXPECT_FLOAT_EQ(level.HeroX(), 0.f);  // a drag before the start steers nothing

    GameEventManager::Instance().OnGamePlayStarted();
    level.world.Step(60);
    EXPECT_TRUE(level.hero->Movement()->IsMoving());
    // 20 times a frame of 1/60 s is about 0.33, so a speed from roughly 9.67 to 10.33 passes.
    EXPECT_NEAR(level.hero->Movement()->CurrentSpeed(), 10.f, 20.f * test::World::kFrame + 1e-4f);
    EXPECT_GT(level.hero->gameObject().transform().position().z, 5.f);
}

TEST(PlayerController, DraggingMovesTheHeroSidewaysWithinHalfTheLevelWidth) {
    // Only the distance dragged counts, not where the finger lands: 0.05 of the width gives 0.6
    // and 0.1 gives 1.2, so a full width is worth 12 units. Half a width would give 6 and is cut
    // to 3.
    struct Case {
        float from, to;  // screen-width fractions
        float x;         // where the hero settles, world x
    };
    // The hero follows the finger: kAxisSpeed world units per screen width, limited to ±3.
    const Case cases[] = {
        {0.5f, 0.55f, 0.6f}, {0.5f, 0.45f, -0.6f}, {0.3f, 0.4f, 1.2f},
        {0.5f, 1.f, 3.f},    {0.5f, 0.f, -3.f},    {0.5f, 0.5f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        RunnerLevel level;
        level.world.Step();
        GameEventManager::Instance().OnGamePlayStarted();
        level.world.Step(5);
        level.finger.Drag(level.Frame() + 1, RunnerLevel::At(c.from), RunnerLevel::At(c.to), 20);
        float widest = 0.f;
        // The widest position is tracked on each frame because an overshoot past the edge that
        // swings back would not show in the final position.
        for (int i = 0; i < 200; ++i) {
            level.world.Step();
            widest = std::max(widest, std::fabs(level.HeroX()));
        }
        EXPECT_NEAR(level.HeroX(), c.x, 0.02f);
        EXPECT_LE(widest, RunnerLevel::kLevelWidth * 0.5f + 1e-4f);
        EXPECT_TRUE(level.hero->Alive());
    }
}

TEST(PlayerController, ATapInTheFightStrikesAndOutsideItDoesNothing) {
    RunnerLevel level;
    Character& enemy = level.MakeCharacter(false, 30.f);
    engine::Animator& animator = *level.hero->pawn->animator;
    level.world.Step(2);

    // Touches are timed from the current frame plus one, the next frame to be stepped.
    level.finger.Tap(level.Frame() + 1, RunnerLevel::At(0.5f));
    level.world.Step(60);
    EXPECT_EQ(level.hero->Combo(), 0);  // running: the request is ignored
    EXPECT_FALSE(animator.GetCurrentStateInfo(0).IsName("Attack_01"));

    // The same tap now counts because the hero is in combat. One step is enough for the combo and
    // the animation state, while the damage has to wait for the clip.
    level.hero->StartCombat(&enemy);
    level.finger.Tap(level.Frame() + 1, RunnerLevel::At(0.5f));
    level.world.Step();
    EXPECT_EQ(level.hero->Combo(), 1);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Attack_01"));
    // The blow lands when the clip gets there.
    ASSERT_TRUE(level.world.StepUntil([&] { return enemy.Health() < 100.f; }, 120));
    // One blow takes 10 of the 100 health.
    EXPECT_FLOAT_EQ(enemy.Health(), 90.f);

    level.finger.Tap(level.Frame() + 1, RunnerLevel::At(0.7f));
    level.world.Step();
    // The second tap carries the combo on to 2 with its own clip instead of starting again at 1.
    EXPECT_EQ(level.hero->Combo(), 2);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Attack_02"));
}

TEST(PlayerController, TheWalkToTheFightSpotIgnoresDragsButTapsStillStrikeOnceTheFightBegins) {
    RunnerLevel level;
    Character& enemy = level.MakeCharacter(false, 60.f);
    HubLog& log = ListenToHub();
    level.world.Step();
    GameEventManager::Instance().OnGamePlayStarted();
    level.world.Step(5);

    int arrivals = 0;
    level.controller->SetMoveToPoint(50.f, [&] {
        ++arrivals;
        level.hero->StartCombat(&enemy);  // what the level flow does on arrival
    });
    // ListenToHub emptied the log, so this single entry comes from SetMoveToPoint.
    ASSERT_EQ(log.healths.size(), 1u);  // the current health announced again
    EXPECT_FLOAT_EQ(log.healths.back(), 100.f);
    EXPECT_EQ(level.hero->CurrentState(), ECharState::Run);
    // The move listener is dropped for the walk, which is why the drag below does not steer. The
    // attack listener stays, and the hero itself ignores the request while running.
    EXPECT_EQ(level.input->OnMoveAxis.Count(), 0u);
    EXPECT_EQ(level.input->OnAttacking.Count(), 1u);

    level.finger.Drag(level.Frame() + 1, RunnerLevel::At(0.5f), RunnerLevel::At(1.f), 20);
    level.finger.Tap(level.Frame() + 40, RunnerLevel::At(0.5f));  // on the way: not a fight yet
    // At about 10 units per second the 50 units take some 300 frames, so the tap 40 frames in
    // falls well inside the walk and 600 is a generous limit.
    ASSERT_TRUE(level.world.StepUntil([&] { return arrivals > 0; }, 600));
    EXPECT_EQ(level.hero->Combo(), 0);
    // A further second shows that the callback does not fire again and that the hero stays at 50.
    level.world.Step(60);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FLOAT_EQ(level.hero->Movement()->DistanceTraveled(), 50.f);
    EXPECT_NEAR(level.HeroX(), 0.f, 1e-4f);
    EXPECT_EQ(level.hero->CurrentState(), ECharState::Combat);

    level.finger.Tap(level.Frame() + 1, RunnerLevel::At(0.5f));
    level.world.Step(3);
    EXPECT_EQ(level.hero->Combo(), 1);
}

TEST(PlayerController, HealthDeathAndTheReviveDecisionReachTheHub) {
    struct Case {
        const char* name;
        bool revived;
        std::vector<bool> deaths;
        bool aliveAfter;
        float healthAfter;
    };
    const Case cases[] = {
        {"revived: back to full health", true, {}, true, 100.f},
        {"declined: the final death, not by its own fault", false, {false}, false, 0.f},
    };
    // Both rows take the same two hits, 100 - 30 = 70 and then 70 - 70 = 0, so the answer to the
    // offer alone decides the outcome.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunnerLevel level;
        Character& enemy = level.MakeCharacter(false, 30.f);
        HubLog& log = ListenToHub();
        level.world.Step(2);
        level.hero->StartCombat(&enemy);

        level.hero->ApplyDamage(30.f, false);
        ASSERT_FALSE(log.healths.empty());
        EXPECT_FLOAT_EQ(log.healths.back(), 70.f);

        level.hero->ApplyDamage(70.f, glm::vec3(0.f, 0.f, 30.f), false);
        // The lethal hit offers a revive and holds back the death event until OnReviveClicked
        // brings the answer.
        EXPECT_EQ(log.revivesOffered, 1);
        EXPECT_TRUE(log.deaths.empty());  // waiting for the decision is not death

        GameEventManager::Instance().OnReviveClicked(c.revived);
        EXPECT_EQ(log.deaths, c.deaths);
        EXPECT_EQ(level.hero->Alive(), c.aliveAfter);
        EXPECT_FLOAT_EQ(level.hero->Health(), c.healthAfter);
        EXPECT_FLOAT_EQ(log.healths.back(), c.healthAfter);
    }
}

TEST(PlayerController, RunningOffTheRoadIsADeathByOwnFault) {
    // The path leaves the road sideways: the ground ends under the hero.
    RunnerLevel level({{0, 0, 0}, {0, 0, 20}, {40, 0, 60}});
    HubLog& log = ListenToHub();
    level.world.Step();
    GameEventManager::Instance().OnGamePlayStarted();
    ASSERT_TRUE(level.world.StepUntil([&] { return !log.deaths.empty(); }, 600));
    EXPECT_EQ(log.deaths, std::vector<bool>{true});
    // A fall skips the revive offer and goes straight to the final death.
    EXPECT_EQ(log.revivesOffered, 0);
}

TEST(PlayerController, LetsGoOfTheFingerAndTheHubWhenDestroyed) {
    RunnerLevel level;
    level.world.Step(2);
    GameEventManager& hub = GameEventManager::Instance();
    // Other objects may listen to this event too, so the count is compared before and after rather
    // than with a fixed number.
    const std::size_t starts = hub.GamePlayStarted.Count();
    ASSERT_EQ(level.input->OnMoveAxis.Count(), 1u);
    ASSERT_EQ(level.input->OnAttacking.Count(), 1u);

    // Destroy takes effect at the end of the frame, so a step is needed before the listeners are
    // gone.
    engine::Destroy(level.hero->gameObject());
    level.world.Step();
    EXPECT_EQ(level.input->OnMoveAxis.Count(), 0u);
    EXPECT_EQ(level.input->OnAttacking.Count(), 0u);
    EXPECT_EQ(hub.GamePlayStarted.Count(), starts - 1);
    hub.OnGamePlayStarted();  // nothing left to start
}

}  // namespace
