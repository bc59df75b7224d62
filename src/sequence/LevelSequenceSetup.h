#pragma once
#include <memory>
#include <vector>

#include "sequence/CurrencySetup.h"
#include "sequence/LocationPackSetup.h"

namespace engine {
class Sprite;
}

// The order of the game's levels: packs of locations of levels. Level numbers count from 1 and
// run through the packs in order; past the last pack, the last pack is played again and again.
// Every lookup leaves a cursor on the pack and location it found, which the location progress
// reads; the cursor is not stored.
class LevelSequenceSetup {
public:
    std::vector<LocationPackSetup> packs;
    int baseCurrency = 0;
    int currencyFailDivider = 0;
    int addCurrencyPerPeriod = 0;
    int addCurrencyLevelPeriod = 0;
    int addCurrency = 0;
    int addCurrencyPeriod = 0;
    // How many won levels each successive element item takes; the last entry holds from then on.
    std::vector<int> levelsToNewElement;

    int currentPackIndex = 0;
    int currentLocationIndex = 0;

    // The setup of a level number (1 and up; less counts as 1), moving the cursor. Null only for a
    // sequence without levels, which the content loader refuses.
    const LevelSetup* GetLevel(int levelNumber);
    // GetLevel of the stored level number.
    const LevelSetup* CurrentLevel();
    // The pack of a 0-based level index, into currentPackIndex; `levelIndexInPack` gets the
    // index inside that pack.
    void GetPackIndex(int playerLevelIndex, int& levelIndexInPack);
    // The location and level of an index inside the current pack, into currentLocationIndex.
    const LevelSetup* GetCurrentLevelInLocation(int levelIndexInPack);
    // Where a level number stands inside its location (0-based); moves the pack cursor only.
    int GetLocationLevelIndex(int levelNumber);
    // Where an index inside the current pack stands inside its location; moves no cursor.
    int GetLevelIndex(int levelIndexInPack) const;
    // The number of levels of the location under the cursor.
    int GetLocationLevelsCount() const;
    std::shared_ptr<engine::Sprite> GetCurrentLocationImage() const;
    // The next location's picture: the next in the pack, else the first of the next pack, and at
    // the end of the sequence the first of the last pack, which is what is played next.
    std::shared_ptr<engine::Sprite> GetNextLocationImage() const;
    // currentPackIndex, at most the last pack.
    int PackIndex() const;
    // The element progress, in percent, one won level earns at the stored level number.
    int GetPiecesPerLevel() const;
    // GetPiecesPerLevel at a given level number.
    int PiecesPerLevelAt(int levelNumber) const;
    ::CurrencySetup CurrencySetup() const;
    // The 0-based index of a level number; numbers below 1 count as 1.
    static int IndexOf(int levelNumber);

private:
    const LocationPackSetup* PackAt(int index) const;
    const LocationLevelSetup* LocationAt(int packIndex, int locationIndex) const;
};
