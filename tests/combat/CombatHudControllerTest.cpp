/*
 * Checks that the combat panel turns the health events of the shared GameEventManager into bar
 * fills and rounded numbers. Hud builds the panel inactive, and the tests activate it, raise
 * events on the hub and read the images and texts at once, without stepping the world.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/CombatHudController.h"
#include "common/GameEventManager.h"
#include "platform/core/GameObject.h"
#include "support/AdsTestSdk.h"
#include "support/World.h"

using engine::GameObject;

namespace {

// The panel as the level builds it: hidden until the fight, with its two bars.
struct Hud {
    Hud() {
        panel = &GameObject::Create("CombatHud");
        // Switched off before the controller is added, so the panel is first shown with its two
        // bars and two texts already assigned.
        panel->SetActive(false);
        controller = &panel->AddComponent<CombatHudController>();
        controller->playerFill.Reset(&Part("PlayerFill").AddComponent<engine::Image>());
        controller->enemyFill.Reset(&Part("EnemyFill").AddComponent<engine::Image>());
        controller->playerText.Reset(&Part("PlayerText").AddComponent<engine::Text>());
        controller->enemyText.Reset(&Part("EnemyText").AddComponent<engine::Text>());
    }
    GameObject& Part(const char* name) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetParent(&panel->transform(), false);
        return go;
    }
    GameObject* panel = nullptr;
    CombatHudController* controller = nullptr;
};

GameEventManager& Hub() { return GameEventManager::Instance(); }

TEST(CombatHudController, TheBarsFollowBothFightersHealthAndTheRemoteSettingMayHideTheNumbers) {
    for (int hide : {0, 1}) {
        SCOPED_TRACE(hide ? "numbers hidden" : "numbers shown");
        test::World world;
        adstest::TempDir dir;
        engine::SdkOptions options = adstest::Options();
        options.remoteConfigFile =
            dir.Write("remote.json", "{\"isHideHealthText\": " + std::to_string(hide) + "}");
        adstest::StartSdk(options);
        Hud hud;
        // Health heard before the panel shows is there as soon as it does.
        Hub().OnPlayerHealthUpdated(80.f, 100.f);
        hud.panel->SetActive(true);
        CombatHudController& c = *hud.controller;
        EXPECT_FLOAT_EQ(c.playerFill->fillAmount(), 0.8f);
        EXPECT_EQ(c.playerText->text(), "80");

        // The fill keeps the exact ratio while the text is rounded with halves to the even number:
        // 137.5 shows as 138 and 12.5 as 12, beside a fill of 0.125. Both passes expect the same
        // text, so hiding the numbers only disables the text components and does not stop their
        // updates.
        Hub().OnEnemyHealthUpdated(137.5f, 150.f);
        Hub().OnPlayerHealthUpdated(12.5f, 100.f);
        EXPECT_FLOAT_EQ(c.enemyFill->fillAmount(), 137.5f / 150.f);
        EXPECT_EQ(c.enemyText->text(), "138");
        EXPECT_FLOAT_EQ(c.playerFill->fillAmount(), 0.125f);
        EXPECT_EQ(c.playerText->text(), "12");
        EXPECT_EQ(c.playerText->enabled(), hide == 0);
        EXPECT_EQ(c.enemyText->enabled(), hide == 0);
    }
}

TEST(CombatHudController, AFighterWithoutMaximumShowsAnEmptyBarAndAHiddenPanelHearsNothing) {
    test::World world;
    Hud hud;
    hud.panel->SetActive(true);
    // A maximum of 0 would make the ratio a division by zero; the bar is expected to be empty
    // instead.
    Hub().OnEnemyHealthUpdated(10.f, 0.f);
    EXPECT_FLOAT_EQ(hud.controller->enemyFill->fillAmount(), 0.f);
    hud.panel->SetActive(false);
    // If the hidden panel still listened, this would set the fill to 75 / 150 = 0.5. The listener
    // count of 0 shows that hiding it also ends its subscription.
    Hub().OnEnemyHealthUpdated(75.f, 150.f);
    EXPECT_FLOAT_EQ(hud.controller->enemyFill->fillAmount(), 0.f);
    EXPECT_EQ(Hub().EnemyHealthUpdated.Count(), 0u);
}

}  // namespace
