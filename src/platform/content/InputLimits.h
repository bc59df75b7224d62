#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// How much of anything one input file may hold. Every file the game reads comes from outside
// (a player's data folder, a download, a hand edit), so each reader is held to these before it
// builds anything: a file past one is refused with the file, the place and the limit named,
// never read at whatever cost it asks for. The numbers sit well above the largest shipped file.
struct InputLimits {
    std::uintmax_t fileBytes = 0;
    // Arrays and objects inside each other, the top level counting as one.
    std::size_t depth = 0;
    std::size_t members = 0;  // keys of one object
    std::size_t items = 0;    // elements of one array
    std::size_t values = 0;   // every value of the file together
    std::size_t stringBytes = 0;
    std::size_t keyBytes = 0;

    // Content and design data: levels, characters, skins, animation, looks, presets.
    static InputLimits Content();
    // The SDK's remote settings, small enough that reading them never costs a frame.
    static InputLimits RemoteConfig();

    // Samples of one path's arc-length table: a level's road at the finest spacing fits with room.
    static constexpr std::size_t kPathSamples = std::size_t(1) << 20;
    // Lines of a scripted-input file.
    static constexpr std::size_t kScriptLines = 100000;
    static constexpr std::uintmax_t kScriptBytes = std::uintmax_t(4) << 20;

    // At most the first `keep` characters of outside text, then "…", so a message stays one
    // readable line whatever the file held. Cuts at a character boundary of UTF-8.
    static std::string Excerpt(std::string_view text, std::size_t keep = 60);
};

}  // namespace engine
