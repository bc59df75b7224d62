#pragma once
#include <filesystem>
#include <functional>
#include <string>

// Where the level scene builder plugs in: given a level file it registers a scene for it and names
// that scene, or says why it cannot. Until a builder is linked in, the hook is empty and the window
// shows the demo scene instead.
using LevelSceneBuild = std::function<bool(const std::filesystem::path& levelFile, std::string& sceneName, std::string& error)>;
LevelSceneBuild& LevelSceneHook();
