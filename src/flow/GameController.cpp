/*
 * Runs a level as a chain of hub events. Start spawns the hero and subscribes; the first tap opens
 * play, the grounded finish sends the hero to the fight spot, and arriving there starts combat. A
 * death then ends the level in a win or a loss, and the panel's button leads to LoadScene. The
 * started flag guards both outcomes, and the stored level number, raised on a win only, decides
 * what loads next.
 */
#include "flow/GameController.h"

#include "ads/OstrelManager.h"
#include "ads/OstrelWrapper.h"
#include "character/CameraController.h"
#include "character/CharMovement.h"
#include "character/Character.h"
#include "character/PlayerController.h"
#include "common/GameEventManager.h"
#include "common/HeroSlot.h"
#include "economy/AddElementsManager.h"
#include "flow/FinishController.h"
#include "flow/PlayerSpawnController.h"
#include "inventory/ItemData.h"
#include "inventory/ItemsManager.h"
#include "panels/PanelManager.h"
#include "persistence/PlayerData.h"
#include "platform/core/ActivityFocus.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/math/Mathf.h"
#include "sequence/SceneController.h"
#include "visuals/VFXLayer.h"

namespace {
// Owner key of the one-off handler that makes a reloaded level the active scene.
const int kReloadKey = 0;
}  // namespace

Character* GameController::Player() {
    GameController* controller = Instance();
    return controller ? controller->_player.get() : nullptr;
}

float GameController::PlayerAdrenalinCurrency() const {
    const Character* hero = _player.get();
    return hero ? hero->Adrenalin() * 100.f : 0.f;
}

// Halves go to the even number: adrenaline 0.125 is 12.5 percent and scores 12, while 0.375 is
// 37.5 and scores 38.
int GameController::Score() const {
    return static_cast<int>(engine::Mathf::RoundHalfEven(PlayerAdrenalinCurrency()));
}

void GameController::Start() {
    if (PlayerSpawnController* spawner = PlayerSpawnController::Instance()) {
        if (Character* hero = spawner->Initiate(playerTemplate)) {
            _player.Reset(hero);
            // The shared slot is filled before effects and camera are set up. Other components
            // find the hero through it, for example the pickup check when play starts.
            HeroSlot::Set(hero, hero->Movement());
            _playerController.Reset(hero->GetComponent<PlayerController>());
            if (VFXLayer* effects = VFXLayer::Instance()) effects->Initiate(&hero->transform());
            if (CameraController* camera = CameraController::Instance()) camera->SetTarget(hero->Root());
        }
    } else {
        engine::Log::Error("GameController: the level has no PlayerSpawnController; no hero is spawned");
    }

    // Subscribed even when no hero was spawned, so the handlers have to cope with a null hero.
    // Each Add here needs its Remove in StopGameFlow.
    GameEventManager& hub = GameEventManager::Instance();
    hub.PlayerDead.Add(this, &GameController::OnLevelFailed);
    hub.EnemyDead.Add(this, &GameController::OnLevelCompleted);
    hub.FirstTapDetected.Add(this, &GameController::OnLevelStarted);
    hub.PlayerGroundedOnFinish.Add(this, &GameController::OnCombatStarted);
    hub.LevelContinueButtonClicked.Add(this, &GameController::OnLevelEnded);
    hub.LevelRestartButtonClicked.Add(this, &GameController::OnLevelRestartedAfterFail);
    hub.ReviveAvailable.Add(this, &GameController::OnReviveAvailable);
    _isSubscribed = true;
}

void GameController::Update() {
    // What is far from the hero may rest until the hero comes near.
    if (const Character* hero = _player.get())
        engine::Engine::Current().State<engine::ActivityFocus>().SetPosition(hero->transform().position());
    GameEventManager& hub = GameEventManager::Instance();
    // The phases are raised with or without a hero, since other systems take their frame from the
    // hub.
    hub.OnBeforeUpdated();
    hub.OnUpdated();
    hub.OnAfterUpdated();
}

void GameController::OnDestroy() { StopGameFlow(); }

void GameController::OnLevelStarted() {
    // A further tap during the run is ignored, so the start is neither tracked nor announced
    // twice.
    if (_isLevelStarted) return;
    _isLevelStarted = true;
    OstrelWrapper::TrackLevelStarted(PlayerData::Instance().level.Value());
    GameEventManager::Instance().OnGamePlayStarted();
    if (OstrelManager::IsShowBanner()) {
        OstrelWrapper::ShowBanner();
    } else {
        OstrelWrapper::HideBanner();
    }
}

