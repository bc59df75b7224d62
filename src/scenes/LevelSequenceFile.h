#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/LevelFile.h"
#include "scenes/LevelSceneBuilder.h"
#include "sequence/LevelSequenceSetup.h"

// content/assets/level_sequence.json: the packs, their locations and the levels of each, named
// by scene, with the money-reward settings and the element pacing. Each level's own settings
// (width, look, spawner setups) are read from its level file, so a designer edits one file per
// level. The loader refuses an empty sequence, pack or location, a scene without a level file,
// a level file that does not load and numbers out of range, naming the file and the field.
class LevelSequenceFile {
public:
    // A level file the sequence names, read once however often it is named.
    struct Level {
        std::filesystem::path file;
        LevelFile level;
    };
    using Levels = std::map<std::string, Level>;  // by scene name

    static std::filesystem::path Path(const std::filesystem::path& contentDir);
    // On failure `sequence` and `levels` are left as they were.
    static bool Load(const std::filesystem::path& contentDir, LevelSequenceSetup& sequence, Levels& levels,
                     std::string& error);
    // `file` only names the source in messages; level files are read from `contentDir`.
    static bool FromText(std::string_view text, const std::string& file,
                         const std::filesystem::path& contentDir, LevelSequenceSetup& sequence,
                         Levels& levels, std::string& error);
    static bool FromJson(const nlohmann::ordered_json& json, const std::string& file,
                         const std::filesystem::path& contentDir, LevelSequenceSetup& sequence,
                         Levels& levels, std::string& error);
    // Turns `sequence` into the one level of `file`, played again and again (a level file of the
    // player's own); the money and element pacing stay. On failure nothing changes.
    static bool PlayOnly(const std::filesystem::path& file, const std::filesystem::path& contentDir,
                         LevelSequenceSetup& sequence, Levels& levels, std::string& error);
    // Registers every level with the engine's scenes by its scene name, build indices from 1;
    // false at the first level that cannot be played, the error naming its file.
    static bool Register(const Levels& levels, LevelSceneBuilder& builder, std::string& error);
    // What --validate-content runs: the sequence and the level files it names load; a failure
    // adds one line.
    static bool Validate(const std::filesystem::path& contentDir, std::vector<std::string>& errors);
};
