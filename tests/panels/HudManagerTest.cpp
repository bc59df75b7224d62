/*
 * Checks how HUD elements are hidden and shown by kind, through hide counts that the manager
 * shares between all its elements. Each SetActive call changes the count of the kinds it names,
 * and an element is visible while its kind has no hide outstanding. The fixture places one element
 * of each kind, and Shown compares them after each step.
 */
#include <gtest/gtest.h>

#include "panels/HudManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "support/World.h"

using engine::GameObject;
using Kind = HudManager::EHudType;

namespace {

// Members are built in the order written, so the world has to stay ahead of the three elements
// created in it.
struct HudWorld : ::testing::Test {
    test::World world;
    GameObject& gamePlay = Element("bar", Kind::GamePlay);
    GameObject& menu = Element("money", Kind::Menu);
    GameObject& always = Element("debug", Kind::All);

    static GameObject& Element(const char* name, Kind kind) {
        GameObject& go = GameObject::Create(name);
        go.AddComponent<HudManager>().hudType = kind;
        return go;
    }
    ::testing::AssertionResult Shown(bool gamePlayShown, bool menuShown) const {
        // The element of kind All must be active in every check, even after a hide of All.
        if (gamePlay.activeSelf() == gamePlayShown && menu.activeSelf() == menuShown && always.activeSelf())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "gameplay " << gamePlay.activeSelf() << ", menu "
                                             << menu.activeSelf() << ", all " << always.activeSelf();
    }
};

}  // namespace

TEST_F(HudWorld, HidesNestSoTheHudComesBackOnlyAtTheLastClose) {
    // The inventory opened twice over itself, then closed once, twice and once too often.
    HudManager::SetActive(Kind::All, false);
    HudManager::SetActive(Kind::All, false);
    EXPECT_TRUE(Shown(false, false));
    EXPECT_EQ(HudManager::Blocks(Kind::GamePlay), 2);
    HudManager::SetActive(Kind::All, true);
    EXPECT_TRUE(Shown(false, false)) << "one hide still outstanding";
    HudManager::SetActive(Kind::All, true);
    EXPECT_TRUE(Shown(true, true));
    HudManager::SetActive(Kind::All, true);
    EXPECT_EQ(HudManager::Blocks(Kind::GamePlay), 0);
    EXPECT_EQ(HudManager::Blocks(Kind::Menu), 0);
    // Had the extra close taken the count to -1, this hide would only bring it back to 0 and the
    // HUD would stay visible.
    HudManager::SetActive(Kind::All, false);
    EXPECT_TRUE(Shown(false, false)) << "the extra close left nothing in credit";
}

TEST_F(HudWorld, AKindIsHiddenAloneAndAResetForgetsEveryHide) {
    HudManager::SetActive(Kind::Menu, false);
    EXPECT_TRUE(Shown(true, false));
    HudManager::SetActive(Kind::GamePlay, false);
    HudManager::SetActive(Kind::Menu, true);
    EXPECT_TRUE(Shown(false, true));
    HudManager::ResetBlocks();
    HudManager::SetActive(Kind::Menu, true);  // any call shows what the reset released
    EXPECT_TRUE(Shown(true, true));
}

TEST_F(HudWorld, ADestroyedElementLeavesTheList) {
    // The reference menu is dead from here on, so Shown, which reads it, cannot be used in this
    // test.
    engine::DestroyImmediate(menu);
    HudManager::SetActive(Kind::All, false);
    EXPECT_FALSE(gamePlay.activeSelf());
    HudManager::SetActive(Kind::All, true);
    EXPECT_TRUE(gamePlay.activeSelf());
}
