/*
 * Drives a button with pointer events through the input queue and checks the tint and scale it
 * shows while pressed, along with the clicks it counts. The fixture puts the image, the button and
 * the pressed look on one object, and each event is followed by a world step before the test looks
 * at the result. A press has to leave no trace once it ends, whether by a lift, by sliding off or
 * by switching the look off.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PressedLook.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEventSystem.h"
#include "support/World.h"

using namespace engine;

namespace {

// A 200-unit button in the middle of the default 540 × 1170 screen (no scaler: units are pixels).
struct PressedWorld : ::testing::Test {
    test::World world;
    GameObject& events = GameObject::Create("events");
    GameObject& canvas = GameObject::Create("canvas");
    GameObject& go = GameObject::Create("button");
    Image* image = nullptr;
    Button* button = nullptr;
    PressedLook* look = nullptr;
    int clicks = 0;
    const glm::vec2 centre{270, 585};

    PressedWorld() {
        events.AddComponent<UIEventSystem>();
        canvas.AddComponent<Canvas>();
        go.transform().SetParent(&canvas.transform());
        go.AddComponent<RectTransform>().SetSizeDelta({200, 200});
        image = &go.AddComponent<Image>();
        image->SetColor({0.2f, 0.4f, 1.f, 1.f});
        button = &go.AddComponent<Button>();
        button->onClick.Add(this, [this] { ++clicks; });
        look = &go.AddComponent<PressedLook>();
        // One step before the first event, so that input meets a scene that has already run a
        // frame.
        world.Step();
    }
    // The event is only queued by the first call; the step lets the event system handle it before
    // the caller checks anything.
    void Push(PointerEvent::Type type, glm::vec2 at) {
        world.engine.input().PushPointer({type, at});
        world.Step();
    }
};

}  // namespace

TEST_F(PressedWorld, TheButtonShowsThePressWhileTheFingerIsDownAndClicksOnLift) {
    Push(PointerEvent::Type::Down, centre);
    EXPECT_TRUE(look->IsPressed());
    EXPECT_EQ(image->tint(), look->pressedTint);
    EXPECT_FLOAT_EQ(go.transform().localScale().x, look->pressedScale);
    // The colour game code sets is its own; the press only tints it.
    image->SetColor({1.f, 0.f, 0.f, 1.f});
    // The image's red is now 1, so the product of colour and tint is the tint's own red.
    EXPECT_FLOAT_EQ(image->EffectiveColor().r, look->pressedTint.r);
    EXPECT_EQ(clicks, 0) << "a press is not a click until the finger lifts";
    Push(PointerEvent::Type::Up, centre);
    EXPECT_FALSE(look->IsPressed());
    EXPECT_EQ(image->tint(), glm::vec4(1.f));
    EXPECT_EQ(image->EffectiveColor(), glm::vec4(1.f, 0.f, 0.f, 1.f));
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 1.f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PressedWorld, ThePressGoesBackWhenTheFingerSlidesOffOrTheButtonIsSwitchedOff) {
    Push(PointerEvent::Type::Down, centre);
    // The button spans x from 170 to 370, and the finger ends at 670, well outside, so lifting
    // there must not click.
    Push(PointerEvent::Type::Move, centre + glm::vec2(400, 0));
    Push(PointerEvent::Type::Up, centre + glm::vec2(400, 0));
    EXPECT_FALSE(look->IsPressed());
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 1.f);
    EXPECT_EQ(clicks, 0);

    Push(PointerEvent::Type::Down, centre);
    ASSERT_TRUE(look->IsPressed());
    // No step follows, so the tint and scale must be restored within this call, while the finger
    // is still down.
    look->SetEnabled(false);
    EXPECT_FALSE(look->IsPressed());
    EXPECT_EQ(image->tint(), glm::vec4(1.f));
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 1.f);
    Push(PointerEvent::Type::Up, centre);
}

TEST_F(PressedWorld, AButtonThatCannotBePressedShowsNoPress) {
    // The pressed look itself stays enabled here; it has to respect the button's state.
    button->interactable = false;
    Push(PointerEvent::Type::Down, centre);
    EXPECT_FALSE(look->IsPressed());
    EXPECT_EQ(image->tint(), glm::vec4(1.f));
    Push(PointerEvent::Type::Up, centre);
    EXPECT_EQ(clicks, 0);
}