// Reaching the finish only begins the walk to the fight. The hub's CombatStarted is raised later,
// in OnFightSpotReached, so its listeners do not react while the hero is still walking.
void GameController::OnCombatStarted(Character&) {
    PlayerController* controller = _playerController.get();
    if (!controller) return;
    const FinishController* finish = FinishController::Instance();
    // Without a finish controller the walk's target is distance 0.
    const float fightSpot = finish ? finish->TargetDistance() : 0.f;
    // The hero may outlive this controller for a moment during teardown; the walk's end checks.
    engine::Ref<GameController> self(this);
    controller->SetMoveToPoint(fightSpot, [self] {
        if (GameController* flow = self.get()) flow->OnFightSpotReached();
    });
}

void GameController::OnFightSpotReached() {
    Character* hero = _player.get();
    const FinishController* finish = FinishController::Instance();
    if (hero && finish) hero->StartCombat(finish->Enemy());
    // Raised after the hero's StartCombat, so listeners find the hero already told whom to fight.
    GameEventManager::Instance().OnCombatStarted();
    if (PanelManager* panels = PanelManager::Instance()) panels->ShowCombatHud();
    // The fight is watched from the level's camera point, turned as that point is.
    CameraController* camera = CameraController::Instance();
    if (camera && finish) camera->SetPointTarget(finish->CameraTarget());
}

void GameController::OnLevelCompleted(bool) {
    // Win and loss both clear this flag, so the first outcome counts and a later death in the same
    // level is ignored.
    if (!_isLevelStarted) return;
    _isLevelStarted = false;
    PlayerData& data = PlayerData::Instance();
    // Tracked before the number is raised: winning level 7 reports 7 and stores 8.
    OstrelWrapper::TrackLevelCompleted(data.level.Value(), Score());
    if (Character* hero = _player.get()) hero->SetState(ECharState::Result);
    data.spawnIndex.SetValue(0);  // a new level starts from its beginning; not written
    // The panel is built while the stored number is still that of the level just won.
    ShowWinPanel();
    data.level.SetValue(data.level.Value() + 1);
    data.level.Save();
    data.revivesCount.SetValue(0);
    data.revivesCount.Save();
    // Both gates read the level just raised.
    if (OstrelManager::IsRateAppPopup()) OstrelWrapper::ShowRateAppPopup();
    if (OstrelManager::IsInterStartLevelEnded())
        OstrelWrapper::ShowInterstitial(OstrelManager::InterLevelCompletedBefore);
}

void GameController::ShowWinPanel() {
    PanelManager* panels = PanelManager::Instance();
    // The item is fetched before the pieces are added, so the panel shows the element that was
    // being collected, whatever adding does to the pointer.
    std::shared_ptr<ItemData> item =
        ItemsManager::IsExist() ? ItemsManager::Instance().GetItemOnPointer(ItemType::Elements) : nullptr;
    AddElementsManager* pieces = AddElementsManager::Instance();
    // With no item to collect, or nothing to add pieces with, the win is shown without a progress
    // bar.
    if (!item || !pieces) {
        if (panels) panels->ShowWinPanel();
        return;
    }
    bool isNewElement = false;
    // Runs before the panel check, so the win's pieces are added even when there is no panel to
    // show them. It also sets isNewElement, which the panel call needs.
    const auto [currentPosition, targetPosition] = pieces->AddItemPieces(isNewElement, false);
    if (panels) panels->ShowWinPanel(currentPosition, targetPosition, std::move(item), isNewElement);
}

// The level number is left alone, so the restart button loads the same level. The flag selects the
// panel: one for a hero who died by himself, another for a defeat in combat.
void GameController::OnLevelFailed(bool isPlayerDiedBySelf) {
    if (!_isLevelStarted) return;
    OstrelWrapper::TrackLevelFailed(PlayerData::Instance().level.Value(), Score());
    if (PanelManager* panels = PanelManager::Instance()) {
        if (isPlayerDiedBySelf)
            panels->ShowLosePanel();
        else
            panels->ShowCombatLosePanel();
    }
    _isLevelStarted = false;
}

