/*
 * Checks how the boss's health and damage follow the stored level, how revives weaken its damage,
 * and which curve the remote setting selects. The values are computed on each call from the player
 * data and settings of that moment, so tests change those and ask the same object again. The last
 * test goes through CharEnemySetup, which reads the curves once they are placed in the level.
 */
#include <gtest/gtest.h>

#include "character/CharEnemySetup.h"
#include "economy/EconomyFixture.h"
#include "economy/PumpingEnemy.h"

using economytest::BossCurves;
using economytest::EconomyTest;

namespace {

class PumpingEnemyTest : public EconomyTest {
protected:
    static void SetRevives(int count) { Data().revivesCount.SetValue(count); }
};

TEST_F(PumpingEnemyTest, TheBossGrowsWithTheStoredLevel) {
    // A single curve will do: the default index of 1 lies past its end, and the last entry is used
    // then.
    PumpingEnemy& boss = PlaceBossCurves({BossCurves()});
    const float damages[] = {10, 12, 14, 16, 19, 22, 25, 29};
    for (int level = 1; level <= 8; ++level) {
        SetLevel(level);
        EXPECT_FLOAT_EQ(boss.GetDemage(), damages[level - 1]) << level;
    }
    SetLevel(1);
    EXPECT_FLOAT_EQ(boss.GetHealth(), 150.f);
    SetLevel(7);  // five level-ups of 30, one of 40
    EXPECT_FLOAT_EQ(boss.GetHealth(), 150.f + 5 * 30.f + 40.f);
}

TEST_F(PumpingEnemyTest, EachReviveOfferWeakensTheBossDownToTheFloor) {
    PumpingEnemy& boss = PlaceBossCurves({BossCurves()});
    SetLevel(5);  // damage 19
    struct Case {
        int revives;
        float factor;
    };
    // Each revive multiplies by 0.7, with a floor of 0.5: two give 0.49, which is lifted to 0.5. A
    // negative count acts as zero, and a huge one must return the floor at once.
    const Case cases[] = {{0, 1.f}, {1, 0.7f}, {2, 0.5f}, {3, 0.5f}, {-4, 1.f}, {2000000000, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revives);
        SetRevives(c.revives);
        EXPECT_FLOAT_EQ(boss.ReviveFactor(), c.factor);
        EXPECT_FLOAT_EQ(boss.GetDemage(), 19.f * c.factor);
        EXPECT_FLOAT_EQ(boss.GetHealth(), 150.f + 4 * 30.f);  // health takes no revive factor
    }
    // A floor under 0.49 lets the second offer through unrounded.
    auto deep = BossCurves();
    deep->reviveMinMultiplier = 0.3f;
    boss.enemySetup = {deep};
    SetRevives(2);
    EXPECT_FLOAT_EQ(boss.ReviveFactor(), 0.7f * 0.7f);
    // Four revives would give about 0.24, so the lowered floor of 0.3 applies.
    SetRevives(4);
    EXPECT_FLOAT_EQ(boss.ReviveFactor(), 0.3f);
}

TEST_F(PumpingEnemyTest, TheRemoteSettingChoosesTheVariantAndAWrongOneUsesTheLastOnce) {
    auto easy = BossCurves();
    easy->demageStart = 5.f;
    auto hard = BossCurves();
    hard->demageStart = 50.f;
    auto last = BossCurves();
    last->demageStart = 80.f;
    PumpingEnemy& boss = PlaceBossCurves({easy, hard, last});
    SetLevel(1);
    // The shipped default is variant 1.
    EXPECT_FLOAT_EQ(boss.GetDemage(), 50.f);
    UseRemote(R"({"enemyPumpingVariant": 0})");
    EXPECT_FLOAT_EQ(boss.GetDemage(), 5.f);

    // One past the end and one before the start; both fall back to the last curve, not the
    // nearest.
    for (int wrong : {3, -1}) {
        SCOPED_TRACE(wrong);
        // A new capture for each value, opened before the restart, so that errors are counted per
        // value.
        engine::LogCapture log;
        UseRemote(R"({"enemyPumpingVariant": )" + std::to_string(wrong) + "}");
        // The setting is looked up on each read, yet fifty reads may log just one error.
        for (int i = 0; i < 50; ++i) EXPECT_FLOAT_EQ(boss.GetDemage(), 80.f);
        const auto errors = economytest::Errors(log);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("enemyPumpingVariant"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(std::to_string(wrong)), std::string::npos) << errors[0];
    }
    // The first wrong value was reported already: its return says nothing new.
    engine::LogCapture again;
    // The value -1 came in between, so the boss has to remember each value it reported, not merely
    // the latest.
    UseRemote(R"({"enemyPumpingVariant": 3})");
    EXPECT_FLOAT_EQ(boss.GetDemage(), 80.f);
    EXPECT_TRUE(economytest::Errors(again).empty());
}

TEST_F(PumpingEnemyTest, TheBossSetupReadsTheCurvesWhenTheLevelHasThem) {
    CharEnemySetup setup;
    setup.health = 77.f;
    setup.damage = 7.f;
    setup.attackSpeed = 0.6f;
    SetLevel(5);
    SetRevives(1);
    // Without the curves the boss keeps its own values.
    EXPECT_FLOAT_EQ(setup.Health(), 77.f);
    EXPECT_FLOAT_EQ(setup.Damage(), 7.f);
    // The same setup object switches from its own values to the curves, which shows that it looks
    // them up when asked.
    PlaceBossCurves({BossCurves()});
    const CharCombatData combat = setup.CombatData();
    EXPECT_FLOAT_EQ(combat.health, 150.f + 4 * 30.f);
    // Level 5 damage of 19 after one revive, about 13.3. Attack speed has no curve and stays the
    // setup's own.
    EXPECT_FLOAT_EQ(combat.damage, 19.f * 0.7f);
    EXPECT_FLOAT_EQ(combat.attackSpeed, 0.6f);
}

}  // namespace
