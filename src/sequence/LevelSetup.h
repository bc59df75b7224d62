#pragma once
#include <string>
#include <vector>

#include "sequence/GenerationInfo.h"
#include "sequence/SceneField.h"

// One level of the sequence: the scene to load and the settings that differ from level to level.
struct LevelSetup {
    SceneField scene;
    float levelWidth = 3.f;  // the path's playable width; the hero keeps within half of it either side
    int skinIndex = 0;       // the level's look; 1 is the dark variant of the screen art
    std::vector<GenerationInfo> generationInfos;  // one per element spawner

    const std::string& SceneName() const { return scene.SceneName(); }
    float LevelWidth() const { return levelWidth; }
    int SkinIndex() const { return skinIndex; }
    const std::vector<GenerationInfo>& GenerationInfos() const { return generationInfos; }
};
