#include "sequence/LocationLevelSetup.h"

const LevelSetup* LocationLevelSetup::GetLevel(int levelNumber) const {
    if (levels.empty()) return nullptr;
    const int count = LevelsCount();
    // A remainder of a negative number is negative; the index must land inside the list.
    const int index = ((levelNumber % count) + count) % count;
    return &levels[static_cast<std::size_t>(index)];
}
