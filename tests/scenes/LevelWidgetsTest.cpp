/*
 * Runs the in-level widgets built from the shipped layout and checks their texts and the restart
 * button. WidgetWorld only builds the layout: its tests write to PlayerData and read the text
 * nodes back. RestartWorld adds the persistent scene and a sequence of two levels, so that a click
 * can lead through SceneController to a scene being built again. PlayerData, SceneManager and the
 * SDK are reached through static access, not through the fixtures.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "panels/LevelCounter.h"
#include "panels/LevelCurrency.h"
#include "panels/LevelRestartButton.h"
#include "persistence/PlayerData.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "scenes/LevelWidgets.h"
#include "scenes/PersistentScene.h"
#include "scenes/UiBuilder.h"
#include "sequence/SceneController.h"
#include "support/AdsTestSdk.h"
#include "support/World.h"

using engine::GameObject;
using engine::SceneManager;

namespace {

struct WidgetWorld : ::testing::Test {
    test::World world;
    engine::UILayout* layout = nullptr;

    void SetUp() override {
        adstest::StartSdk();
        GameObject& canvas = UiBuilder::ScreenCanvas("hud", 0);
        std::string error;
        layout = LevelWidgets::Build(STORMSTRIDE_SOURCE_CONTENT, canvas.transform(), error);
        ASSERT_NE(layout, nullptr) << error;
    }
    std::string TextOf(const char* node) { return layout->Get<engine::Text>(node)->text(); }
};

// A level text and the component that fills it, made by hand for the settings the layout leaves.
template <class W>
W& Widget(engine::Text*& text) {
    GameObject& go = GameObject::Create("widget");
    // Stays inactive until the caller has set the multiplier and the flags, because switching it
    // on is what first writes the text; the money test reads it straight after SetActive(true).
    go.SetActive(false);
    text = &go.AddComponent<engine::Text>();
    W& widget = go.AddComponent<W>();
    widget.currencyAmount.Reset(text);
    return widget;
}

}  // namespace

// The label takes the stored level on its first frame and does not follow later changes.
// SetLevelText adds Offset to the number it is given, so 7 with an Offset of 2 reads 9.
TEST_F(WidgetWorld, TheLevelLabelShowsTheStoredLevelOnce) {
    PlayerData::Instance().level.SetValue(7);
    world.Step();
    EXPECT_EQ(TextOf("levelText"), "等级 7");
    PlayerData::Instance().level.SetValue(8);
    world.Step();
    EXPECT_EQ(TextOf("levelText"), "等级 7");
    auto& counter = *layout->Get<LevelCounter>("levelText");
    counter.Offset = 2;
    counter.SetLevelText(7);
    EXPECT_EQ(TextOf("levelText"), "等级 9");
}

TEST_F(WidgetWorld, TheEarnedMoneyIsMultipliedAndCanKeepTheValueItWasEnabledWith) {
    PlayerData& data = PlayerData::Instance();
    data.moneyAmountReceived.SetValue(50);
    GameObject* earned = layout->Find("earnedText");
    ASSERT_NE(earned, nullptr);
    earned->SetActive(true);
    EXPECT_EQ(TextOf("earnedText"), "+50");
    data.moneyAmountReceived.SetValue(60);
    EXPECT_EQ(TextOf("earnedText"), "+60") << "it follows the value";
    // Shown again: still one subscription, so one update each change.
    earned->SetActive(false);
    earned->SetActive(true);
    data.moneyAmountReceived.SetValue(61);
    EXPECT_EQ(TextOf("earnedText"), "+61");

    engine::Text* tripledText = nullptr;
    LevelCurrency& tripled = Widget<LevelCurrency>(tripledText);
    // Enabling at 50 gives 50 * 3 = +150, and the change to 70 at the end gives 70 * 3 = +210:
    // this widget still follows the value while the fixed one stays at 50.
    tripled.multiplier = 3;
    tripled.isShowAddSymbol = true;
    data.moneyAmountReceived.SetValue(50);
    tripled.gameObject().SetActive(true);
    EXPECT_EQ(tripledText->text(), "+150");

    engine::Text* fixedText = nullptr;
    LevelCurrency& fixed = Widget<LevelCurrency>(fixedText);
    fixed.isOnlyOnEnableUpdated = true;
    fixed.gameObject().SetActive(true);
    EXPECT_EQ(fixedText->text(), "50");
    data.moneyAmountReceived.SetValue(70);
    EXPECT_EQ(fixedText->text(), "50");
    EXPECT_EQ(tripledText->text(), "+210");
}

namespace {

// The persistent scene with its scene controller over two tiny levels, Alpha (level 1) and Beta.
struct RestartWorld : ::testing::Test {
    test::World world;
    std::map<std::string, int> builds;

    void SetUp() override {
        engine::Application::targetFrameRate = -1;
        adstest::StartSdk();
        for (const char* name : {"Alpha", "Beta"})
            SceneManager::Register(name, static_cast<int>(builds.size()) + 1, [this, name](engine::Scene) {
                // Counts how often a scene is built, which is how the test sees a replay. The
                // callback holds the fixture's this pointer, so it must not run after the fixture
                // is gone.
                ++builds[name];
                GameObject::Create(std::string(name) + " marker");
            });
        auto sequence = std::make_shared<LevelSequenceSetup>();
        for (const char* name : {"Alpha", "Beta"}) {
            // Each level gets a pack and a location of its own, so moving from level 1 to level 2
            // also crosses into the next pack.
            LevelSetup level;
            level.scene.sceneName = name;
            LocationLevelSetup location;
            location.levels = {level};
            LocationPackSetup pack;
            pack.locations = {location};
            sequence->packs.push_back(pack);
        }
        RegisterPersistentScene(sequence);
        SceneManager::LoadScene(PersistentSceneName());
        PlayerData::Instance().level.SetValue(1);
        // Waits for the first switch and its fade to finish, so that a test's click meets an idle
        // controller. The && chain stops at the scene name, so scenes is not dereferenced before
        // Alpha is active.
        ASSERT_TRUE(world.StepUntil(
            [] {
                const SceneController* scenes = SceneController::Instance();
                return SceneManager::GetActiveScene().name() == "Alpha" && !scenes->IsSwitching() &&
                       !scenes->IsFading();
            },
            300));
    }
    // targetFrameRate is static, so a value left behind would carry over into later tests.
    void TearDown() override { engine::Application::targetFrameRate = -1; }
};

}  // namespace

TEST_F(RestartWorld, TheRestartButtonReportsTheFailureAndPlaysTheSameLevelOnce) {
    GameObject& canvas = UiBuilder::ScreenCanvas("hud", 0);
    std::string error;
    engine::UILayout* layout = LevelWidgets::Build(STORMSTRIDE_SOURCE_CONTENT, canvas.transform(), error);
    ASSERT_NE(layout, nullptr) << error;
    auto* button = layout->Get<engine::Button>("restartButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->Click());
    EXPECT_TRUE(button->Click()) << "pressed again during the fade";
    // SetUp already built Alpha once, so one replay makes 2. The 30 frames stepped afterwards give
    // the second click time to cause a third build if it were not ignored.
    ASSERT_TRUE(world.StepUntil(
        [&] { return builds["Alpha"] == 2 && !SceneController::Instance()->IsSwitching(); }, 300));
    world.Step(30);
    EXPECT_EQ(builds["Alpha"], 2) << "the level is played again once";
    EXPECT_EQ(builds.count("Beta"), 0u);
    EXPECT_EQ(PlayerData::Instance().level.Value(), 1) << "the stored level stays";
    // Two clicks must still report a single failure, so the events are counted and not just
    // searched for.
    int failures = 0;
    for (const auto& e : engine::LocalSdk::Current().AnalyticsEvents())
        if (e["event"] == "level_failed") {
            ++failures;
            EXPECT_EQ(e["level"], 1);
            EXPECT_EQ(e["score"], 0) << "no hero: no adrenaline";
        }
    EXPECT_EQ(failures, 1);
    // Level 1 is below the interstitial gate.
    EXPECT_FALSE(engine::LocalSdk::Current().InterstitialOnScreen());
}
