// Feeds arbitrary text to the level sequence reader as if it were content/assets/level_sequence.json:
// it must be refused with a message or read into a sequence whose every lookup ends, never crash
// or hang, whatever its size or shape.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzWorld.h"
#include "scenes/LevelSequenceFile.h"
#include "sequence/LevelSequenceSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzWorld::Get();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelSequenceSetup sequence;
    LevelSequenceFile::Levels levels;
    std::string error;
    // Scenes are looked up in the game's own content, so a sequence naming the real test level
    // gets past that check and into the lookups.
    if (LevelSequenceFile::FromText(text, "fuzzed.json", STORMSTRIDE_SOURCE_CONTENT, sequence, levels,
                                    error)) {
        // A sequence that was taken must answer every level number, the ends of int included.
        for (int level : {INT_MIN, 0, 1, 2, 17, 31, 95, 1000000, INT_MAX}) {
            if (!sequence.GetLevel(level)) __builtin_trap();
            (void)sequence.GetLocationLevelsCount();
            (void)sequence.GetCurrentLocationImage();
            (void)sequence.GetNextLocationImage();
            (void)sequence.GetLocationLevelIndex(level);
            (void)sequence.PiecesPerLevelAt(level);
        }
        (void)sequence.CurrencySetup();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal must say why
    }
    return 0;
}
