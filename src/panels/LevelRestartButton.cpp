/*
 * Ends the current run and loads its level again. With a scene controller, it reports the failure,
 * may show an interstitial, looks up the level's setup and fades to that scene. Without one, it
 * reloads the active scene by build index and reports nothing.
 */
#include "panels/LevelRestartButton.h"

#include "ads/OstrelManager.h"
#include "ads/OstrelWrapper.h"
#include "character/Character.h"
#include "common/HeroSlot.h"
#include "persistence/PlayerData.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/math/Mathf.h"
#include "sequence/LevelSequenceSetup.h"
#include "sequence/SceneController.h"

void LevelRestartButton::Restart() {
    if (_isPressed) return;
    // Latched before any branch, so a second click cannot report the failure or start a load
    // twice.
    _isPressed = true;
    SceneController* scenes = SceneController::Instance();
    if (!scenes) {
        const engine::Scene active = engine::SceneManager::GetActiveScene();
        if (active.buildIndex() < 0) {
            engine::Log::Error("LevelRestartButton: the active scene '" + active.name() +
                               "' has no build index to reload");
            return;
        }
        engine::SceneManager::LoadSceneAsync(active.buildIndex());
        return;
    }
    const int level = PlayerData::Instance().level.Value();
    // The score of a run is the hero's adrenaline in hundredths, as the level flow counts it.
    const Character* hero = HeroSlot::Get();
    const float adrenalin = hero ? hero->Adrenalin() * 100.f : 0.f;
    // Halves round to the even neighbour: an adrenaline of 0.125 gives 12.5 and is sent as 12,
    // while 0.375 gives 37.5 and is sent as 38. Without a hero the score is 0.
    OstrelWrapper::TrackLevelFailed(level, static_cast<int>(engine::Mathf::RoundHalfEven(adrenalin)));
    if (OstrelManager::IsInterStartLevelEnded())
        OstrelWrapper::ShowInterstitial(OstrelManager::InterLevelRestart);
    const LevelSetup* setup = scenes->levelSequence ? scenes->levelSequence->GetLevel(level) : nullptr;
    if (!setup) {
        engine::Log::Error("LevelRestartButton: the scene controller has no level sequence to find level " +
                           std::to_string(level) + " in");
        return;
    }
    scenes->LoadSceneByFade(setup->SceneName());
}
