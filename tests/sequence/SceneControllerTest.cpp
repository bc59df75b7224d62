/*
 * Drives the persistent scene and its SceneController through level switches and checks the state
 * of the screen at each stage. The fixture registers two level scenes that count their builds and
 * hands a two-level sequence to the persistent scene. The tests then step the world until a
 * condition holds or a frame limit runs out, reading the fader's alpha, the camera, the active
 * scene and the controller's events. Most start from OpenFirstLevel, so that "Alpha" is on and
 * idle before they ask for a switch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hud/LoadingPanel.h"
#include "persistence/PlayerData.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "scenes/PersistentScene.h"
#include "sequence/SceneController.h"
#include "support/AdsTestSdk.h"
#include "support/World.h"

namespace {

using engine::SceneManager;

// The persistent scene as the game builds it, over two tiny level scenes, "Alpha" and "Beta",
// that only count how often they are built. Level 1 is Alpha, level 2 Beta.
class SceneControllerTest : public ::testing::Test {
protected:
    SceneControllerTest() {
        // This static outlives a test, so it is put back here and in the destructor. The
        // first-level test needs the -1 to see when the controller sets 60.
        engine::Application::targetFrameRate = -1;
        adstest::StartSdk();
        for (const char* name : {"Alpha", "Beta"})
            SceneManager::Register(name, static_cast<int>(builds.size()) + 1, [this, name](engine::Scene) {
                // Runs on each build of the scene, so a count of 2 means it was loaded again, as a
                // restart does.
                ++builds[name];
                engine::GameObject::Create(std::string(name) + " marker");
            });
        sequence = std::make_shared<LevelSequenceSetup>();
        for (const char* name : {"Alpha", "Beta"}) {
            LevelSetup level;
            level.scene.sceneName = name;
            LocationLevelSetup location;
            location.levels = {level};
            LocationPackSetup pack;
            pack.locations = {location};
            // Each level gets a pack and a location to itself.
            sequence->packs.push_back(pack);
        }
    }
    ~SceneControllerTest() override {
        engine::Application::targetFrameRate = -1;
        // Puts the usual options back, so a test that starts the SDK with a delay does not pass it
        // on to the next one.
        engine::LocalSdk::Reset(adstest::Options());
    }

    // The controller exists as soon as this returns, without a world step. Changes to the first
    // level's scene name belong before this call.
    void Open() {
        RegisterPersistentScene(sequence);
        SceneManager::LoadScene(PersistentSceneName());
    }
    // Until the first level is on and faded in.
    void OpenFirstLevel() {
        Open();
        ASSERT_TRUE(world.StepUntil([&] { return Active() == "Alpha" && Idle(); }, 300));
    }

    // Dereferences the instance unchecked, so this and the helpers built on it may be used only
    // after Open.
    static SceneController& Controller() { return *SceneController::Instance(); }
    static float Alpha() { return Controller().faderCanvasGroup->alpha(); }
    static std::string Active() { return SceneManager::GetActiveScene().name(); }
    // No transition under way, the fade included.
    static bool Idle() { return !Controller().IsSwitching() && !Controller().IsFading(); }
    // The controller's own camera, expected to be on while no level is there to draw and off once
    // one has loaded.
    static bool CameraOn() { return Controller().camera->activeSelf(); }
    static double Now() { return engine::Time::time(); }

    test::World world;
    std::map<std::string, int> builds;
    std::shared_ptr<LevelSequenceSetup> sequence;
};

TEST_F(SceneControllerTest, TheFirstLevelWaitsForTheSdkAndIsTheStoredLevelsUnderTheLoadingPanel) {
    engine::SdkOptions late = adstest::Options();
    late.initDelaySeconds = 0.5f;
    // Replaces the start made by the fixture's constructor with one that takes half a second.
    adstest::StartSdk(late);
    Open();
    // Stored after Open and still obeyed, which shows that the level is not chosen while the
    // persistent scene is being built.
    PlayerData::Instance().level.SetValue(2);
    LoadingPanel* panel = Controller().loadingPanel.get();
    ASSERT_NE(panel, nullptr);
    int waited = 0;
    while (!OstrelWrapper::IsInitialized()) {
        world.Step();
        ASSERT_LT(++waited, 120);
        // In the frame in which the SDK becomes ready the controller may already have moved on, so
        // the waiting state is not checked for that frame.
        if (OstrelWrapper::IsInitialized()) break;
        EXPECT_TRUE(builds.empty());
        EXPECT_EQ(engine::Application::targetFrameRate, -1);
        EXPECT_EQ(Alpha(), 1.f) << "the screen stays covered while the SDK starts";
        EXPECT_TRUE(panel->gameObject().activeSelf());
        EXPECT_TRUE(CameraOn());
    }
    // Guards against an empty pass: had the SDK been ready at once, the checks in the loop would
    // hardly have run.
    EXPECT_GE(waited, 25);
    world.Step();
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
    ASSERT_TRUE(world.StepUntil([&] { return Active() == "Beta"; }, 10));
    EXPECT_EQ(builds["Beta"], 1);
    // Uses count because operator[] would add an entry for "Alpha" just by looking.
    EXPECT_EQ(builds.count("Alpha"), 0u);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(panel->CurrentFill(), 1.f);
    EXPECT_FALSE(CameraOn());
    // Covered at once, and faded in from there.
    EXPECT_GT(Alpha(), 0.9f);
    EXPECT_TRUE(world.StepUntil([&] { return Alpha() == 0.f; }, 70));
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
    EXPECT_EQ(Controller().persistentLevelName, PersistentSceneName());
}

TEST_F(SceneControllerTest, AFullFadeTakesTheFadeDurationEachWay) {
    struct Case {
        float duration;
        const char* next;
    };
    OpenFirstLevel();
    // Two different durations show that the setting is followed. The second pass returns to
    // "Alpha" because "Beta" is active by then.
    for (const Case c : {Case{1.f, "Beta"}, Case{0.5f, "Alpha"}}) {
        SCOPED_TRACE("fadeDuration " + std::to_string(c.duration));
        Controller().fadeDuration = c.duration;
        // Negative until the load event stamps the time, so the wait below can tell whether the
        // level has loaded.
        double loaded = -1;
        auto subscription = Controller().OnAfterSceneLoad.Subscribe([&] { loaded = Now(); });
        const double asked = Now();
        Controller().LoadSceneByFade(c.next);
        ASSERT_TRUE(world.StepUntil([&] { return Alpha() > 0.9999f; }, 200));
        // Time moves in whole frames, so the end of a fade can be seen up to a frame off. The
        // other half frame leaves room for rounding.
        EXPECT_NEAR(Now() - asked, c.duration, 1.5 * test::World::kFrame);
        ASSERT_TRUE(world.StepUntil([&] { return loaded >= 0 && !Controller().IsFading(); }, 200));
        EXPECT_EQ(Alpha(), 0.f);
        EXPECT_EQ(Active(), c.next);
        // The fade back is timed from the load event and not from the request, so the fade out is
        // not counted twice.
        EXPECT_NEAR(Now() - loaded, c.duration, 1.5 * test::World::kFrame);
        EXPECT_FALSE(Controller().IsSwitching());
    }
}

TEST_F(SceneControllerTest, TheSwitchHappensBehindBlackAndOnAfterSceneLoadRunsBeforeTheFadeBack) {
    OpenFirstLevel();
    std::vector<std::string> heard;
    auto before = Controller().OnBeforeSceneUnload.Subscribe([&] {
        heard.push_back("before: " + Active() + " alpha " + std::to_string(Alpha()));
        EXPECT_TRUE(CameraOn());
    });
    auto after = Controller().OnAfterSceneLoad.Subscribe([&] {
        heard.push_back("after: " + Active() + " alpha " + std::to_string(Alpha()));
        EXPECT_FALSE(SceneManager::GetSceneByName("Alpha").IsValid());
        EXPECT_FALSE(CameraOn());
        EXPECT_TRUE(Controller().IsSwitching());
    });
    Controller().LoadSceneByFade("Beta");
    ASSERT_TRUE(world.StepUntil([&] { return Active() == "Beta" && Idle(); }, 300));
    // Comparing the whole list proves the order and that each event fired just once.
    // std::to_string prints six decimals, so "1.000000" means full cover to that precision.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"before: Alpha alpha 1.000000", "after: Beta alpha 1.000000"}));
    // The persistent scene and the one level; a count of 3 would mean the old level was left
    // loaded.
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // Once clear, the fader neither takes touches nor costs a screen of blending every frame.
    EXPECT_FALSE(Controller().faderCanvasGroup->blocksRaycasts);
    EXPECT_FALSE(Controller().faderCanvasGroup->gameObject().activeInHierarchy());
}

TEST_F(SceneControllerTest, ARequestWhileATransitionRunsIsDroppedNotQueued) {
    OpenFirstLevel();
    Controller().LoadSceneByFade("Beta");
    world.Step(10);
    ASSERT_TRUE(Controller().IsFading());
    EXPECT_TRUE(Controller().faderCanvasGroup->blocksRaycasts);
    Controller().LoadSceneByFade("Alpha");  // a second restart during the fade
    // And one in the moment between the fade out and the fade back, with no level loaded.
    ASSERT_TRUE(world.StepUntil([&] { return Alpha() > 0.9999f && !Controller().IsFading(); }, 100));
    Controller().LoadSceneByFade("Alpha");
    ASSERT_TRUE(world.StepUntil([&] { return Active() == "Beta" && Idle(); }, 300));
    // Gives a wrongly queued request time to show itself. Had one been kept, "Alpha" would be
    // built a second time and its count would be 2.
    world.Step(120);
    EXPECT_EQ(Active(), "Beta");
    EXPECT_EQ(builds["Alpha"], 1);
    EXPECT_EQ(builds["Beta"], 1);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // Once it is over, the next request is taken: the same level again, as a restart asks.
    Controller().LoadSceneByFade("Beta");
    // Waits on the build count because "Beta" is already the active scene before the reload, so
    // its name alone would prove nothing.
    ASSERT_TRUE(world.StepUntil([&] { return builds["Beta"] == 2 && Idle(); }, 300));
    EXPECT_EQ(Active(), "Beta");
    EXPECT_EQ(SceneManager::sceneCount(), 2);
}

TEST_F(SceneControllerTest, ASceneThatIsNotInTheGameIsRefusedAndTheGameStaysWhereItIs) {
    OpenFirstLevel();
    Controller().LoadSceneByFade("Nowhere");
    // Long enough for a wrongly started fade or switch to show in the checks that follow.
    world.Step(90);
    EXPECT_EQ(Active(), "Alpha");
    EXPECT_EQ(Alpha(), 0.f);
    EXPECT_FALSE(Controller().IsSwitching());
    EXPECT_EQ(world.log.Count("there is no level scene 'Nowhere'"), 1);
    // The refusal did not jam the controller.
    Controller().LoadSceneByFade("Beta");
    EXPECT_TRUE(world.StepUntil([&] { return Active() == "Beta"; }, 300));
}

TEST_F(SceneControllerTest, AFirstLevelThatIsNotInTheGameLeavesTheLoadingPanelUpAndSaysSo) {
    // Changed before Open, so the very first level the controller asks for is one that was never
    // registered.
    sequence->packs[0].locations[0].levels[0].scene.sceneName = "Nowhere";
    Open();
    world.Step(120);
    EXPECT_TRUE(builds.empty());
    EXPECT_EQ(Active(), PersistentSceneName());
    EXPECT_TRUE(Controller().loadingPanel->gameObject().activeSelf());
    EXPECT_EQ(world.log.Count("there is no level scene 'Nowhere'"), 1);
}

TEST_F(SceneControllerTest, AFreezeFrameSwitchKeepsThePictureUncovered) {
    OpenFirstLevel();
    bool heard = false;
    auto after = Controller().OnAfterSceneLoad.Subscribe([&] { heard = true; });
    Controller().LoadSceneByFreezeFrame("Beta");
    // The alpha check sits inside the condition so that it runs each time the condition is tested
    // up to the load. A check after the wait would miss a brief cover.
    ASSERT_TRUE(world.StepUntil(
        [&] {
            EXPECT_EQ(Alpha(), 0.f);
            return heard;
        },
        100));
    EXPECT_EQ(Active(), "Beta");
    EXPECT_FALSE(Controller().IsSwitching());
}

}  // namespace
