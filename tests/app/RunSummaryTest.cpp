/*
 * Follows a RunSummary, added to the engine as a system, through a level that is opened, lost,
 * reloaded and won. The report names the level, lists how its attempts ended in order and closes
 * with the frame count.
 */
#include <gtest/gtest.h>

#include "app/RunSummary.h"
#include "support/TestLevelFixture.h"

namespace {

class RunSummaryTest : public scenario::TestLevelTest {
protected:
    RunSummaryTest() { world.engine.AddSystem(&summary); }
    // This body runs before the members are destroyed, so the engine lets go of summary while it
    // still exists.
    ~RunSummaryTest() override { world.engine.RemoveSystem(&summary); }

    // Declaring this overload hides the base class's Level(), which the using line brings back.
    std::string Level(const std::string& outcomes) const { return Level().sceneName + ": " + outcomes; }
    using scenario::TestLevelTest::Level;

    RunSummary summary;
};

TEST_F(RunSummaryTest, SaysHowEachAttemptOnTheLevelEnded) {
    EXPECT_EQ(summary.Report().rfind("no level; ", 0), 0u) << summary.Report();
    OpenLevel(1);
    world.Step(9);
    EXPECT_EQ(summary.Report(), Level("waiting for the first tap") + "; 10 frames (0.2 s)");
    StartRun();
    EXPECT_EQ(summary.Last(), RunSummary::Outcome::Running);

    // Off the road at the gap: lost, and the restart is a new attempt on the same level.
    const engine::Ref<GameController> first(GameController::Instance());
    JumpTo(195.f);
    ASSERT_TRUE(world.StepUntil([&] { return !first->IsLevelStarted(); }, 300));
    world.Step();
    EXPECT_EQ(summary.Last(), RunSummary::Outcome::Lost);
    first->LoadScene();
    // The old controller must be gone first, or its own hero would satisfy the wait.
    ASSERT_TRUE(world.StepUntil([&] { return !first && GameController::Player(); }, 10));
    AddStartScreen();
    world.Step();
    FindHero();
    StartRun();
    GameController::Instance()->OnLevelCompleted(false);
    world.Step();
    const std::string report = summary.Report();
    EXPECT_EQ(report.rfind(Level("lost, then won") + "; ", 0), 0u) << report;
    // The leading space makes the number match whole: " 45 frames (" is not found in "145 frames
    // (".
    EXPECT_NE(report.find(" " + std::to_string(summary.Frames()) + " frames ("), std::string::npos) << report;
}

}  // namespace
