#pragma once
#include <functional>
#include <memory>
#include <string>

#include "common/SceneSingleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace engine {
class Button;
class Sprite;
}  // namespace engine
class ItemData;
class NewElementPanel;
class NewSkinPanel;
class Result;
class RevivePanel;
class RewardButton;

// Owns the full-screen panels of a level and decides which one shows: the start screen, the
// running and combat HUDs, the result, lose, revive, new-element and new-skin panels. After a level
// ends it brings the right result after the right delay, binds the panel buttons, keeps every video
// offer's look in step with whether a video can be had, runs the video flows (money x3, element
// boost, new element, new skin, revive) and raises the continue, restart and revive events the level
// flow acts on. Made anew with every level, so its flags start clear every time.
class PanelManager : public SceneSingleton<PanelManager> {
public:
    engine::Ref<engine::GameObject> mainMenuPanel;
    engine::Ref<Result> winPanelResult;
    engine::Ref<engine::GameObject> winPanel;
    engine::Ref<engine::GameObject> losePanel;
    engine::Ref<engine::GameObject> levelHud;
    engine::Ref<engine::GameObject> combatHud;
    engine::Ref<engine::GameObject> moneyPanel;
    engine::Ref<engine::GameObject> newElement;
    engine::Ref<engine::GameObject> newSkin;
    engine::Ref<engine::GameObject> pumping;
    engine::Ref<engine::GameObject> offlineIncome;
    engine::Ref<engine::Button> completedButton;
    engine::Ref<engine::Button> failButton;
    engine::Ref<engine::Button> newElementClaimButton;
    engine::Ref<engine::Button> newSkinClaimButton;
    engine::Ref<RewardButton> multiplyCurrencyButton;
    engine::Ref<RewardButton> newElementRewardButton;
    engine::Ref<RewardButton> newSkinRewardButton;
    engine::Ref<RevivePanel> revivePanel;
    engine::Ref<RewardButton> reviveButton;
    engine::Ref<RewardButton> elementBoostButton;
    float showWinPanelDelay = 0.f;
    float showLosePanelDelay = 0.f;

    // The wait before a result panel: the configured one the first time in a level, none after.
    float WinDelay();
    float LoseDelay();

    bool IsResult() const { return _isResult; }
    bool IsNewElementPanel() const { return _isNewElementPanel; }
    bool IsNewSkinPanel() const { return _isNewSkinPanel; }
    bool IsRevivePanel() const { return _isRevivePanel; }

    void ShowStartPanel();
    void ShowIncomePanel();
    void OnStartScreenTap();
    void ShowHudPanel();
    void ShowCombatHud();
    void SetHudEnable(bool newEnable);

    void ShowWinPanel();
    void ShowWinPanel(float currentPosition, float targetPosition, std::shared_ptr<ItemData> itemData,
                      bool isNewElement);
    void ShowLosePanel();
    void ShowCombatLosePanel();
    void ShowRevivePanel();
    void ShowNewSkinReward(std::function<void(bool)> callBack);

    void OnContinueButtonClick();
    void OnRestartButtonClick();
    void OnNewElementButtonClick();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowNewElementPanel(std::shared_ptr<engine::Sprite> element, const std::string& elementName);
    void ShowNewSkinPanel();
    void OnReviveButtonClick();
    void OnMultiplyCurrencyButtonClick(std::function<void()> callBack);
    void OnElementBoostButtonClick(std::function<void(bool)> callBack);
    void AddButtonHandlers(std::shared_ptr<ItemData> itemData, bool isNewElement);
    // The result with no element bar: done, or a watched x3, banks the money and then leaves.
    void BindMoneyOnly(void (PanelManager::*leave)());
    void ApplyLevelCurrency();
    void DisableAllPanels();
    void DisableAllPanelsSafely();
    // Whether the x3 or the boost offer is still on the panel, waiting for a press.
    bool IsOfferStillShown() const;

    engine::Routine WaitAndShow(float delay, std::function<void()> callBack);
    // While `*flag` holds, every few frames: the offer's look follows whether a video can be had
    // (and `gate`, when there is one, allows it); with `lock` the offer also refuses presses while
    // it cannot.
    engine::Routine CheckReward(const bool* flag, engine::Ref<RewardButton> offer, const char* place,
                                bool (*gate)(), bool lock);
    engine::Routine CheckMultiplyCurrencyReward();
    engine::Routine CheckElementBoostReward();
    engine::Routine CheckNewElementReward();
    engine::Routine CheckNewSkinReward();
    engine::Routine CheckReviveReward();

    bool _isResult = false;
    bool _isNewElementPanel = false;
    bool _isNewSkinPanel = false;
    bool _isWaitedAfterResult = false;
    bool _isRevivePanel = false;
};
