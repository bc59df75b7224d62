#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/EnemiesListSetup.h"
#include "common/ESkin.h"

// The boss roster's design data, read from content/assets/enemies_list.json: the owned skins never
// used as bosses, the pieces that make a new skin and the variants of levels per new skin that the
// remote configuration chooses between.
struct EnemiesListFile {
    static constexpr const char* kFile = "assets/enemies_list.json";
    // A table this long is far past any game's skins; longer ones are refused as broken.
    static constexpr std::size_t kMaxEntries = 256;

    std::vector<ESkin> excludeSkins;
    int maxPieces = 100;
    std::vector<std::shared_ptr<const EnemiesListSetup>> variants;

    // Reads <contentDir>/assets/enemies_list.json into `out`; false with the file and field named.
    static bool Load(const std::filesystem::path& contentDir, EnemiesListFile& out, std::string& error);
};
