#pragma once
#include <vector>

// One variant of the boss roster's pace: how many levels each successive new boss skin should
// take. The remote configuration chooses the variant in force.
class EnemiesListSetup {
public:
    std::vector<int> levelsToNewSkin;

    const std::vector<int>& LevelsToNewSkin() const { return levelsToNewSkin; }
};
