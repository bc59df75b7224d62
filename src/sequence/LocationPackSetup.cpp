/*
 * Sums the locations afresh on each call; an empty pack gives 0.
 */
#include "sequence/LocationPackSetup.h"

int LocationPackSetup::GetLocationLevelsCount() const {
    int count = 0;
    for (const LocationLevelSetup& location : locations) count += location.LevelsCount();
    return count;
}
