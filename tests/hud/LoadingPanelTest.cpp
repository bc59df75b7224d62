/*
 * Checks the two phases of a loading bar. Until a load is handed over, the bar creeps up at a
 * fixed speed and waits at 0.7; StarSecondLoading then ends that phase, sets the bar to 0.7 and
 * maps the load's progress onto the rest. When the load is done the bar is full and the panel
 * hides itself.
 */
#include <gtest/gtest.h>

#include "hud/LoadingPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"
#include "support/World.h"

namespace {

class LoadingPanelTest : public ::testing::Test {
protected:
    LoadingPanelTest() {
        engine::GameObject& go = engine::GameObject::Create("LoadingPanel");
        panel = &go.AddComponent<LoadingPanel>();
        bar = &engine::GameObject::Create("Bar").AddComponent<engine::Image>();
        bar->SetType(engine::ImageType::Filled);
        panel->fillImage.Reset(bar);
        engine::SceneManager::Register("Level", 1,
                                       [](engine::Scene) { engine::GameObject::Create("Level"); });
    }

    test::World world;
    LoadingPanel* panel = nullptr;
    engine::Image* bar = nullptr;
};

TEST_F(LoadingPanelTest, WhileWaitingTheBarFillsAtItsSpeedAndStopsAtMaxLoading) {
    world.Step(61);  // the first frame starts it, then a second of frames
    EXPECT_NEAR(bar->fillAmount(), 0.15f, 0.01f);
    // 0.7 at 0.15 a second is a little over 4.6 s.
    world.Step(60 * 4 + 20);
    // The 61 and 260 frames so far make about 5.3 seconds, more than the time needed, so the bar
    // is already at its limit.
    EXPECT_NEAR(bar->fillAmount(), 0.7f, 0.01f);
    world.Step(600);
    EXPECT_EQ(bar->fillAmount(), 0.7f);
    EXPECT_TRUE(panel->gameObject().activeSelf());
}

TEST_F(LoadingPanelTest, TheLoadMakesTheBarJumpToMaxLoadingFollowItsProgressAndHideWhenDone) {
    world.Step(30);
    ASSERT_LT(bar->fillAmount(), 0.2f);
    const engine::AsyncOperation load =
        engine::SceneManager::LoadSceneAsync("Level", engine::LoadSceneMode::Additive);
    panel->StarSecondLoading(load);
    EXPECT_EQ(bar->fillAmount(), 0.7f) << "at once, whatever the first phase had reached";
    float before = bar->fillAmount();
    while (!load.isDone()) {
        world.Step();
        // In the finishing frame the panel is already full and hidden, so the checks below would
        // fail; that frame is examined after the loop.
        if (load.isDone()) break;
        EXPECT_GE(bar->fillAmount(), before);
        // A progress of 0.5 gives 0.7 + 0.15 = 0.85.
        EXPECT_NEAR(bar->fillAmount(), 0.7f + 0.3f * load.progress(), 1e-5f);
        EXPECT_TRUE(panel->gameObject().activeSelf());
        before = bar->fillAmount();
    }
    // The frame in which the load is reported done.
    EXPECT_EQ(bar->fillAmount(), 1.f);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    // The waiting phase was stopped and does not pull the bar back.
    EXPECT_EQ(panel->CurrentFill(), 1.f);
}

TEST_F(LoadingPanelTest, ALoadHandedOverBeforeThePanelsFirstFrameIsFollowedFromTheStart) {
    const engine::AsyncOperation load =
        engine::SceneManager::LoadSceneAsync("Level", engine::LoadSceneMode::Additive);
    // No frame has run yet, so the waiting phase has not started; it must not start on the first
    // step and pull the bar below 0.7.
    panel->StarSecondLoading(load);
    world.Step();
    EXPECT_GE(bar->fillAmount(), 0.7f);
    EXPECT_TRUE(world.StepUntil([&] { return !panel->gameObject().activeSelf(); }, 10));
    EXPECT_EQ(bar->fillAmount(), 1.f);
}

}  // namespace
