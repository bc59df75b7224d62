#pragma once
#include <memory>
#include <string>

#include "common/SceneSingleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Signal.h"
#include "platform/ui/CanvasGroup.h"
#include "sequence/ELoadTransition.h"
#include "sequence/LevelSequenceSetup.h"

class LoadingPanel;

// Lives in the persistent scene for the whole run: waits for the SDK, loads the level of the
// stored level number, and from then on replaces one level scene by the next behind a fade to
// black. Transitions run on this controller, so one asked for by a level keeps going after that
// level is unloaded. A transition asked for while one runs is dropped, not queued.
class SceneController : public SceneSingleton<SceneController> {
public:
    // Just before a level scene is unloaded.
    engine::Signal<SceneController> OnBeforeSceneUnload;
    // After the next level scene was loaded and made active, before the picture fades back in.
    engine::Signal<SceneController> OnAfterSceneLoad;

    engine::Ref<engine::CanvasGroup> faderCanvasGroup;  // alpha 0 clear, 1 black
    engine::Ref<LoadingPanel> loadingPanel;             // shown during the first load
    float fadeDuration = 1.f;                           // seconds of a full fade either way
    engine::Ref<engine::GameObject> camera;             // renders while no level scene is there
    std::string persistentLevelName;
    std::shared_ptr<LevelSequenceSetup> levelSequence;

    // Loads `sceneName` behind a fade: the first level under the loading panel, later ones after
    // a fade to black. A scene that is not in the game is refused with a message and the game
    // stays where it is.
    void LoadSceneByFade(std::string sceneName);
    // The same, keeping the old picture on screen instead of fading once a level is loaded.
    void LoadSceneByFreezeFrame(std::string sceneName);

    bool IsFading() const { return _isFading; }
    // From a request that was taken until its new scene is active.
    bool IsSwitching() const { return _isSwitching; }

    void Start() override;

private:
    engine::Routine Initiate();
    engine::Routine LoadScene(std::string sceneName, ELoadTransition transition);
    engine::Routine FadeAndLoadScene(std::string sceneName);
    engine::Routine FadeAndSwitchScenes(std::string sceneName);
    engine::Routine SwitchSceneAndSetActiveWithFreezeFrame(std::string sceneName);
    engine::Routine LoadSceneAndSetActive(std::string sceneName);
    engine::Routine Fade(float finalAlpha);
    void Request(std::string sceneName, ELoadTransition transition);
    bool IsPersistentActive() const;
    void SetCameraActive(bool active);
    void ShowFader(bool shown);

    bool _isFading = false;
    bool _isFirsLoading = true;
    bool _isSwitching = false;
};
