#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/GameEventManager.h"
#include "economy/AddElementsManager.h"
#include "economy/AddElementsManagerSetup.h"
#include "panels/PanelManager.h"
#include "panels/Result.h"
#include "panels/RevivePanel.h"
#include "panels/RewardButton.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Subscription.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/ResultPanels.h"
#include "scenes/UiBuilder.h"

namespace panelstest {

// The element pieces as they ship.
inline std::shared_ptr<AddElementsManagerSetup> ShippedPieces() {
    auto setup = std::make_shared<AddElementsManagerSetup>();
    std::string error;
    EXPECT_TRUE(AddElementsManagerSetup::Load(STORMSTRIDE_SOURCE_CONTENT, *setup, error)) << error;
    return setup;
}

// A level's panels wired to its panel manager: the result, revive, new-element and new-skin panels
// from the shipped layout files, and plain objects for the screens laid out elsewhere (start
// screen, HUDs, money counter, upgrades, the lose panel with its restart button), so a test sees
// which one is up. The element pieces' manager stands beside it, as in a level.
struct LevelPanels {
    static constexpr float kWinDelay = 1.2f;
    static constexpr float kLoseDelay = 0.6f;

    ResultPanels results;
    PanelManager* manager = nullptr;
    AddElementsManager* pieces = nullptr;
    engine::GameObject* losePanel = nullptr;
    engine::Button* failButton = nullptr;

    explicit LevelPanels(std::shared_ptr<const AddElementsManagerSetup> setup = ShippedPieces()) {
        engine::BuildScope scope;  // the manager wakes with its references set, as a level builds it
        engine::GameObject& canvas = UiBuilder::ScreenCanvas("Panels", 0);
        auto& pm = engine::GameObject::Create("PanelManager").AddComponent<PanelManager>();
        manager = &pm;
        pm.showWinPanelDelay = kWinDelay;
        pm.showLosePanelDelay = kLoseDelay;
        pm.mainMenuPanel.Reset(&Panel(canvas, "MainMenu"));
        pm.levelHud.Reset(&Panel(canvas, "LevelHud"));
        pm.combatHud.Reset(&Panel(canvas, "CombatHud"));
        pm.moneyPanel.Reset(&Panel(canvas, "Money"));
        pm.pumping.Reset(&Panel(canvas, "Pumping"));
        pm.offlineIncome.Reset(&Panel(canvas, "OfflineIncome"));
        losePanel = &Panel(canvas, "LosePanel");
        pm.losePanel.Reset(losePanel);
        engine::GameObject& restart = engine::GameObject::Create("Restart");
        restart.transform().SetParent(&losePanel->transform(), false);
        failButton = &restart.AddComponent<engine::Button>();
        pm.failButton.Reset(failButton);

        std::string error;
        if (!ResultPanels::Build(STORMSTRIDE_SOURCE_CONTENT, canvas.transform(), results, error)) {
            ADD_FAILURE() << error;
            return;
        }
        pm.winPanel = results.winPanel;
        pm.winPanelResult = results.winPanelResult;
        pm.completedButton = results.completedButton;
        pm.multiplyCurrencyButton = results.multiplyCurrencyButton;
        pm.elementBoostButton = results.elementBoostButton;
        pm.revivePanel = results.revivePanel;
        pm.reviveButton = results.reviveButton;
        pm.newElement = results.newElement;
        pm.newElementClaimButton = results.newElementClaimButton;
        pm.newElementRewardButton = results.newElementRewardButton;
        pm.newSkin = results.newSkin;
        pm.newSkinClaimButton = results.newSkinClaimButton;
        pm.newSkinRewardButton = results.newSkinRewardButton;

        pieces = &engine::GameObject::Create("AddElementsManager").AddComponent<AddElementsManager>();
        pieces->setup = std::move(setup);
    }

    // The panels that cover the screen, by name, for messages that say what was up instead.
    std::vector<std::string> Up() const {
        std::vector<std::string> up;
        for (const engine::GameObject* panel :
             {manager->mainMenuPanel.get(), manager->levelHud.get(), manager->combatHud.get(),
              manager->winPanel.get(), manager->losePanel.get(), manager->newElement.get(),
              manager->newSkin.get(), &manager->revivePanel->gameObject()})
            if (panel && panel->activeInHierarchy()) up.push_back(panel->name());
        return up;
    }
    bool OnlyUp(const engine::GameObject* panel) const {
        const std::vector<std::string> up = Up();
        return panel ? up == std::vector<std::string>{panel->name()} : up.empty();
    }

    // Whether an offer is on the panel (its object shown) and which look it wears.
    static bool Shown(const RewardButton* offer) { return offer && offer->gameObject().activeInHierarchy(); }
    static bool LooksAvailable(const RewardButton* offer) {
        return offer->activeState->activeSelf() && !offer->inactiveState->activeSelf();
    }

    float BarFill() const { return results.winPanelResult->itemBar->fillAmount(); }
    const std::string& BarText() const { return results.winPanelResult->itemBarText->text(); }

private:
    static engine::GameObject& Panel(engine::GameObject& parent, const std::string& name) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.transform().SetParent(&parent.transform(), false);
        go.SetActive(false);
        return go;
    }
};

// What the panels told the level flow: continue, restart, and each revive answer in order.
struct FlowEvents {
    int continued = 0;
    int restarted = 0;
    std::vector<bool> revived;

    FlowEvents() {
        GameEventManager& hub = GameEventManager::Instance();
        _continue = hub.LevelContinueButtonClicked.Subscribe([this] { ++continued; });
        _restart = hub.LevelRestartButtonClicked.Subscribe([this] { ++restarted; });
        _revive = hub.ReviveClicked.Subscribe([this](bool isRevived) { revived.push_back(isRevived); });
    }
    bool None() const { return continued == 0 && restarted == 0 && revived.empty(); }

private:
    engine::Subscription _continue, _restart, _revive;
};

}  // namespace panelstest