// Counts offers, not accepted revives, and saves each one at once. The count returns to zero on a
// win. The started flag is untouched, so the level can still be won or lost afterwards.
void GameController::OnReviveAvailable() {
    if (PanelManager* panels = PanelManager::Instance()) panels->ShowRevivePanel();
    auto& revives = PlayerData::Instance().revivesCount;
    revives.SetValue(revives.Value() + 1);
    revives.Save();
}

void GameController::OnLevelEnded() {
    // The same gate serves the ads before and after the win panel; only the placement passed along
    // differs.
    if (OstrelManager::IsInterStartLevelEnded())
        OstrelWrapper::ShowInterstitial(OstrelManager::InterLevelCompletedAfter);
    LoadScene();
}

void GameController::OnLevelRestartedAfterFail() {
    if (OstrelManager::IsInterStartLevelEnded())
        OstrelWrapper::ShowInterstitial(OstrelManager::InterLevelFail);
    LoadScene();
}

void GameController::LoadScene() {
    if (SceneController* scenes = SceneController::Instance()) {
        // The stored level number is already the next one after a win, and this one after a loss.
        const int level = PlayerData::Instance().level.Value();
        // A missing sequence and a level the sequence cannot supply both end in the error below,
        // with the current scene left loaded.
        const LevelSetup* setup = scenes->levelSequence ? scenes->levelSequence->GetLevel(level) : nullptr;
        if (!setup) {
            engine::Log::Error("GameController: the scene controller has no level sequence to find level " +
                               std::to_string(level) + " in");
            return;
        }
        scenes->LoadSceneByFade(setup->SceneName());
        return;
    }
    // One reload per level: a second request would build the level twice.
    if (_isLoading) return;
    // Not cleared on success, because the reloaded level brings a controller of its own. Only the
    // refusal below clears it, so that a later request can try again.
    _isLoading = true;
    const engine::Scene active = engine::SceneManager::GetActiveScene();
    const int buildIndex = active.buildIndex();
    // A scene made at run time has no build index to load it again by; unloading it would
    // leave nothing.
    if (buildIndex < 0) {
        engine::Log::Error("GameController: the active scene '" + active.name() +
                           "' has no build index to reload");
        _isLoading = false;
        return;
    }
    // With the level as the only scene, a Single load replaces it, and there is nothing else to
    // preserve.
    if (engine::SceneManager::sceneCount() <= 1) {
        engine::SceneManager::LoadSceneAsync(buildIndex, engine::LoadSceneMode::Single);
        return;
    }
    // Other scenes stay (the persistent one holds the player data, whose unsaved values, such as
    // the checkpoint reached, must survive): only the level is replaced, and the new copy becomes
    // the active scene as soon as it exists.
    engine::SceneManager::UnloadSceneAsync(active);
    const engine::AsyncOperation load =
        engine::SceneManager::LoadSceneAsync(buildIndex, engine::LoadSceneMode::Additive);
    // The handler captures nothing, as this controller may be destroyed with the old scene before
    // the load completes. Its key is a file-level constant for the same reason: that address
    // outlives the controller.
    load.completed().Add(&kReloadKey, [] {
        const int count = engine::SceneManager::sceneCount();
        // An additively loaded scene goes to the end of the list, so the last one is the new copy.
        if (count > 0) engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneAt(count - 1));
    });
}

// Public and also called from OnDestroy, so it may run twice; the flag makes the second run skip
// the removals.
void GameController::StopGameFlow() {
    if (_isSubscribed && GameEventManager::IsExist()) {
        GameEventManager& hub = GameEventManager::Instance();
        hub.PlayerDead.Remove(this, &GameController::OnLevelFailed);
        hub.EnemyDead.Remove(this, &GameController::OnLevelCompleted);
        hub.FirstTapDetected.Remove(this, &GameController::OnLevelStarted);
        hub.PlayerGroundedOnFinish.Remove(this, &GameController::OnCombatStarted);
        hub.LevelContinueButtonClicked.Remove(this, &GameController::OnLevelEnded);
        hub.LevelRestartButtonClicked.Remove(this, &GameController::OnLevelRestartedAfterFail);
        hub.ReviveAvailable.Remove(this, &GameController::OnReviveAvailable);
    }
    _isSubscribed = false;
    // Resets the received money for the next level. This happens on each call, even if Start never
    // subscribed, and the value is not saved here.
    if (PlayerData::IsExist()) PlayerData::Instance().moneyAmountReceived.SetValue(0);
}
