/*
 * Builds the end-of-level panels from the project's content, runs them for a set number of frames
 * and checks both where their parts lie and what is drawn there. Each test fills in and activates
 * a panel, takes a picture with Frame, turns nodes into pixel boxes with Box, and hands those to
 * ExpectLaidOut before it counts colours inside them. Limits are shares of a box or fractions of
 * the screen height, so the same checks serve both screen sizes.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <glm/mat3x3.hpp>
#include <string>
#include <utility>
#include <vector>

#include "common/EElement.h"
#include "common/ESkin.h"
#include "panels/NewElementPanel.h"
#include "panels/NewSkinPanel.h"
#include "panels/Result.h"
#include "panels/RevivePanel.h"
#include "panels/RewardButton.h"
#include "persistence/PlayerData.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "scenes/GeneratedIcons.h"
#include "scenes/ResultPanels.h"
#include "scenes/UiBuilder.h"
#include "screenshot/PanelShot.h"
#include "screenshot/Pixels.h"
#include "screenshot/TestWindow.h"
#include "support/World.h"

using shots::Image;

namespace {

using shots::Size;

// The screens that end a level, on the narrow phone the game is laid out for and on the
// 1080 × 1920 screen of its design.
class ResultPanelsShot : public shots::PanelShot {
protected:
    // OpenScreen has to come first, since Build hangs the panels under the canvas it creates.
    void SetUp() override {
        OpenScreen();
        std::string error;
        ASSERT_TRUE(ResultPanels::Build(STORMSTRIDE_SOURCE_CONTENT, canvas->transform(), panels, error))
            << error;
        Frame(2, nullptr);  // the first frame after the window changed size draws at the old size
    }

    // The colour tests work on thresholds because edges and blending shift exact values. The sky
    // colour (0.56, 0.76, 0.95) passes none of them, so background showing through a box is not
    // counted. Ink is the stricter form of Light: a grey of 0.75 is Light but not Ink.
    static bool Ink(glm::vec3 c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
    static bool Light(glm::vec3 c) { return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f; }
    // Gold needs red above 0.85 and Green needs it below 0.4, so no pixel counts as both.
    static bool Gold(glm::vec3 c) { return c.r > 0.85f && c.g > 0.6f && c.b < 0.4f; }
    static bool Green(glm::vec3 c) { return c.g > 0.7f && c.r < 0.4f && c.b < 0.6f; }
    // The unavailable look: a dull slate blue.
    static bool Off(glm::vec3 c) {
        // Green is capped at 0.4 here while Green asks for more than 0.7, so a button cannot score
        // as available and unavailable with the same pixels.
        return c.r > 0.22f && c.r < 0.36f && c.g > 0.25f && c.g < 0.4f && c.b > 0.35f;
    }

    // Filled by Build with the panels and the parts the tests reach for. As a member of the
    // derived class it is destroyed before the world in the base class.
    ResultPanels panels;
};

TEST_P(ResultPanelsShot, TheWinPanelShowsHeaderMoneyBarAndOffersEachInItsPlace) {
    PlayerData::Instance().moneyAmountReceived.SetValue(250);
    engine::GameObject& win = *panels.winPanel;
    win.SetActive(true);
    panels.winPanelResult->SetHeaderState(true);
    // The bar goes from 0.4 to 0.65. The 120 frames, 2 s at 60 a second, give it time to arrive,
    // and the checks below expect the end value.
    panels.winPanelResult->Initiate(0.4f, 0.65f, GeneratedIcons::Element(EElement::Fire));
    panels.multiplyCurrencyButton->SetInteractable(true);
    panels.elementBoostButton->SetInteractable(false);  // no video ready
    const Image shot = Frame(120, "result_win");

    const glm::ivec4 header = Box(Node(win, "winHeader"));
    const glm::ivec4 earned = Box(Node(win, "earnedBox"));
    const glm::ivec4 bar = Box(*panels.winPanelResult->elementBar);
    const glm::ivec4 multiply = Box(*panels.multiplyCurrencyButton);
    const glm::ivec4 boost = Box(*panels.elementBoostButton);
    const glm::ivec4 done = Box(*panels.completedButton);
    ExpectLaidOut({{"header", header},
                   {"earned", earned},
                   {"bar", bar},
                   {"multiply", multiply},
                   {"boost", boost},
                   {"done", done}});
    EXPECT_LT(header.y, earned.y) << "the header on top";
    EXPECT_LT(bar.w, multiply.y) << "the bar above the offers";
    // Adding 1 lets the two boxes touch, because a box's end lies one past its last pixel. The bar
    // check above is stricter and wants a gap of at least one pixel.
    EXPECT_LT(boost.w, done.y + 1) << "done last";

    // At least some gold in more than 39 rows on the 1170-pixel screen and more than 64 on the
    // 1920-pixel one.
    EXPECT_GT(Rows(shot, header, Gold), h / 30) << "the win header reads at a glance";
    EXPECT_GT(shot.Fraction(earned.x, earned.y, earned.z, earned.w, Gold), 0.05f) << "the money earned";
    EXPECT_EQ(Node(win, "earnedText").GetComponent<engine::Text>()->text(), "+250");
    EXPECT_EQ(panels.winPanelResult->itemBarText->text(), "65%");
    const glm::ivec4 track = Box(Node(win, "itemBarTrack"));
    // The two marks stand on either side of the expected end of the fill. For a track from 100 to
    // 500 they are 340 and 380, with 65% at 360, so rounding and a soft edge cannot upset the
    // checks. Multiplying before dividing keeps the integer result exact to a pixel.
    const int filledTo = track.x + (track.z - track.x) * 6 / 10,
              emptyFrom = track.x + (track.z - track.x) * 7 / 10;
    // The 4 pixels left out here, and at the far end below, keep the ends of the track out of the
    // count.
    EXPECT_GT(shot.Fraction(track.x + 4, track.y, filledTo, track.w, Gold), 0.5f)
        << "the bar is filled to 65%";
    EXPECT_LT(shot.Fraction(emptyFrom, track.y, track.z - 4, track.w, Gold), 0.05f) << "and no further";
    EXPECT_GT(shot.Fraction(multiply.x, multiply.y, multiply.z, multiply.w, Green), 0.4f)
        << "×3 can be taken";
    EXPECT_GT(shot.Fraction(boost.x, boost.y, boost.z, boost.w, Off), 0.4f) << "the boost shows it cannot";
    EXPECT_LT(shot.Fraction(boost.x, boost.y, boost.z, boost.w, Green), 0.01f);
    // A small share is enough, as the thin strokes of a caption cover little of the button.
    EXPECT_GT(shot.Fraction(done.x, done.y, done.z, done.w, Light), 0.01f) << "the done caption";
}

TEST_P(ResultPanelsShot, TheReviveOfferCountsDownInLargeFiguresOverADrainingBar) {
    engine::GameObject& revive = panels.revivePanel->gameObject();
    revive.SetActive(true);
    int finished = 0;
    // The callback counts how often the offer reports its end. It must still be 0 after 1.25 s,
    // with time left on the countdown.
    panels.revivePanel->Initiate([&finished] { ++finished; });
    panels.reviveButton->SetState(true);
    const Image shot = Frame(75, "revive_countdown");  // 1.25 s in
    EXPECT_EQ(panels.revivePanel->fillText->text(), "4");

    const glm::ivec4 dial = Box(Node(revive, "timerDial"));
    const glm::ivec4 track = Box(Node(revive, "timerTrack"));
    const glm::ivec4 button = Box(*panels.reviveButton);
    const glm::ivec4 no = Box(*panels.revivePanel->noButton);
    ExpectLaidOut({{"title", Box(Node(revive, "title"))},
                   {"dial", dial},
                   {"track", track},
                   {"revive", button},
                   {"no", no}});
    const glm::ivec4 figure = Box(*panels.revivePanel->fillText);
    EXPECT_GT(Rows(shot, figure, Ink), h / 25) << "the seconds left read at a glance";
    // On a track 300 pixels wide, the first 100 must be mostly gold and the last 50 nearly free of
    // it: the bar empties from the right, and the stretch between is not judged.
    const int third = (track.z - track.x) / 3;
    EXPECT_GT(shot.Fraction(track.x + 4, track.y, track.x + third, track.w, Gold), 0.5f) << "time is left";
    EXPECT_LT(shot.Fraction(track.z - third / 2, track.y, track.z - 4, track.w, Gold), 0.05f) << "and drains";
    EXPECT_GT(shot.Fraction(button.x, button.y, button.z, button.w, Green), 0.4f);
    EXPECT_EQ(finished, 0);
}

// The announcements of what a level has just given: the picture large in the middle, its name in
// capitals under it, the offer and the plain claim below, every part on the screen and apart.
TEST_P(ResultPanelsShot, TheNewElementAndNewSkinAnnouncementsShowThePictureTheNameAndBothButtons) {
    struct Case {
        const char* name;
        engine::GameObject* panel;
        engine::Component* picture;
        engine::Component* title;
        RewardButton* offer;
        engine::Component* claim;
        const char* caption;
    };
    // The element's name goes in as "Fire" and is expected as "FIRE", so the capitals come from
    // the panel. The skin's name is passed in capitals already.
    panels.newElementPanel->Initiate(GeneratedIcons::Element(EElement::Fire), "Fire");
    panels.newSkinPanel->Initiate(GeneratedIcons::Skin(ESkin::Shark), "SHARK");
    const Case cases[] = {
        {"new_element", panels.newElement.get(), panels.newElementPanel->image.get(),
         panels.newElementPanel->nameText.get(), panels.newElementRewardButton.get(),
         panels.newElementClaimButton.get(), "FIRE"},
        {"new_skin", panels.newSkin.get(), panels.newSkinPanel->image.get(),
         panels.newSkinPanel->nameText.get(), panels.newSkinRewardButton.get(),
         panels.newSkinClaimButton.get(), "SHARK"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to each failure inside the loop, including those raised within
        // ExpectLaidOut. The same name goes into the picture's file name.
        SCOPED_TRACE(c.name);
        c.panel->SetActive(true);
        c.offer->SetState(true);
        const Image shot = Frame(30, c.name);
        const glm::ivec4 picture = Box(*c.picture), name = Box(*c.title), offer = Box(*c.offer),
                         claim = Box(*c.claim);
        ExpectLaidOut({{"picture", picture}, {"name", name}, {"offer", offer}, {"claim", claim}});
        EXPECT_LT(picture.w, name.y + 1) << "the name under the picture";
        EXPECT_LT(name.w, offer.y + 1) << "the offer under the name";
        // The cast is not checked at run time, so the title in each row of the table must really
        // be a Text.
        EXPECT_EQ(static_cast<const engine::Text*>(c.title)->text(), c.caption);
        EXPECT_GT(Rows(shot, name, Ink), h / 40) << "the name reads at a glance";
        // Counts pixels clearly unlike the sky, measured as distance in RGB. White, for example,
        // lies about 0.5 away, so it counts as drawn, while slight variations of the sky do not.
        EXPECT_GT(shot.Fraction(picture.x, picture.y, picture.z, picture.w,
                                [](glm::vec3 p) { return glm::length(p - glm::vec3(kSky)) > 0.25f; }),
                  0.2f)
            << "the picture is drawn";
        EXPECT_GT(shot.Fraction(offer.x, offer.y, offer.z, offer.w, Green), 0.4f) << "the offer can be taken";
        // Hides this panel before the next case, or both would be drawn in the next picture.
        c.panel->SetActive(false);
    }
}

// Runs each of the three tests at both sizes, six cases in all.
INSTANTIATE_TEST_SUITE_P(Phones, ResultPanelsShot, ::testing::Values(Size{540, 1170}, Size{1080, 1920}),
                         shots::SizeName);

}  // namespace
