// Feeds arbitrary text to the level reader as if it were a file under content/levels: it must be
// refused with a message or read into a level, never crash, whatever its size or shape.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzWorld.h"
#include "scenes/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzWorld::Get();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelFile level;
    std::string error;
    // Character names are looked up in the game's own content, so a level naming the real hero
    // gets past that check and further into the reader.
    if (LevelFile::FromText(text, "fuzzed.json", STORMSTRIDE_SOURCE_CONTENT, level, error)) {
        // A level that was taken must answer the questions the game asks of it.
        (void)level.FightDistance();
        (void)level.path.length();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal must say why
    }
    return 0;
}
