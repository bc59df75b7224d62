/*
 * Switches between the level's full-screen panels: a panel is brought up by first calling
 * DisableAllPanels, which also clears the panel flags, and then setting its own flag, buttons and
 * contents. Result panels go through WaitAndShow, so they appear at least a frame after the call.
 * While a panel's flag holds, a CheckReward loop updates its video offer. A video's answer returns
 * through a lambda holding a Ref to the manager, and leads to another panel or an event for the
 * level flow. Leaving a result hands the money over first, because continuing sets the earned
 * amount to zero.
 */
#include "panels/PanelManager.h"

#include <cctype>

#include "ads/OstrelManager.h"
#include "ads/OstrelWrapper.h"
#include "combat/NewSkinReward.h"
#include "common/GameEventManager.h"
#include "economy/AddElementsManager.h"
#include "economy/PumpingController.h"
#include "inventory/ItemData.h"
#include "inventory/ItemsManager.h"
#include "panels/AdrenalinPanel.h"
#include "panels/NewElementPanel.h"
#include "panels/NewSkinPanel.h"
#include "panels/Result.h"
#include "panels/RevivePanel.h"
#include "panels/RewardButton.h"
#include "persistence/PlayerData.h"
#include "platform/ui/Button.h"

namespace {

// How often a video offer asks whether a video can be had.
constexpr float kCheckInterval = 0.2f;
// How long the bar is watched filling after a boost before the game moves on.
constexpr float kBoostShownSeconds = 2.f;
// The income step waits this long after the start screen is up.
constexpr float kIncomeStepDelay = 0.2f;

// An empty reference is skipped, so a scene may leave out panels it does not use.
void SetShown(const engine::Ref<engine::GameObject>& panel, bool shown) {
    if (engine::GameObject* go = panel.get()) go->SetActive(shown);
}

// Takes references to components and switches the object they sit on; for a GameObject reference
// the plain overload above is the better match.
template <class T>
void SetShown(const engine::Ref<T>& part, bool shown) {
    if (T* component = part.get()) component->gameObject().SetActive(shown);
}

// Null when there is no items manager, so callers test the result before using it.
std::shared_ptr<ItemData> ItemOnPointer(ItemType type) {
    return ItemsManager::IsExist() ? ItemsManager::Instance().GetItemOnPointer(type) : nullptr;
}

std::string UpperCase(std::string text) {
    // toupper is undefined for negative values other than EOF, and a char may be negative, hence
    // the step through unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Asking uses the wait up, and LoseDelay shares the flag: with a delay of 1.5 the first call
// returns 1.5 and later calls to either return 0. A skin panel shown first therefore takes the
// wait, and the win panel after it comes without one.
float PanelManager::WinDelay() {
    if (_isWaitedAfterResult) return 0.f;
    _isWaitedAfterResult = true;
    return showWinPanelDelay;
}

float PanelManager::LoseDelay() {
    if (_isWaitedAfterResult) return 0.f;
    _isWaitedAfterResult = true;
    return showLosePanelDelay;
}

void PanelManager::Awake() {
    SceneSingleton::Awake();
    // The roster, below the panels, offers a won skin through this slot.
    engine::Ref<PanelManager> self(this);
    // The slot can outlive this manager, so it holds a Ref and not `this`. With the manager gone
    // the answer is false, which keeps the asker from waiting for a reply that never comes.
    NewSkinReward::SetShower([self](NewSkinReward::Answer answer) {
        if (PanelManager* panels = self.get())
            panels->ShowNewSkinReward(std::move(answer));
        else
            answer(false);
    });
}

void PanelManager::Start() {
    ShowStartPanel();
    ShowIncomePanel();
}

void PanelManager::OnDestroy() {
    DisableAllPanelsSafely();
    NewSkinReward::Clear();
}

void PanelManager::ShowStartPanel() {
    DisableAllPanels();
    SetShown(mainMenuPanel, true);
    SetShown(pumping, true);
    if (PumpingController* upgrades = PumpingController::Instance()) upgrades->Show();
    SetShown(moneyPanel, true);
}

void PanelManager::ShowIncomePanel() {
    // The offline income is collected once a launch; until a level finds income to collect, its
    // panel stays hidden.
    PlayerData& data = PlayerData::Instance();
    SetShown(offlineIncome, false);
    data.IncomeShow = true;
}

void PanelManager::OnStartScreenTap() {
    // The running HUD goes up before the event, so a listener that switches panels has the last
    // word.
    ShowHudPanel();
    GameEventManager::Instance().OnFirstTapDetected();
}

void PanelManager::ShowHudPanel() {
    DisableAllPanels();
    SetShown(levelHud, true);
    SetShown(moneyPanel, true);
}

void PanelManager::ShowCombatHud() {
    DisableAllPanels();
    SetShown(combatHud, true);
}

void PanelManager::SetHudEnable(bool newEnable) {
    if (engine::GameObject* hud = levelHud.get())
        if (auto* panel = hud->GetComponentInChildren<AdrenalinPanel>(true)) panel->SetHudEnable(newEnable);
}

// Clearing the flags is also what stops the offer loops: a CheckReward that finds its flag false
// on waking ends. A caller must therefore set its own flag after this call, not before. The money,
// upgrade and offline income panels are not touched here, and whoever shows another panel decides
// about them.
void PanelManager::DisableAllPanels() {
    SetShown(mainMenuPanel, false);
    SetShown(levelHud, false);
    SetShown(winPanel, false);
    SetShown(losePanel, false);
    SetShown(newElement, false);
    SetShown(combatHud, false);
    SetShown(newSkin, false);
    SetShown(revivePanel, false);
    _isResult = false;
    _isNewElementPanel = false;
    _isNewSkinPanel = false;
    _isRevivePanel = false;
}

void PanelManager::DisableAllPanelsSafely() {
    // On the way out the panels may already be gone; every reference is tested as it is used.
    DisableAllPanels();
}

// Both parameters are taken by value, so they live in the coroutine's frame across the wait and do
// not depend on the caller's variables.
engine::Routine PanelManager::WaitAndShow(float delay, std::function<void()> callBack) {
    // Even no wait is a frame later: the caller finishes what it is doing first.
    if (delay > 0.f)
        co_await engine::WaitForSeconds{delay};
    else
        co_await engine::NextFrame{};
    if (callBack) callBack();
}

engine::Routine PanelManager::CheckReward(const bool* flag, engine::Ref<RewardButton> offer,
                                          const char* place, bool (*gate)(), bool lock) {
    // The flag is read through a pointer to a member, so the loop may run only while this manager
    // lives. `place` is likewise kept as a bare pointer across the waits and must outlast them.
    // The check comes before the wait, so the offer gets its look on the first pass and not an
    // interval later.
    while (*flag) {
        // The reference is tested on each pass, since the button may be destroyed between two
        // waits.
        if (RewardButton* button = offer.get()) {
            // A gate that refuses settles the matter, and the video is not asked about.
            const bool available = (!gate || gate()) && OstrelWrapper::isRewardedAvailable(place);
            if (lock)
                button->SetInteractable(available);
            else
                button->SetState(available);
        }
        co_await engine::WaitForSeconds{kCheckInterval};
    }
}

engine::Routine PanelManager::CheckMultiplyCurrencyReward() {
    return CheckReward(&_isResult, multiplyCurrencyButton, OstrelManager::RewardMultiplyMoney, nullptr, true);
}

engine::Routine PanelManager::CheckElementBoostReward() {
    return CheckReward(&_isResult, elementBoostButton, OstrelManager::RewardElementBoost, nullptr, true);
}

engine::Routine PanelManager::CheckNewElementReward() {
    return CheckReward(&_isNewElementPanel, newElementRewardButton, OstrelManager::RewardAddElement,
                       &OstrelManager::IsNewElementReward, false);
}

engine::Routine PanelManager::CheckNewSkinReward() {
    return CheckReward(&_isNewSkinPanel, newSkinRewardButton, OstrelManager::RewardAddSkin, nullptr, false);
}

engine::Routine PanelManager::CheckReviveReward() {
    return CheckReward(&_isRevivePanel, reviveButton, OstrelManager::RewardRevive, nullptr, false);
}

void PanelManager::ApplyLevelCurrency() {
    PlayerData& data = PlayerData::Instance();
    // Reads the earned amount, so it has to run before OnContinueButtonClick sets that to zero.
    // The stored copy is forgotten only after the money has been handed over.
    data.SetMoney(data.moneyAmountReceived.Value());
    data.ForgetStoredLevelMoney();
}

void PanelManager::OnContinueButtonClick() {
    PlayerData::Instance().moneyAmountReceived.SetValue(0);  // in memory: the next result sets it
    DisableAllPanelsSafely();
    GameEventManager::Instance().OnLevelContinueButtonClicked();
}

void PanelManager::OnRestartButtonClick() {
    DisableAllPanels();
    GameEventManager::Instance().OnLevelRestartButtonClicked();
}

// `leave` is the way out once the money is banked: OnContinueButtonClick after a win,
// OnRestartButtonClick after a lost combat. The x3 path reaches it only through the callback of
// the video flow, when no offer is left on the panel.
void PanelManager::BindMoneyOnly(void (PanelManager::*leave)()) {
    if (engine::Button* done = completedButton.get())
        done->onClick.Add(this, [this, leave] {
            ApplyLevelCurrency();
            (this->*leave)();
        });
    if (RewardButton* offer = multiplyCurrencyButton.get())
        offer->OnClick().Add(this, [this, leave] {
            OnMultiplyCurrencyButtonClick([this, leave] {
                ApplyLevelCurrency();
                (this->*leave)();
            });
        });
}

void PanelManager::ShowWinPanel() {
    StartRoutine(WaitAndShow(WinDelay(), [this] {
        DisableAllPanels();
        // Set after DisableAllPanels, which clears it, and before the loop starts, which would end
        // at once on a false flag.
        _isResult = true;
        StartRoutine(CheckMultiplyCurrencyReward());
        BindMoneyOnly(&PanelManager::OnContinueButtonClick);
        // Nothing is bound to the boost here. Hiding it also keeps IsOfferStillShown from counting
        // it, so a watched x3 can leave the panel.
        SetShown(elementBoostButton, false);
        if (Result* result = winPanelResult.get()) result->SetHeaderState(true);
        SetShown(winPanel, true);
    }));
}

void PanelManager::ShowWinPanel(float currentPosition, float targetPosition,
                                std::shared_ptr<ItemData> itemData, bool isNewElement) {
    StartRoutine(WaitAndShow(WinDelay(), [this, currentPosition, targetPosition, itemData, isNewElement] {
        DisableAllPanels();
        _isResult = true;
        StartRoutine(CheckMultiplyCurrencyReward());
        StartRoutine(CheckElementBoostReward());
        AddButtonHandlers(itemData, isNewElement);
        SetShown(winPanel, true);
        if (Result* result = winPanelResult.get()) {
            result->SetHeaderState(true);
            result->Initiate(currentPosition, targetPosition, itemData ? itemData->icon : nullptr);
        }
        // The stored level has already moved past the one just won.
        bool offerBoost = false;
        // With a minimum of 3, a stored level of 4 means level 3 was just won and the boost is
        // offered; at a stored level of 3 it is not. An element that is already complete needs no
        // boost.
        if (!isNewElement)
            if (const AddElementsManager* pieces = AddElementsManager::Instance())
                offerBoost = pieces->BoostMinLevel() < PlayerData::Instance().level.Value();
        SetShown(elementBoostButton, offerBoost);
    }));
}

void PanelManager::AddButtonHandlers(std::shared_ptr<ItemData> itemData, bool isNewElement) {
    engine::Button* done = completedButton.get();
    RewardButton* multiply = multiplyCurrencyButton.get();
    RewardButton* boost = elementBoostButton.get();
    // A watched boost calls this method again while the panel is up. Without removing the old
    // handlers, one press would run both the old and the new way out and hand the money over
    // twice.
    if (done) done->onClick.RemoveOwner(this);
    if (multiply) multiply->OnClick().RemoveOwner(this);
    if (boost) boost->OnClick().RemoveOwner(this);

    // Leaving the panel: to the new element's announcement once the element is complete, else on.
    auto leave = [this, itemData](bool toNewElement) {
        // The money is handed over before either way out, as both lead on to OnContinueButtonClick
        // and its reset to zero.
        ApplyLevelCurrency();
        // The lambda's copy of the shared pointer keeps the item alive until the press. A
        // completed element without item data is still announced, with no icon and an empty name.
        if (toNewElement && itemData)
            ShowNewElementPanel(itemData->icon, itemData->itemName);
        else if (toNewElement)
            ShowNewElementPanel(nullptr, "");
        else
            OnContinueButtonClick();
    };
    if (done) done->onClick.Add(this, [leave, isNewElement] { leave(isNewElement); });
    if (multiply)
        multiply->OnClick().Add(this, [this, leave, isNewElement] {
            OnMultiplyCurrencyButtonClick([leave, isNewElement] { leave(isNewElement); });
        });
    if (boost && !isNewElement)
        boost->OnClick().Add(this, [this, leave] {
            OnElementBoostButtonClick([this, leave](bool isNew) {
                // The done button goes away while the bar is watched, so a press cannot leave the
                // panel a second time before the timed exit.
                SetShown(completedButton, false);
                StartRoutine(WaitAndShow(kBoostShownSeconds, [leave, isNew] { leave(isNew); }));
            });
        });
}

// An offer counts only while it is active and enabled, so hiding a button is how a used offer is
// taken out of the reckoning.
bool PanelManager::IsOfferStillShown() const {
    const RewardButton* multiply = multiplyCurrencyButton.get();
    const RewardButton* boost = elementBoostButton.get();
    return (multiply && multiply->isActiveAndEnabled()) || (boost && boost->isActiveAndEnabled());
}

void PanelManager::OnMultiplyCurrencyButtonClick(std::function<void()> callBack) {
    // The answer may arrive after the level has been torn down, so the lambda goes through a Ref
    // and gives up when the manager is gone.
    engine::Ref<PanelManager> self(this);
    OstrelWrapper::ShowRewarded(OstrelManager::RewardMultiplyMoney,
                                [self, callBack = std::move(callBack)](bool watched) {
                                    PanelManager* panels = self.get();
                                    if (!panels) return;
                                    if (watched) {
                                        auto& received = PlayerData::Instance().moneyAmountReceived;
                                        // Earnings of 40 become 120. The new value is saved before
                                        // the level money is stored, so both steps see the tripled
                                        // amount.
                                        received.SetValue(received.Value() * 3);
                                        received.Save();
                                        PlayerData::Instance().StoreLevelMoney();
                                        // Hidden before the test below, so a used x3 does not
                                        // count as an offer still waiting.
                                        SetShown(panels->multiplyCurrencyButton, false);
                                    }
                                    // A video that was not watched leaves its button up, so the
                                    // player stays on the panel and can try again or press done.
                                    // After a watched one the panel is left only if the boost is
                                    // not on show either.
                                    if (panels->IsOfferStillShown()) return;
                                    if (callBack) callBack();
                                });
}

void PanelManager::OnElementBoostButtonClick(std::function<void(bool)> callBack) {
    engine::Ref<PanelManager> self(this);
    OstrelWrapper::ShowRewarded(
        OstrelManager::RewardElementBoost, [self, callBack = std::move(callBack)](bool watched) {
            PanelManager* panels = self.get();
            if (!panels) return;
            // Stays false when the video was not watched or there is no pieces manager; the bar
            // then has nothing to announce.
            bool isNew = false;
            if (watched) {
                // Fetched before the pieces are added, so the picture and the announcement belong
                // to the element being filled even if adding them moves the pointer on.
                std::shared_ptr<ItemData> item = ItemOnPointer(ItemType::Elements);
                std::pair<float, float> bar{0.f, 0.f};
                if (AddElementsManager* pieces = AddElementsManager::Instance())
                    bar = pieces->AddItemPieces(isNew, true);
                if (Result* result = panels->winPanelResult.get())
                    result->Initiate(bar.first, bar.second, item ? item->icon : nullptr);
                // The done and x3 buttons still carry the way out chosen before the boost. Binding
                // them again makes them lead to the announcement if these pieces completed the
                // element.
                panels->AddButtonHandlers(item, isNew);
                SetShown(panels->elementBoostButton, false);
            }
            // While the x3 is still on show the callback is not run, and the player leaves by the
            // buttons bound just above.
            if (panels->IsOfferStillShown()) return;
            if (callBack) callBack(isNew);
        });
}

// The plain loss has no money or offers: _isResult stays false and no CheckReward loop is started.
void PanelManager::ShowLosePanel() {
    StartRoutine(WaitAndShow(LoseDelay(), [this] {
        DisableAllPanels();
        if (engine::Button* restart = failButton.get())
            restart->onClick.Add(this, [this] { OnRestartButtonClick(); });
        SetShown(losePanel, true);
    }));
}

// A lost combat borrows the win panel with its header switched to the other state. The earned
// money is still banked, but leaving raises the restart event and not the continue event.
void PanelManager::ShowCombatLosePanel() {
    StartRoutine(WaitAndShow(LoseDelay(), [this] {
        DisableAllPanels();
        _isResult = true;
        StartRoutine(CheckMultiplyCurrencyReward());
        BindMoneyOnly(&PanelManager::OnRestartButtonClick);
        if (Result* result = winPanelResult.get()) result->SetHeaderState(false);
        SetShown(winPanel, true);
        SetShown(elementBoostButton, false);
    }));
}

void PanelManager::ShowNewElementPanel(std::shared_ptr<engine::Sprite> element,
                                       const std::string& elementName) {
    DisableAllPanels();
    RewardButton* offer = newElementRewardButton.get();
    engine::Button* claim = newElementClaimButton.get();
    // With the gate open, the offer plays a video and the claim button skips it. With it closed,
    // the offer itself becomes the continue button and the claim button is hidden.
    if (OstrelManager::IsNewElementReward()) {
        if (offer) offer->OnClick().Add(this, [this] { OnNewElementButtonClick(); });
        if (claim) claim->onClick.Add(this, [this] { OnContinueButtonClick(); });
    } else {
        if (offer) offer->OnClick().Add(this, [this] { OnContinueButtonClick(); });
        SetShown(newElementClaimButton, false);
    }
    if (engine::GameObject* panel = newElement.get()) {
        // The contents are filled in before the panel is activated, so it does not appear with an
        // old icon or name.
        if (auto* announcement = panel->GetComponent<NewElementPanel>())
            announcement->Initiate(std::move(element), elementName);
        panel->SetActive(true);
    }
    _isNewElementPanel = true;
    // Started without the lock, so a missing video changes only the offer's look. That matters
    // when the gate is closed: the button reads as unavailable on each pass, yet it is the way to
    // continue.
    StartRoutine(CheckNewElementReward());
}

void PanelManager::OnNewElementButtonClick() {
    engine::Ref<PanelManager> self(this);
    // The element was given when its bar filled; the video adds nothing, watched or not.
    OstrelWrapper::ShowRewarded(OstrelManager::RewardAddElement, [self](bool) {
        if (PanelManager* panels = self.get()) panels->OnContinueButtonClick();
    });
}

void PanelManager::ShowNewSkinReward(std::function<void(bool)> callBack) {
    // The delay is taken now, but the panel comes up later; the handlers below are bound without
    // waiting for it.
    StartRoutine(WaitAndShow(WinDelay(), [this] { ShowNewSkinPanel(); }));
    // One answer: the skin is granted once, however fast the two buttons are pressed.
    auto answered = std::make_shared<bool>(false);
    // The flag is shared because each handler holds its own copy of this lambda; a flag captured
    // by value would let each button answer once. A video that was not watched answers false, the
    // same as the claim button.
    auto answer = [answered, callBack = std::move(callBack)](bool byAdvert) {
        if (*answered) return;
        *answered = true;
        if (callBack) callBack(byAdvert);
    };
    if (RewardButton* offer = newSkinRewardButton.get())
        offer->OnClick().Add(this,
                             [answer] { OstrelWrapper::ShowRewarded(OstrelManager::RewardAddSkin, answer); });
    if (engine::Button* claim = newSkinClaimButton.get())
        claim->onClick.Add(this, [answer] { answer(false); });
}

void PanelManager::ShowNewSkinPanel() {
    DisableAllPanels();
    // The panel is shown even when no skin is found, so its buttons can still give the asker an
    // answer.
    SetShown(newSkin, true);
    // The skin is shown by its icon: there is no room to stand it in and film it.
    if (std::shared_ptr<ItemData> skin = ItemOnPointer(ItemType::Skins))
        if (engine::GameObject* panel = newSkin.get())
            if (auto* announcement = panel->GetComponent<NewSkinPanel>())
                announcement->Initiate(skin->icon, UpperCase(skin->itemName));
    _isNewSkinPanel = true;
    StartRoutine(CheckNewSkinReward());
}

// Comes up at once, without the result delay. The callback given to the panel is the refusal: it
// hides the panels if the manager still exists and raises the revive event with false in either
// case.
void PanelManager::ShowRevivePanel() {
    DisableAllPanels();
    _isRevivePanel = true;
    SetShown(revivePanel, true);
    engine::Ref<PanelManager> self(this);
    if (RevivePanel* panel = revivePanel.get())
        panel->Initiate([self] {
            if (PanelManager* panels = self.get()) panels->DisableAllPanels();
            GameEventManager::Instance().OnReviveClicked(false);
        });
    StartRoutine(CheckReviveReward());
    if (RewardButton* offer = reviveButton.get())
        offer->OnClick().Add(this, [this] { OnReviveButtonClick(); });
}

void PanelManager::OnReviveButtonClick() {
    // The timer is stopped before the video is asked for, so the panel's countdown does not run on
    // behind it.
    if (RevivePanel* panel = revivePanel.get()) panel->StopTimer();
    engine::Ref<PanelManager> self(this);
    OstrelWrapper::ShowRewarded(OstrelManager::RewardRevive, [self](bool watched) {
        PanelManager* panels = self.get();
        if (!panels) return;
        if (watched) {
            // The combat HUD is back before the event is raised, so the level flow resumes the
            // fight with it already on screen. Without a watched video the panels are cleared and
            // the event carries false, as in a refusal.
            panels->ShowCombatHud();
            GameEventManager::Instance().OnReviveClicked(true);
        } else {
            panels->DisableAllPanels();
            GameEventManager::Instance().OnReviveClicked(false);
        }
    });
}
