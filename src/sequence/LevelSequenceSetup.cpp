/*
 * Turns a running level number into a level by two searches: the first subtracts whole packs until
 * the index falls inside one, the second does the same with that pack's locations. Their results
 * stay in currentPackIndex and currentLocationIndex, and the location count and pictures are read
 * from there, so GetLevel or CurrentLevel has to run before them. The element progress uses
 * neither index and works from the level number alone.
 */
#include "sequence/LevelSequenceSetup.h"

#include <algorithm>

#include "persistence/PlayerData.h"

namespace {
// Read afresh at each call, so CurrentLevel and GetPiecesPerLevel follow the player's level with
// no copy kept here.
int StoredLevel() { return PlayerData::Instance().level.Value(); }
}  // namespace

int LevelSequenceSetup::IndexOf(int levelNumber) {
    // A stored level below 1 is a damaged save: it counts as the first level, and the lowest
    // number there is must not wrap round to the highest.
    return std::max(levelNumber, 1) - 1;
}

// Clamps, so a pack cursor left beyond a shortened list still reads the last pack. The pointer
// leads into `packs` and holds only until that vector changes.
const LocationPackSetup* LevelSequenceSetup::PackAt(int index) const {
    if (packs.empty()) return nullptr;
    const int last = static_cast<int>(packs.size()) - 1;
    return &packs[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

// Unlike the pack, the location index is not clamped: GetNextLocationImage takes the null as the
// sign that the pack has ended.
const LocationLevelSetup* LevelSequenceSetup::LocationAt(int packIndex, int locationIndex) const {
    const LocationPackSetup* pack = PackAt(packIndex);
    if (!pack || locationIndex < 0 || locationIndex >= static_cast<int>(pack->locations.size()))
        return nullptr;
    return &pack->locations[static_cast<std::size_t>(locationIndex)];
}

const LevelSetup* LevelSequenceSetup::GetLevel(int levelNumber) {
    int levelIndexInPack = 0;
    // This must come first: the location search below reads the currentPackIndex set here.
    GetPackIndex(IndexOf(levelNumber), levelIndexInPack);
    return GetCurrentLevelInLocation(levelIndexInPack);
}

const LevelSetup* LevelSequenceSetup::CurrentLevel() { return GetLevel(StoredLevel()); }

void LevelSequenceSetup::GetPackIndex(int playerLevelIndex, int& levelIndexInPack) {
    currentPackIndex = 0;
    // A stored level below 1 is a damaged save: it plays the first level rather than none.
    int index = std::max(0, playerLevelIndex);
    levelIndexInPack = 0;
    if (packs.empty()) return;
    const int last = static_cast<int>(packs.size()) - 1;
    // With packs of 10 and 5 levels, level 23 has index 22: the first pack leaves 12, and 12 % 5
    // puts it at index 2 of the last. A pack without levels before the last is stepped over, as no
    // index is below 0.
    for (;;) {
        const int count = PackAt(currentPackIndex)->GetLocationLevelsCount();
        if (index < count) break;
        if (currentPackIndex >= last) {
            // Past the end the last pack repeats for ever; its whole turns are skipped at once,
            // so a huge level number costs no more than a small one. An empty last pack has no
            // level to land on.
            index = count > 0 ? index % count : 0;
            currentPackIndex = last;
            break;
        }
        index -= count;
        ++currentPackIndex;
    }
    levelIndexInPack = index;
}

const LevelSetup* LevelSequenceSetup::GetCurrentLevelInLocation(int levelIndexInPack) {
    currentLocationIndex = 0;
    const LocationPackSetup* pack = PackAt(currentPackIndex);
    if (!pack || pack->locations.empty()) return nullptr;
    int index = std::max(0, levelIndexInPack);
    const int lastLocation = static_cast<int>(pack->locations.size()) - 1;
    // The last location is not measured: it takes whatever index is left, and its GetLevel wraps
    // an index too large for it.
    while (currentLocationIndex < lastLocation) {
        const int count = pack->locations[static_cast<std::size_t>(currentLocationIndex)].LevelsCount();
        if (index < count) break;
        index -= count;
        ++currentLocationIndex;
    }
    return pack->locations[static_cast<std::size_t>(currentLocationIndex)].GetLevel(index);
}

int LevelSequenceSetup::GetLocationLevelIndex(int levelNumber) {
    int levelIndexInPack = 0;
    GetPackIndex(IndexOf(levelNumber), levelIndexInPack);
    return GetLevelIndex(levelIndexInPack);
}

int LevelSequenceSetup::GetLevelIndex(int levelIndexInPack) const {
    const LocationPackSetup* pack = PackAt(currentPackIndex);
    int index = std::max(0, levelIndexInPack);
    if (!pack) return index;
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for a pack
    // without locations.
    for (std::size_t i = 0; i + 1 < pack->locations.size(); ++i) {
        const int count = pack->locations[i].LevelsCount();
        if (index < count) break;
        index -= count;
    }
    return index;
}

int LevelSequenceSetup::GetLocationLevelsCount() const {
    const LocationLevelSetup* location = LocationAt(currentPackIndex, currentLocationIndex);
    return location ? location->LevelsCount() : 0;
}

std::shared_ptr<engine::Sprite> LevelSequenceSetup::GetCurrentLocationImage() const {
    const LocationLevelSetup* location = LocationAt(currentPackIndex, currentLocationIndex);
    return location ? location->currentLocationSprite : nullptr;
}

std::shared_ptr<engine::Sprite> LevelSequenceSetup::GetNextLocationImage() const {
    if (packs.empty()) return nullptr;
    const int p = PackIndex();
    if (const LocationLevelSetup* next = LocationAt(p, currentLocationIndex + 1))
        return next->currentLocationSprite;
    const int last = static_cast<int>(packs.size()) - 1;
    // Only this one pack is tried: if it has no locations, the result is null.
    const LocationLevelSetup* first = LocationAt(p < last ? p + 1 : last, 0);
    return first ? first->currentLocationSprite : nullptr;
}

int LevelSequenceSetup::PackIndex() const {
    if (packs.empty()) return 0;
    return std::min(currentPackIndex, static_cast<int>(packs.size()) - 1);
}

int LevelSequenceSetup::GetPiecesPerLevel() const { return PiecesPerLevelAt(StoredLevel()); }

int LevelSequenceSetup::PiecesPerLevelAt(int levelNumber) const {
    if (levelsToNewElement.empty()) return 0;
    // Whole levels per element: a share of 100 rounded up, so the last level always completes it.
    const auto share = [](int levels) { return levels > 0 ? (100 + levels - 1) / levels : 100; };
    int i = IndexOf(levelNumber);
    // With entries 3 and 5, level 5 has index 4: the first entry leaves 1, which is below 5, so
    // the share is 20.
    for (const int n : levelsToNewElement) {
        if (i < n) return share(n);
        i -= n;
    }
    return share(levelsToNewElement.back());
}

::CurrencySetup LevelSequenceSetup::CurrencySetup() const {
    ::CurrencySetup setup;
    // The fields are all int and the names differ between the two types, so a swapped pair would
    // still compile: addCurrencyLevelPeriod goes to addLevelPeriod, addCurrencyPeriod to
    // currencyPeriod.
    setup.baseCurrency = baseCurrency;
    setup.addCurrency = addCurrency;
    setup.addLevelPeriod = addCurrencyLevelPeriod;
    setup.addPerPeriod = addCurrencyPerPeriod;
    setup.failDivider = currencyFailDivider;
    setup.currencyPeriod = addCurrencyPeriod;
    return setup;
}
