/*
 * Checks the floating damage numbers, first their rounding alone and then their life on a canvas.
 * The fixture builds a camera, a canvas with a floating-text layer and a fighter carrying
 * CharDamageText. Blow sends damage through the fighter itself, Shown reads the resulting texts
 * back from the layer, and Wait advances time in whole frames. The tests combine these to follow
 * numbers from the blow to their removal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <memory>
#include <vector>

#include "character/CharSetup.h"
#include "character/Character.h"
#include "combat/CharDamageText.h"
#include "hud/UILayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/World.h"

using engine::GameObject;

namespace {

// Halves go to the even neighbour, so 12.5 and 13.5 give 12 and 14, and 0.5 gives 0. Input that a
// plain conversion to an integer could not handle has a fixed result too: 1e20 is capped and NaN
// shows as 0.
TEST(CharDamageText, ABlowShowsAsTheNearestWholeNumberWithHalvesToTheEvenOne) {
    const std::pair<float, const char*> cases[] = {
        {12.5f, "12"},
        {13.5f, "14"},
        {0.4f, "0"},
        {0.5f, "0"},
        {99.99f, "100"},
        {-2.5f, "-2"},
        {7.f, "7"},
        {1e20f, "1000000000000000"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
    };
    for (const auto& [damage, shown] : cases) EXPECT_EQ(CharDamageText::WholeNumber(damage), shown) << damage;
}

// A fighter at the origin seen by the main camera ten units back, the canvas over the 540 × 1170
// screen with the floating-text layer on it, and damage numbers on the fighter.
class CharDamageTextTest : public ::testing::Test {
protected:
    CharDamageTextTest() {
        engine::Screen::SetSize(540, 1170);
        GameObject& view = GameObject::Create("Main Camera");
        view.SetTag("MainCamera");
        // The camera looks at the origin, where the fighter stands, so the fighter projects to the
        // middle of the screen. A number's anchored position is then just its scatter, which the
        // tests can compare with offsetRadius.
        view.transform().SetPosition({0.f, 0.f, -10.f});
        view.AddComponent<engine::Camera>();

        GameObject& canvas = GameObject::Create("Canvas");
        Stretch(canvas.AddComponent<engine::RectTransform>());
        canvas.AddComponent<engine::Canvas>();
        GameObject& floating = GameObject::Create("FloatingTexts");
        floating.transform().SetParent(&canvas.transform(), false);
        layer = &floating.AddComponent<engine::RectTransform>();
        Stretch(*layer);
        floating.AddComponent<UILayer>();

        engine::BuildScope scope;  // the numbers wake with their fighter set, as a level builds them
        GameObject& go = GameObject::Create("Fighter");
        fighter = &go.AddComponent<Character>();
        auto setup = std::make_shared<CharSetup>();
        // Far above the blows of 5 to 13.5 used here, so the fighter outlasts every test.
        setup->health = 1000.f;
        setup->damage = 1.f;
        fighter->characterSetup = setup;
        fighter->Initiate(ESkin::Hero, std::make_shared<const std::vector<EElement>>(),
                          std::make_shared<std::vector<float>>());
        numbers = &go.AddComponent<CharDamageText>();
        numbers->character.Reset(fighter);
        numbers->textTemplate = {"Number", []() -> GameObject& {
                                     GameObject& n = GameObject::Create("Number");
                                     n.AddComponent<engine::RectTransform>();
                                     n.AddComponent<engine::Text>();
                                     return n;
                                 }};
        numbers->time = 1.f;
        numbers->offsetRadius = 150.f;
        world.Step();
    }
    static void Stretch(engine::RectTransform& rect) {
        rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
        rect.SetSizeDelta({0.f, 0.f});
    }
    void Blow(float damage) { fighter->ApplyDamage(damage, glm::vec3(0.f, 0.f, -1.f), false); }
    // The numbers on screen, oldest first.
    std::vector<engine::Text*> Shown() const {
        // A number whose destruction has been requested can still be a child of the layer, so it
        // is skipped; otherwise it would be counted after it was taken away.
        std::vector<engine::Text*> shown;
        for (engine::Transform* child : layer->transform().children())
            if (auto* text = child->gameObject().GetComponent<engine::Text>())
                if (!child->gameObject().destroyRequested()) shown.push_back(text);
        return shown;
    }
    // Rounds to the nearest frame, since 0.3 s divided by the frame time may land just under 18
    // and truncation would lose a frame.
    void Wait(float seconds) { world.Step(static_cast<int>(std::lround(seconds / test::World::kFrame))); }

    test::World world;
    engine::RectTransform* layer = nullptr;
    Character* fighter = nullptr;
    CharDamageText* numbers = nullptr;
};

TEST_F(CharDamageTextTest, TwoQuickBlowsShowTwoScatteredNumbersEachGoneOneSecondAfterItCame) {
    Blow(12.5f);
    Wait(0.3f);
    Blow(13.5f);
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->text(), "12");
    EXPECT_EQ(shown[1]->text(), "14");
    // The fighter stands in the middle of the picture: each number is within the scatter of it,
    // and the two are not in the same place.
    const glm::vec2 first = shown[0]->rectTransform()->anchoredPosition();
    const glm::vec2 second = shown[1]->rectTransform()->anchoredPosition();
    EXPECT_LE(glm::length(first), 150.f + 1e-3f);
    EXPECT_LE(glm::length(second), 150.f + 1e-3f);
    EXPECT_GT(glm::length(first - second), 1e-3f);

    // The first number came at 0 s and the second at 0.3 s. This wait reaches 0.95 s, when both
    // still show; the next reaches 1.05 s, past the first one's end; the last reaches 1.35 s, past
    // the second one's end at 1.3 s.
    Wait(0.65f);
    EXPECT_EQ(Shown().size(), 2u);
    Wait(0.1f);
    shown = Shown();
    ASSERT_EQ(shown.size(), 1u) << "the first is gone one second after it came";
    EXPECT_EQ(shown[0]->text(), "14");
    Wait(0.3f);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(CharDamageTextTest, SwitchedOffItShowsNoMoreAndTakesAwayWhatItShowed) {
    Blow(5.f);
    ASSERT_EQ(Shown().size(), 1u);
    numbers->SetEnabled(false);
    world.Step();
    EXPECT_TRUE(Shown().empty());
    // Shown is read with no step after the blow, because a number is made during the blow itself.
    // After switching on again only the 7 appears: the blow of 6 is not made up for.
    Blow(6.f);
    EXPECT_TRUE(Shown().empty());
    numbers->SetEnabled(true);
    Blow(7.f);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0]->text(), "7");
}

TEST_F(CharDamageTextTest, WithoutACameraOrAFloatingTextLayerABlowShowsNothing) {
    // The step lets the camera's destruction take effect before the blow. The blow then has to
    // pass without a number and leave the fighter alive.
    engine::Destroy(engine::Camera::main()->gameObject());
    world.Step();
    Blow(5.f);
    EXPECT_TRUE(Shown().empty());
    EXPECT_GT(fighter->Health(), 0.f);
}

}  // namespace
