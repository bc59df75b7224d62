#include "sequence/SceneController.h"

#include <cmath>

#include "ads/OstrelWrapper.h"
#include "hud/LoadingPanel.h"
#include "persistence/PlayerData.h"
#include "platform/core/Application.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace {
// The pause on either side of a switch that keeps the old picture.
constexpr float kFreezeFrameSeconds = 0.2f;
}  // namespace

void SceneController::Start() { StartRoutine(Initiate()); }

engine::Routine SceneController::Initiate() {
    while (!OstrelWrapper::IsInitialized()) co_await engine::NextFrame{};
    persistentLevelName = engine::SceneManager::GetActiveScene().name();
    engine::Application::targetFrameRate = 60;
    const int level = PlayerData::Instance().level.Value();
    const LevelSetup* setup = levelSequence ? levelSequence->GetLevel(level) : nullptr;
    if (!setup) {
        engine::Log::Error("SceneController: there is no level sequence to find level " +
                           std::to_string(level) + " in; no level is loaded");
        co_return;
    }
    engine::Log::Info("SceneController: opening level " + std::to_string(level) + " (scene '" +
                      setup->SceneName() + "')");
    LoadSceneByFade(setup->SceneName());
}

void SceneController::LoadSceneByFade(std::string sceneName) {
    Request(std::move(sceneName), ELoadTransition::Fade);
}

void SceneController::LoadSceneByFreezeFrame(std::string sceneName) {
    Request(std::move(sceneName), ELoadTransition::FreezeFrame);
}

void SceneController::Request(std::string sceneName, ELoadTransition transition) {
    if (!isActiveAndEnabled()) return;
    StartRoutine(LoadScene(std::move(sceneName), transition));
}

engine::Routine SceneController::LoadScene(std::string sceneName, ELoadTransition transition) {
    // Between the fade out and the fade back there is a moment with no level at all; a second
    // request then would load a level beside the one on its way, so it is dropped too.
    if (_isFading || _isSwitching) co_return;
    if (!engine::SceneManager::IsRegistered(sceneName)) {
        engine::Log::Error("SceneController: there is no level scene '" + sceneName +
                           "' in the game; staying where it is");
        co_return;
    }
    _isSwitching = true;
    if (!IsPersistentActive()) {
        if (transition == ELoadTransition::FreezeFrame)
            co_await Run(SwitchSceneAndSetActiveWithFreezeFrame(sceneName));
        else
            co_await Run(FadeAndSwitchScenes(sceneName));
    } else {
        co_await Run(FadeAndLoadScene(sceneName));
    }
    _isSwitching = false;
}

engine::Routine SceneController::FadeAndLoadScene(std::string sceneName) {
    if (engine::CanvasGroup* fader = faderCanvasGroup.get()) {
        ShowFader(true);
        fader->SetAlpha(1.f);
    }
    co_await Run(LoadSceneAndSetActive(sceneName));
    SetCameraActive(false);
    StartRoutine(Fade(0.f));
}

engine::Routine SceneController::FadeAndSwitchScenes(std::string sceneName) {
    co_await Run(Fade(1.f));
    SetCameraActive(true);
    OnBeforeSceneUnload.Invoke();
    co_await engine::SceneManager::UnloadSceneAsync(engine::SceneManager::GetActiveScene());
    co_await Run(LoadSceneAndSetActive(sceneName));
    SetCameraActive(false);
    OnAfterSceneLoad.Invoke();
    co_await Run(Fade(0.f));
}

engine::Routine SceneController::SwitchSceneAndSetActiveWithFreezeFrame(std::string sceneName) {
    co_await engine::WaitForSeconds{kFreezeFrameSeconds};
    SetCameraActive(true);
    OnBeforeSceneUnload.Invoke();
    co_await engine::SceneManager::UnloadSceneAsync(engine::SceneManager::GetActiveScene());
    co_await Run(LoadSceneAndSetActive(sceneName));
    SetCameraActive(false);
    co_await engine::WaitForSeconds{kFreezeFrameSeconds};
    OnAfterSceneLoad.Invoke();
}

engine::Routine SceneController::LoadSceneAndSetActive(std::string sceneName) {
    const engine::AsyncOperation load =
        engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
    if (_isFirsLoading) {
        if (LoadingPanel* panel = loadingPanel.get()) panel->StarSecondLoading(load);
        _isFirsLoading = false;
    }
    // Active from the moment it is loaded, in the same step: the level's objects start before this
    // routine resumes, and what they make (the hero) must belong to the level, not to the scene
    // that happened to be active, or it would outlive its level.
    load.completed().Add(this, [] {
        const int count = engine::SceneManager::sceneCount();
        if (count > 0) engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneAt(count - 1));
    });
    co_await load;
}

engine::Routine SceneController::Fade(float finalAlpha) {
    _isFading = true;
    engine::CanvasGroup* fader = faderCanvasGroup.get();
    if (fader) {
        ShowFader(true);
        fader->blocksRaycasts = true;
    }
    const float speed =
        fader && fadeDuration > 0.f ? std::fabs(fader->alpha() - finalAlpha) / fadeDuration : 0.f;
    for (;;) {
        fader = faderCanvasGroup.get();
        if (!fader) break;
        if (engine::Mathf::Approximately(fader->alpha(), finalAlpha)) {
            fader->blocksRaycasts = false;
            // Clear, it is not drawn at all: a screen-sized quad blended for nothing every frame.
            if (fader->alpha() <= 0.f) ShowFader(false);
            break;
        }
        // No duration is a cut.
        if (fadeDuration <= 0.f)
            fader->SetAlpha(finalAlpha);
        else
            fader->SetAlpha(
                engine::Mathf::MoveTowards(fader->alpha(), finalAlpha, speed * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
    _isFading = false;
}

bool SceneController::IsPersistentActive() const {
    const engine::Scene active = engine::SceneManager::GetActiveScene();
    // Before the launch has named it, the persistent scene is the one this controller lives in.
    if (persistentLevelName.empty()) return active == gameObject().scene();
    return active.name() == persistentLevelName;
}

void SceneController::ShowFader(bool shown) {
    if (engine::CanvasGroup* fader = faderCanvasGroup.get()) fader->gameObject().SetActive(shown);
}

void SceneController::SetCameraActive(bool active) {
    if (engine::GameObject* go = camera.get()) go->SetActive(active);
}
