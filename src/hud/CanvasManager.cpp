/*
 * Awake copies this manager's references into a slot held by the current engine, and the static
 * getters read them back from there. They have nothing to return until Awake has run.
 */
#include "hud/CanvasManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

// Kept by the engine: a new engine has no canvas until its own manager wakes.
CanvasManager::Published& CanvasManager::Slots() { return engine::Engine::Current().State<Published>(); }

void CanvasManager::Awake() {
    Published& p = Slots();
    // The canvas is looked up on the manager's own object, not assigned like the layers.
    p.canvas = gameObject().GetComponent<engine::Canvas>();
    p.base = baseLayer;
    p.helpers = uiHelpersLayer;
    p.ui = uiLayer;
    p.lobby = uiLobbyButtons;
}

engine::Canvas* CanvasManager::mainCanvas() { return Slots().canvas.get(); }
engine::RectTransform* CanvasManager::BaseLayer() { return Slots().base.get(); }
engine::RectTransform* CanvasManager::UiHelpersLayer() { return Slots().helpers.get(); }
engine::RectTransform* CanvasManager::UiLayer() { return Slots().ui.get(); }
engine::RectTransform* CanvasManager::LobbyButtons() { return Slots().lobby.get(); }
