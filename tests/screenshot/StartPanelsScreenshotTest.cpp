/*
 * Draws the start screen and the lose panel at two phone sizes and checks that their parts are
 * laid out, legible and pressable. Setup builds all panels onto one canvas; each test then
 * activates the ones it needs, steps some frames and grabs a named picture. The start screen has
 * no level generator or sequence behind it, so the test supplies the target icons, progress dots,
 * upgrade levels and balance by hand before showing the upgrade cards. Boxes taken from the live
 * interface tell where to count coloured pixels, and raycasts at their centres tell which object a
 * finger would press.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <glm/mat3x3.hpp>
#include <string>
#include <utility>
#include <vector>

#include "common/EElement.h"
#include "economy/EconomyFixture.h"
#include "economy/Pumping.h"
#include "economy/PumpingController.h"
#include "economy/PumpingElement.h"
#include "elements/StartElementsPanel.h"
#include "hud/LevelIndicator.h"
#include "panels/Currency.h"
#include "panels/LevelCounter.h"
#include "persistence/PlayerData.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEventSystem.h"
#include "platform/ui/UILayout.h"
#include "scenes/GeneratedIcons.h"
#include "scenes/StartPanels.h"
#include "scenes/UiBuilder.h"
#include "screenshot/PanelShot.h"
#include "screenshot/Pixels.h"
#include "screenshot/TestWindow.h"
#include "sequence/LocationProgress.h"
#include "support/AdsTestSdk.h"
#include "support/World.h"

using shots::Image;

namespace {

using shots::Size;

// The start screen with both upgrades on offer, and the panel after a fall, on the narrow phone
// the game is laid out for and on the 1080 × 1920 screen of its design.
class StartPanelsShot : public shots::PanelShot {
protected:
    void SetUp() override {
        // The clock is pinned before the SDK starts and the panels are built, so nothing that
        // reads it depends on when the test runs.
        world.clock.Set(engine::Clock::TimePoint{std::chrono::seconds(1798761600)});
        adstest::StartSdk();
        OpenScreen();
        std::string error;
        // Build fills the panels structure that both tests dereference. If it fails, the assertion
        // keeps the test body from running.
        ASSERT_TRUE(StartPanels::Build(STORMSTRIDE_SOURCE_CONTENT, canvas->transform(), panels, error))
            << error;
        Frame(2, nullptr);  // the first frame after the window changed size draws at the old size
    }
    // The share of a box's pixels that match a colour. The box runs from x, y up to but not
    // including z, w.
    static float In(const Image& img, const glm::ivec4& b, bool (*pred)(glm::vec3)) {
        return img.Fraction(b.x, b.y, b.z, b.w, pred);
    }
    static bool Ink(glm::vec3 c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
    // Gold and Danger are both strong in red; green tells them apart, above 0.6 for gold and below
    // 0.5 for danger.
    static bool Gold(glm::vec3 c) { return c.r > 0.85f && c.g > 0.6f && c.b < 0.4f; }
    static bool Green(glm::vec3 c) { return c.g > 0.7f && c.r < 0.4f && c.b < 0.6f; }
    static bool Danger(glm::vec3 c) { return c.r > 0.85f && c.g < 0.5f && c.b < 0.5f; }
    // The affordable card: a deep blue.
    static bool Blue(glm::vec3 c) { return c.b > 0.7f && c.r < 0.25f && c.g > 0.3f && c.g < 0.55f; }
    // The card of an upgrade out of reach: a dull slate blue.
    static bool Off(glm::vec3 c) {
        return c.r > 0.22f && c.r < 0.36f && c.g > 0.25f && c.g < 0.4f && c.b > 0.35f;
    }

    StartPanels panels;
};

TEST_P(StartPanelsShot, TheStartScreenShowsTheLevelTheTargetsTheTapCallAndBothUpgradesSideBySide) {
    auto& controller = engine::GameObject::Create("PumpingController").AddComponent<PumpingController>();
    controller.characterSetup = {economytest::Upgrades(), economytest::Upgrades()};
    PlayerData& data = PlayerData::Instance();
    data.level.SetValue(3);
    // Works on a copy and writes it back whole, so the other fields keep their values.
    PlayerData::CharInfo info = data.charInfo.Value();
    info.levelDamage = 3;  // 200: out of reach
    info.levelHealth = 1;  // 50: affordable
    data.charInfo.SetValue(info);
    // SetMoney is handed the difference to 120, not 120 itself: a balance of 20 would pass 100.
    // With 120 in hand, the upgrade at 50 can be bought and the one at 200 cannot, which gives one
    // card of each look.
    data.SetMoney(120 - data.GetMoney());

    panels.mainMenuPanel->SetActive(true);
    panels.moneyPanel->SetActive(true);
    // No generator in this scene: the level's two targets as it would give them.
    panels.startElements->firstIcon->SetSprite(GeneratedIcons::Element(EElement::Fire));
    panels.startElements->secondIcon->SetSprite(GeneratedIcons::Element(EElement::Ice));
    // Nor a level sequence: the dots of a five-level location, at its third level, as the location
    // progress makes them.
    LocationProgress& progress = *panels.locationProgress;
    // Kept so that the picture can be sampled at particular dots later. Dots 0 and 1 are marked
    // passed, dot 2 current, and 3 and 4 stay as instantiated.
    std::vector<LevelIndicator*> dots;
    for (int i = 0; i < 5; ++i) {
        engine::GameObject& dot =
            engine::Instantiate(progress.levelIndicator, progress.indicatorsTransform.get());
        dots.push_back(dot.GetComponent<LevelIndicator>());
        if (i < 2)
            dots.back()->SetPassedState();
        else if (i == 2)
            dots.back()->SetCurrentState();
    }
    // The dots were just added to the row, so it is laid out again at once instead of relying on a
    // later pass.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(
        *progress.indicatorsTransform->gameObject().GetComponent<engine::RectTransform>());
    world.Step();
    // Comes after the levels and balance are set and the panels are active, so the cards are shown
    // against that state.
    controller.Show();
    const Image shot = Frame(90, "start_screen");

    std::vector<PumpingElement*> buttons;
    for (auto* e : panels.pumping->GetComponentsInChildren<PumpingElement>(true)) buttons.push_back(e);
    // The two references below rely on there being exactly two cards, damage first; the
    // left-to-right check further down confirms that order on screen.
    ASSERT_EQ(buttons.size(), 2u);
    PumpingElement& damage = *buttons[0];
    PumpingElement& health = *buttons[1];
    engine::GameObject& start = *panels.mainMenuPanel;
    const glm::ivec4 money = Box(Node(*panels.moneyPanel, "moneyCounter"));
    const glm::ivec4 location = Box(*panels.locationProgress);
    const glm::ivec4 level = Box(*panels.levelCounter);
    const glm::ivec4 targets = Box(*panels.startElements);
    const glm::ivec4 tap = Box(Node(start, "tapToPlay"));
    const glm::ivec4 damageBox = Box(damage), healthBox = Box(health);
    ExpectLaidOut({{"money", money},
                   {"location", location},
                   {"level", level},
                   {"targets", targets},
                   {"tap to play", tap},
                   {"damage", damageBox},
                   {"health", healthBox}});
    // These are pieces of the blocks checked above, so they get a list of their own and are not
    // compared with the blocks that contain them.
    ExpectLaidOut({{"current location", Box(*progress.currentImage)},
                   {"first dot", Box(*dots.front())},
                   {"last dot", Box(*dots.back())},
                   {"next location", Box(*progress.nextImage)},
                   {"first target", Box(*panels.startElements->firstIcon)},
                   {"second target", Box(*panels.startElements->secondIcon)}});
    EXPECT_GT(In(shot, Box(*dots[0]->passedLevelImage), Gold), 0.5f) << "a level passed";
    EXPECT_GT(In(shot, Box(*dots[2]->currentLevelImage), Ink), 0.5f) << "the level being played";
    // For whole numbers this means damageBox.z <= healthBox.x: the cards may touch but not
    // overlap, since z is one past the last column.
    EXPECT_LT(damageBox.z, healthBox.x + 1) << "side by side, damage first";
    EXPECT_LT(std::abs(damageBox.y - healthBox.y), 3) << "on one line";
    EXPECT_GT(damageBox.z - damageBox.x, w / 4) << "each a thumb's width and more";

    // At least 30 rows of light pixels at a height of 1170 and 49 at 1920. The upgrade levels
    // below need about half that.
    EXPECT_GT(Rows(shot, tap, Ink), h / 40) << "tap to play reads from arm's length";
    EXPECT_GT(In(shot, Box(*panels.levelCounter->levelText), Ink), 0.02f) << "the level";
    EXPECT_GT(In(shot, Box(*panels.currency->currencyAmount), Ink), 0.02f) << "the balance";
    for (PumpingElement* e : buttons) {
        // Both cards go through the same checks, so the trace adds the upgrade type to a failure
        // message.
        SCOPED_TRACE(static_cast<int>(e->pumpingType));
        EXPECT_GT(In(shot, Box(*e->level), Ink), 0.02f) << "the upgrade level";
        EXPECT_GT(Rows(shot, Box(*e->level), Ink), h / 80);
    }
    // What a finger there presses: the labels let it through to the tap area, the cards keep it.
    const auto pressed = [&](const glm::ivec4& b) -> const engine::GameObject* {
        // Aims at the centre of the box and flips y, because the raycast counts from the bottom.
        // At 540 by 1170, the middle box {269, 584, 271, 586} gives the point (270, 585). A miss
        // yields null, which matches none of the expected objects.
        const engine::Graphic* hit =
            engine::UIEventSystem::Raycast({0.5f * static_cast<float>(b.x + b.z),
                                            static_cast<float>(h) - 0.5f * static_cast<float>(b.y + b.w)});
        return hit ? &hit->gameObject() : nullptr;
    };
    const engine::GameObject* tapArea = &panels.startTapButton->gameObject();
    EXPECT_EQ(pressed(tap), tapArea) << "tapping the call starts the run";
    EXPECT_EQ(pressed({w / 2 - 1, h / 2 - 1, w / 2 + 1, h / 2 + 1}), tapArea)
        << "and so does the open middle";
    EXPECT_EQ(pressed(level), tapArea);
    // Two layers of one card: over the level label the card itself takes the press, over the price
    // its money button does.
    EXPECT_EQ(pressed(Box(*health.level)), &health.gameObject()) << "a tap that misses a card's button";
    EXPECT_EQ(pressed(Box(*health.priceTMP)), &health.moneyButton->gameObject());
    EXPECT_GT(In(shot, Box(*health.priceTMP), Ink), 0.02f) << "the price";
    EXPECT_GT(In(shot, Box(*health.moneyImage), Gold), 0.5f) << "the coin beside it";
    EXPECT_GT(In(shot, healthBox, Blue), 0.3f) << "health can be bought";
    // An upgrade that cannot be paid for may be offered for a video instead, so the expected
    // colour follows the button's state: green on the button, or the dull slate over the card.
    if (damage.advertisingButton->gameObject().activeSelf())
        EXPECT_GT(In(shot, Box(*damage.advertisingButton), Green), 0.4f) << "damage for a video";
    else
        EXPECT_GT(In(shot, damageBox, Off), 0.3f) << "damage is out of reach";
}

TEST_P(StartPanelsShot, TheLosePanelSaysWhatHappenedOverARestartButton) {
    panels.losePanel->SetActive(true);
    // The sixty frames give the panel time to appear before it is measured and pictured.
    const Image shot = Frame(60, "lose_panel");
    engine::GameObject& lose = *panels.losePanel;
    const glm::ivec4 header = Box(Node(lose, "loseHeader"));
    const glm::ivec4 hint = Box(Node(lose, "loseHint"));
    const glm::ivec4 button = Box(*panels.failButton);
    ExpectLaidOut({{"header", header}, {"hint", hint}, {"restart", button}});
    // Image rows count downwards, so the header's end must come before the button's first row;
    // touching boxes fail.
    EXPECT_LT(header.w, button.y) << "the header above the button";
    EXPECT_GT(Rows(shot, header, Danger), h / 40) << "the header reads at a glance";
    EXPECT_GT(In(shot, button, Green), 0.4f);
}

// Each test runs once per size, so the limits taken from w and h are checked on both a tall narrow
// screen and a wider one.
INSTANTIATE_TEST_SUITE_P(Phones, StartPanelsShot, ::testing::Values(Size{540, 1170}, Size{1080, 1920}),
                         shots::SizeName);

}  // namespace
