#pragma once
#include <memory>
#include <vector>

#include "sequence/LevelSetup.h"

namespace engine {
class Sprite;
}

// A location: the levels played in it, in order, and its picture for the location progress.
class LocationLevelSetup {
public:
    std::vector<LevelSetup> levels;
    std::shared_ptr<engine::Sprite> currentLocationSprite;

    int LevelsCount() const { return static_cast<int>(levels.size()); }
    // The level at `levelNumber` modulo the number of levels; null when the location is empty.
    const LevelSetup* GetLevel(int levelNumber) const;
};
