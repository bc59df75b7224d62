#include <SDL.h>
#include <gtest/gtest.h>

#include "hud/SaveNotice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/store/PlayerPrefs.h"
#include "screenshot/Pixels.h"
#include "screenshot/TestWindow.h"
#include "support/World.h"

using shots::Image;

namespace {

// The notice as a player meets it, at the size of the phone screen the game is laid out for.
class SaveNoticeShot : public ::testing::Test {
protected:
    static constexpr int kWidth = 540, kHeight = 1170;

    void SetUp() override {
        ASSERT_TRUE(shots::ResizeWindow(kWidth, kHeight));
        ASSERT_TRUE(shots::StartRenderer(renderer, world.engine));
        world.engine.input().AddSource(&finger);
        engine::GameObject& view = engine::GameObject::Create("camera");
        view.AddComponent<engine::Camera>().backgroundColor = kSky;
        engine::BuildScope scope;
        notice = SaveNotice::Create().GetComponent<SaveNotice>();
    }
    void TearDown() override {
        world.engine.input().RemoveSource(&finger);
        shots::StopRenderer(renderer, world.engine);
    }
    Image Frame(int frames) {
        world.Step(frames);
        return shots::Grab(renderer);
    }

    static constexpr glm::vec4 kSky{0.56f, 0.76f, 0.95f, 1.f};
    static bool Sky(glm::vec3 c) { return c.b > 0.85f && c.r > 0.45f && c.r < 0.65f; }
    static bool Card(glm::vec3 c) { return c.r < 0.25f && c.g < 0.25f && c.b < 0.3f; }
    static bool Ink(glm::vec3 c) { return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f; }
    static bool Stripe(glm::vec3 c) { return c.r > 0.85f && c.g > 0.45f && c.g < 0.8f && c.b < 0.35f; }

    test::World world;
    engine::GlRenderer renderer;
    engine::ScriptedInputSource finger;
    SaveNotice* notice = nullptr;
};

TEST_F(SaveNoticeShot, AFailingSaveShowsAReadableCardAtTheTopUntilItIsTapped) {
    ASSERT_NE(notice, nullptr);
    Frame(1);  // the first frame after the window changed size draws at the old size
    const Image before = Frame(30);
    EXPECT_GT(before.Fraction(0, 0, kWidth, 200, Sky), 0.99f) << "no card while saves work";

    world.store.RefuseWrites("could not save \"level\": database or disk is full");
    EXPECT_FALSE(engine::PlayerPrefs::SetString("level", "3"));
    // On its way in, the card is still see-through.
    ASSERT_TRUE(world.StepUntil([&] { return notice->IsShown(); }, 60));
    const Image sliding = Frame(4);
    EXPECT_LT(notice->Appearance(), 0.5f);
    const Image shown = Frame(60);
    ASSERT_TRUE(notice->IsShown());
    EXPECT_LT(sliding.Fraction(40, 30, 500, 130, Card), shown.Fraction(40, 30, 500, 130, Card));
    // A dark card across most of the width near the top, an orange edge, and lines of light text big
    // enough to read on a phone: text rows span well over 12 pixels.
    EXPECT_GT(shown.Fraction(40, 30, 500, 130, Card), 0.6f);
    EXPECT_GT(shown.Fraction(30, 30, 38, 130, Stripe), 0.8f);
    const float ink = shown.Fraction(60, 30, 500, 130, Ink);
    EXPECT_GT(ink, 0.04f) << "the text is drawn";
    int inkRows = 0;
    for (int y = 24; y < 140; ++y) inkRows += shown.Fraction(60, y, 500, y + 1, Ink) > 0.01f ? 1 : 0;
    EXPECT_GT(inkRows, 36) << "two or more lines of text at a readable size";
    EXPECT_GT(shown.Fraction(0, 200, kWidth, kHeight, Sky), 0.99f) << "the rest of the screen stays clear";

    // A tap on the card (screen pixels from the lower left) sends it away.
    finger.Tap(engine::Time::frameCount() + 1, {kWidth / 2.f, kHeight - 80.f});
    const Image gone = Frame(60);
    EXPECT_FALSE(notice->IsShown());
    EXPECT_GT(gone.Fraction(0, 0, kWidth, 200, Sky), 0.99f);
}

}  // namespace
