#pragma once
#include <memory>
#include <string>

class LevelSequenceSetup;

// The scene that is loaded first and never unloaded: it holds what lives as long as the
// application: the player data store, the item catalogue and the player's inventory. With a level
// sequence it also holds the scene controller that plays the levels of the sequence, its
// full-screen fader, the camera that draws while no level is loaded and the loading panel of the
// first load; without one (a level scene started on its own) it holds no controller.
const std::string& PersistentSceneName();
void RegisterPersistentScene(std::shared_ptr<LevelSequenceSetup> levelSequence = nullptr);
