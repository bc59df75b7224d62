/*
 * Drives a revive offer with simulated frames and checks what it shows and how it ends. Each test
 * makes its offer through Offer(), whose callback counts the ending in finished and hides the
 * panel; where time matters, world.Step then advances the countdown. The world member is
 * constructed before the fixture's constructor body runs, so the objects created there have a
 * world to live in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/RevivePanel.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/World.h"

using engine::GameObject;

namespace {

struct RevivePanelTest : ::testing::Test {
    RevivePanelTest() {
        panelObject = &GameObject::Create("revive");
        panel = &panelObject->AddComponent<RevivePanel>();
        fill = &GameObject::Create("fill").AddComponent<engine::Image>();
        text = &GameObject::Create("text").AddComponent<engine::Text>();
        no = &GameObject::Create("no").AddComponent<engine::Button>();
        panel->fillSprite.Reset(fill);
        panel->fillText.Reset(text);
        panel->noButton.Reset(no);
    }
    // What the panel manager does on the end of the offer: hides the panel.
    void Offer() {
        panel->Initiate([this] {
            ++finished;
            panelObject->SetActive(false);
        });
    }

    test::World world;
    GameObject* panelObject = nullptr;
    RevivePanel* panel = nullptr;
    engine::Image* fill = nullptr;
    engine::Text* text = nullptr;
    engine::Button* no = nullptr;
    int finished = 0;
};

TEST_F(RevivePanelTest, TheCountdownShowsWholeSecondsAndEndsTheOfferWhenItRunsOut) {
    Offer();
    // Read before the first step, so Initiate itself must have written the full length, "5".
    std::vector<std::string> shown{text->text()};
    int framesAtZero = 0;
    // The frame limit turns a countdown that never ends into a failed check below instead of a
    // hang.
    for (int frame = 0; frame < 400 && finished == 0; ++frame) {
        world.Step();
        if (text->text() == "0" && finished == 0) ++framesAtZero;  // shown, the offer still up
        // Only changes are recorded, so frames showing 5, 5, 4 leave 5, 4.
        if (shown.back() != text->text()) shown.push_back(text->text());
        if (finished == 0) {
            EXPECT_NEAR(fill->fillAmount(), std::max(0.f, panel->currentReviveTime / 5.f), 1e-6f);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_LE(framesAtZero, 1) << "0 is shown for at most one frame";
    EXPECT_EQ(finished, 1);
    world.Step(120);
    EXPECT_EQ(finished, 1);
}

TEST_F(RevivePanelTest, DecliningEndsTheOfferOnceAndAtOnce) {
    Offer();
    world.Step(30);
    EXPECT_TRUE(no->Click());
    // No frame passes between the click and this check, so the callback must run inside Click().
    EXPECT_EQ(finished, 1);
    // Even if the owner leaves the panel up, the countdown is over.
    panelObject->SetActive(true);
    world.Step(400);
    EXPECT_EQ(finished, 1);
}

TEST_F(RevivePanelTest, AStoppedCountdownCannotTimeOutWhileTheVideoPlays) {
    Offer();
    world.Step(30);
    panel->StopTimer();
    const std::string before = text->text();
    world.Step(600);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(text->text(), before);
}

TEST_F(RevivePanelTest, AnOfferMadeAgainStartsAFullCountdownWithOneDeclineHandler) {
    // Set before Offer(), because Initiate takes the length from reviveTime and reports it in
    // maxReviveTime.
    panel->reviveTime = 2.f;
    Offer();
    world.Step(30);
    panelObject->SetActive(false);  // hidden: the countdown ends with it
    panelObject->SetActive(true);
    Offer();
    EXPECT_FLOAT_EQ(panel->maxReviveTime, 2.f);
    EXPECT_EQ(text->text(), "2");
    // One click separates the cases: with both offers' handlers still attached, finished would be
    // 2.
    no->Click();
    EXPECT_EQ(finished, 1) << "the first offer's decline handler is gone";
}

TEST_F(RevivePanelTest, ANonPositiveLengthEndsTheOfferAtOnce) {
    for (float length : {0.f, -3.f}) {
        finished = 0;
        // The callback of the previous round hid the panel, so it must be shown again before the
        // next offer.
        panelObject->SetActive(true);
        panel->reviveTime = length;
        Offer();
        EXPECT_EQ(finished, 1) << length;
    }
}

}  // namespace
