#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/BotKind.h"
#include "app/WindowSize.h"
#include "platform/sdk/SdkOptions.h"

// What the player or a script asked for on the command line.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<long> frames;  // run this many frames, then quit
    std::filesystem::path dataDir;
    std::filesystem::path remoteConfig;
    engine::AdPolicy ads = engine::AdPolicy::Watch;
    std::optional<std::uint32_t> seed;
    bool validateContent = false;      // load every content file, list what is wrong, exit
    bool previewElements = false;      // print the elements --level would be dealt, exit
    std::filesystem::path screenshot;  // write the last frame here as a PNG
    std::optional<int> level;          // the level number to play instead of the stored one
    std::filesystem::path levelFile;   // play this level file instead of the level sequence
    bool demo = false;                 // show the demo scene instead of a level
    std::filesystem::path input;       // play the touches of this script (InputScript)
    bool stats = false;                // print frame-time and draw-call figures at exit
    std::optional<WindowSize> window;  // open the window at this size (default: fit the display)
    bool verbose = false;              // every log line on the console too, not only in game.log
    std::optional<BotKind> bot;        // a bot plays, through the touches a player would make
    int levels = 1;                    // with --bot: how many levels it plays
    std::filesystem::path report;      // with --bot: one JSON line per level played

    // Fills `out`; on a bad argument returns false with a message naming it.
    static bool Parse(const std::vector<std::string>& args, CommandLine& out, std::string& error);
    static std::string Usage();
    // $XDG_DATA_HOME/stormstride, else ~/.local/share/stormstride.
    static std::filesystem::path DefaultDataDir();
};
