/*
 * Checks the result panel's element bar, its header and its upgrade hint. The fixture builds the
 * panel by hand from bare objects and steps the world to run the bar's animation, reading the fill
 * and the text as it goes. Initiate shows the opening value, waits for the delay and then moves to
 * the target, while SetHeaderState switches the header and decides on the hint. The economy
 * fixture supplies the world, the stored level and the upgrade controller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../economy/EconomyFixture.h"
#include "economy/PumpingController.h"
#include "flow/StateSwitcher.h"
#include "panels/Result.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using engine::GameObject;

namespace {

// A result panel made by hand: the element block with one icon, the bar and its text, the header
// with a win and a lose object, and the upgrade hint.
class ResultTest : public economytest::EconomyTest {
protected:
    ResultTest() {
        GameObject& panel = GameObject::Create("result");
        result = &panel.AddComponent<Result>();
        GameObject& block = GameObject::Create("elementBar");
        // Starts hidden, so the tests can see that Initiate is what turns the block on.
        block.SetActive(false);
        result->elementBar.Reset(&block);
        icon = &GameObject::Create("icon").AddComponent<engine::Image>();
        result->itemIcons.emplace_back(icon);
        bar = &GameObject::Create("bar").AddComponent<engine::Image>();
        result->itemBar.Reset(bar);
        text = &GameObject::Create("barText").AddComponent<engine::Text>();
        result->itemBarText.Reset(text);

        win = &GameObject::Create("win");
        lose = &GameObject::Create("lose");
        auto& switcher = GameObject::Create("header").AddComponent<StateSwitcher>();
        // The state is an index into these objects: 0 shows the win header and 1 the lose header.
        switcher.objects.resize(2);
        switcher.objects[0].stateObjects.emplace_back(win);
        switcher.objects[1].stateObjects.emplace_back(lose);
        // Holds the switcher by reference, so the header object must stay alive as long as the
        // panel may use it.
        result->headerSwitcher = [&switcher](int state, bool force) { switcher.SwitchState(state, force); };
        hint = &GameObject::Create("pumpingDescription");
        hint->SetActive(false);
        result->pumpingDescription.Reset(hint);
    }

    // The bar's texts, frame by frame, until the animation has surely ended.
    std::vector<std::string> Texts(float seconds) {
        // Begins with the text already shown and adds one only when it changes, so a text that
        // stays for many frames appears once.
        std::vector<std::string> texts{text->text()};
        for (float t = 0; t < seconds; t += test::World::kFrame) {
            world.Step();
            if (texts.back() != text->text()) texts.push_back(text->text());
        }
        return texts;
    }

    Result* result = nullptr;
    engine::Image* icon = nullptr;
    engine::Image* bar = nullptr;
    engine::Text* text = nullptr;
    GameObject* win = nullptr;
    GameObject* lose = nullptr;
    GameObject* hint = nullptr;
};

TEST_F(ResultTest, TheBarShowsTheBareNumberUntilTheDelayEndsThenCountsUpToTheTarget) {
    result->animationDelay = 0.5f;
    result->animationTime = 1.f;
    auto sprite = std::make_shared<engine::Sprite>(nullptr, "Fire");
    result->Initiate(0.4f, 0.65f, sprite);
    EXPECT_TRUE(result->elementBar->activeSelf());
    EXPECT_EQ(icon->sprite(), sprite);
    EXPECT_EQ(text->text(), "40");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.4f);

    // At sixty frames a second, 25 frames are about 0.42 of the 0.5 second delay.
    world.Step(25);  // most of the delay
    EXPECT_EQ(text->text(), "40");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.4f);

    const std::vector<std::string> texts = Texts(2.f);
    // At least the opening number, one step on the way and the final percentage; a jump would give
    // two.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts.back(), "65%");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.65f);
    int last = 40;
    // Starts at 1 because the opening "40" has no percent sign. stoi stops at the sign, so "41%"
    // reads as 41.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        ASSERT_EQ(texts[i].back(), '%') << texts[i];
        const int value = std::stoi(texts[i]);
        EXPECT_GE(value, last) << "the count only goes up";
        last = value;
    }
}

TEST_F(ResultTest, TheAnimationEndsExactlyOnItsTarget) {
    struct Case {
        const char* what;
        float current, target, time;
        EasingFunctions easing;
        const char* end;
    };
    // The back and elastic curves leave the range between start and target on their way, so the
    // rows with them check that the fill is held inside it.
    const Case cases[] = {
        {"an element completed", 0.8f, 1.f, 0.5f, EasingFunctions::Linear, "100%"},
        {"a curve that overshoots", 0.2f, 0.9f, 0.5f, EasingFunctions::BackEaseOut, "90%"},
        {"a springy curve", 0.0f, 0.5f, 0.5f, EasingFunctions::ElasticEaseInOut, "50%"},
        {"no moving step", 0.3f, 0.7f, 0.f, EasingFunctions::Linear, "70%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        result->animationDelay = 0.1f;
        result->animationTime = c.time;
        result->animFunction = c.easing;
        result->Initiate(c.current, c.target, nullptr);
        // Seeded at the opposite ends of the fill range, so the first frame replaces both.
        float lowest = 1.f, highest = 0.f;
        // Sixty frames are about a second, longer than the 0.1 second delay and the 0.5 second
        // movement together.
        for (int frame = 0; frame < 60; ++frame) {
            world.Step();
            lowest = std::min(lowest, bar->fillAmount());
            highest = std::max(highest, bar->fillAmount());
        }
        EXPECT_EQ(text->text(), c.end);
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.target);
        EXPECT_GE(lowest, c.current - 1e-6f) << "the bar never falls below where it started";
        EXPECT_LE(highest, c.target + 1e-6f) << "nor rises past its target";
    }
}

TEST_F(ResultTest, WithoutAMovingStepTheBarJumpsStraightToTheTargetAfterTheDelay) {
    result->animationDelay = 0.25f;
    result->animationTime = 0.f;
    result->Initiate(0.3f, 0.7f, nullptr);
    // Exactly two texts: any value between them would mean the bar had moved in steps.
    EXPECT_EQ(Texts(1.f), (std::vector<std::string>{"30", "70%"}));
}

TEST_F(ResultTest, TheOpeningPercentRoundsHalvesToEven) {
    result->animationDelay = 10.f;  // keeps the opening text in view
    // 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to the even 12
    // and 37.5 up to the even 38. 0.994 gives 99.4, which is an ordinary rounding down.
    for (const auto& [position, shown] : std::vector<std::pair<float, std::string>>{
             {0.125f, "12"}, {0.375f, "38"}, {0.f, "0"}, {1.f, "100"}, {0.994f, "99"}}) {
        result->Initiate(position, 1.f, nullptr);
        EXPECT_EQ(text->text(), shown) << position;
    }
}

TEST_F(ResultTest, ALaterOpeningLeavesItsOwnTargetWhileTheEarlierStillRuns) {
    result->animationDelay = 0.f;
    result->animationTime = 0.5f;
    result->Initiate(0.2f, 0.5f, nullptr);
    // Ten frames are about 0.17 of the first animation's 0.5 seconds, so it is still running when
    // the second begins. If it had the last word, the bar would end at 50%.
    world.Step(10);
    result->Initiate(0.5f, 0.9f, nullptr);  // a watched boost, mid-animation
    world.Step(60);
    EXPECT_EQ(text->text(), "90%");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.9f);
}

TEST_F(ResultTest, TheHeaderIsSwitchedEvenWhenItAlreadyShowsThatState) {
    // Something else hid the win header while the switcher still thinks it shows the win state.
    win->SetActive(false);
    // The switch has to be forced: one that skipped a state it believed current would leave the
    // win header hidden.
    result->SetHeaderState(true);
    EXPECT_TRUE(win->activeSelf());
    EXPECT_FALSE(lose->activeSelf());
    result->SetHeaderState(false);
    EXPECT_FALSE(win->activeSelf());
    EXPECT_TRUE(lose->activeSelf());
}

TEST_F(ResultTest, TheUpgradeHintShowsOnlyOnALossWhileAnUpgradeCanBeBought) {
    struct Case {
        bool withController;
        int storedLevel;
        bool isWin;
        bool shown;
    };
    // Upgrades are offered from level 3 in this scene.
    auto setup = economytest::Upgrades();
    setup->levelStartDemage = 3;
    setup->levelStartHealth = 3;
    PumpingController* controller = nullptr;
    // The rows with a controller come first and share one, which is destroyed when the last row
    // needs none. Level 3 reaches the start level, level 2 does not.
    for (const Case& c : {Case{true, 3, false, true}, Case{true, 2, false, false}, Case{true, 3, true, false},
                          Case{false, 3, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "controller " << c.withController << ", level " << c.storedLevel
                                          << ", win " << c.isWin);
        if (c.withController && !controller) controller = &PlaceUpgrades({setup, setup});
        if (!c.withController && controller) {
            // Destroyed at once, as no frame is stepped before SetHeaderState looks for a
            // controller.
            engine::DestroyImmediate(controller->gameObject());
            controller = nullptr;
        }
        SetLevel(c.storedLevel);
        // Set to the opposite of what is expected, so the call has to change the hint itself in
        // each row.
        hint->SetActive(!c.shown);
        result->SetHeaderState(c.isWin);
        EXPECT_EQ(hint->activeSelf(), c.shown);
    }
}

}  // namespace
