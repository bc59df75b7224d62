#pragma once
#include <string>

// The scene that is loaded first and never unloaded: it holds what lives as long as the
// application (the player data store, the item catalogue and the player's inventory, and the
// scene-transition controller once it exists).
const std::string& PersistentSceneName();
void RegisterPersistentScene();
