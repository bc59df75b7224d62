#pragma once
#include <string>

// A scene as a level names it: the name it is loaded by. Designers write the name; nothing else of
// the scene is known until it is loaded.
struct SceneField {
    std::string sceneName;

    const std::string& SceneName() const { return sceneName; }
    operator const std::string&() const { return sceneName; }
};
