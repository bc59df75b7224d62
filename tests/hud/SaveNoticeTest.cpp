#include <gtest/gtest.h>

#include <glm/mat3x3.hpp>

#include "hud/SaveNotice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Screen.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Text.h"
#include "support/World.h"

namespace {

class SaveNoticeTest : public ::testing::Test {
protected:
    SaveNoticeTest() {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        world.engine.input().AddSource(&finger);
        engine::BuildScope scope;
        notice = SaveNotice::Create().GetComponent<SaveNotice>();
    }
    ~SaveNoticeTest() override { world.engine.input().RemoveSource(&finger); }

    static constexpr int kSecond = 60;

    void FailingSave() { EXPECT_FALSE(engine::PlayerPrefs::SetString("level", "3")); }
    // The card's corners in screen pixels (origin lower left).
    glm::vec2 CardPoint(glm::vec2 alongCard) const {
        const engine::RectTransform& card = *notice->card;
        const glm::vec2 size = card.sizeDelta();
        const glm::mat3 m = engine::RectTransformUtility::ElementToScreen(card, *notice->canvas);
        // The card's pivot is its top centre.
        const glm::vec3 p = m * glm::vec3((alongCard.x - 0.5f) * size.x, -alongCard.y * size.y, 1.f);
        return {p.x, p.y};
    }
    void TapAt(glm::vec2 screen) {
        finger.Tap(engine::Time::frameCount() + 1, screen);
        world.Step(3);
    }

    test::World world;
    engine::ScriptedInputSource finger;
    SaveNotice* notice = nullptr;
};

TEST_F(SaveNoticeTest, ShowsOnceASpellOfFailingSavesOnScreenUntilTapped) {
    ASSERT_NE(notice, nullptr);
    world.Step(kSecond);
    EXPECT_FALSE(notice->IsShown()) << "saves work: nothing to say";
    EXPECT_FALSE(notice->card->gameObject().activeSelf());

    world.store.RefuseWrites("could not save \"level\": the disk is full");
    FailingSave();
    world.Step(kSecond);
    ASSERT_TRUE(notice->IsShown());
    EXPECT_EQ(notice->Appearance(), 1.f) << "in within a second";
    // The cause, in the player's words: not the key the store could not write.
    const std::string& text = notice->label->text();
    EXPECT_NE(text.find("the disk is full"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"level\""), std::string::npos) << text;
    // Whole, at the top of the phone screen, wide enough to read.
    const glm::vec2 topLeft = CardPoint({0.f, 0.f}), bottomRight = CardPoint({1.f, 1.f});
    EXPECT_GE(topLeft.x, 0.f);
    EXPECT_LE(bottomRight.x, static_cast<float>(engine::Screen::width()));
    EXPECT_LE(topLeft.y, static_cast<float>(engine::Screen::height()));
    EXPECT_GT(bottomRight.y, static_cast<float>(engine::Screen::height()) * 0.75f);
    EXPECT_GT(bottomRight.x - topLeft.x, engine::Screen::width() * 0.8f);

    TapAt({270.f, 300.f});  // the road, not the card
    EXPECT_TRUE(notice->IsShown());
    TapAt(CardPoint({0.5f, 0.5f}));
    EXPECT_FALSE(notice->IsShown());
    world.Step(kSecond);
    EXPECT_EQ(notice->Appearance(), 0.f);
    EXPECT_FALSE(notice->card->gameObject().activeSelf());

    // The same spell of failures: the player has been told.
    FailingSave();
    FailingSave();
    world.Step(2 * kSecond);
    EXPECT_FALSE(notice->IsShown());
    EXPECT_EQ(notice->Reason(), "could not save \"level\": the disk is full");
}

TEST_F(SaveNoticeTest, RetriesHeldBackSavesAndAWorkingSaveEndsTheSpell) {
    world.store.RefuseWrites("attempt to write a readonly database");
    FailingSave();
    world.Step(kSecond);
    ASSERT_TRUE(notice->IsShown());

    // The disk takes writes again, but nothing new is saved: the notice's own retry writes what was
    // held back.
    world.store.AcceptWrites();
    world.Step(kSecond);
    EXPECT_TRUE(engine::PlayerPrefs::SaveFailure()) << "retried too eagerly";
    world.Step(static_cast<int>(SaveNotice::kRetrySeconds) * kSecond);
    EXPECT_FALSE(engine::PlayerPrefs::SaveFailure()) << "never retried";
    EXPECT_FALSE(notice->IsShown());
    EXPECT_TRUE(notice->Reason().empty());

    // A later failure is news again; a save that works takes the card away at once.
    world.store.RefuseWrites("the disk is full");
    FailingSave();
    world.Step(kSecond);
    ASSERT_TRUE(notice->IsShown());
    world.store.AcceptWrites();
    EXPECT_TRUE(engine::PlayerPrefs::SetString("level", "4"));
    world.Step(kSecond);
    EXPECT_FALSE(notice->IsShown());
    EXPECT_EQ(notice->Appearance(), 0.f);
}

}  // namespace
