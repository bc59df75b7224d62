#pragma once
#include <vector>

#include "sequence/LocationLevelSetup.h"

// A pack: its locations in play order.
class LocationPackSetup {
public:
    std::vector<LocationLevelSetup> locations;

    // The levels of all its locations together.
    int GetLocationLevelsCount() const;
};
