/*
 * Turns the program's arguments into a CommandLine. One pass over the arguments handles each
 * option by itself: a flag sets a field, an option with a value takes the next argument and checks
 * it before storing it. Rules that involve two options wait until the pass is over, so the order
 * in which options are typed makes no difference to them. The first problem found ends the parse
 * with false and a message for the user. File names are only checked for being non-empty here, not
 * for whether the file exists.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>

#include "platform/content/InputLimits.h"

namespace {

// Succeeds only when the number takes up the whole text. For "12x", from_chars reads 12 and stops
// at the x, so `end` falls short of the text's end and the result is false, although `out` already
// holds 12. Empty text, a leading space or a leading plus sign fail at the first character, and a
// number too large for T sets `ec`. Since `out` may have changed on failure, callers must go by
// the return value.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// More than the levels of every pack several times over, and short of a run that never ends.
constexpr int kMostBotLevels = 1000;

}  // namespace

// Works out a path from the environment and creates no folder. Parse calls it before reading any
// option, so --data-dir simply replaces the result.
std::filesystem::path CommandLine::DefaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the path would be the relative
    // "stormstride", which depends on the folder the program was started from.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "stormstride";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "stormstride";
    // With neither variable to go by, the data lands in a folder under the current directory, so
    // starting from another directory finds other saves.
    return std::filesystem::current_path() / "stormstride-data";
}

// The defaults quoted in this text are typed by hand. The 30 frames of --screenshot are set near
// the end of Parse and the 1 of --levels in the CommandLine struct, so a change there must be
// repeated here.
std::string CommandLine::Usage() {
    return "Usage: stormstride [options]\n"
           "\n"
           "Stormstride: run the path, gather elements, beat the boss.\n"
           "\n"
           "Options:\n"
           "  --help                  show this text and exit\n"
           "  --version               print the version and exit\n"
           "  --headless              run without a window, at a fixed 1/60 s step, as fast as it can\n"
           "  --frames N              quit after N frames\n"
           "  --data-dir DIR          where saves, game.log and analytics.jsonl live\n"
           "                          (default $XDG_DATA_HOME/stormstride or ~/.local/share/stormstride)\n"
           "  --remote-config FILE    remote game settings laid over the defaults\n"
           "                          (default: remote_config.json in the data dir, if present)\n"
           "  --ads watch|cancel|unavailable\n"
           "                          what the stand-in ad service does when an ad is asked for\n"
           "  --seed N                seed of the random source, for repeatable runs\n"
           "  --validate-content      load every content file, list what is wrong and exit\n"
           "                          (0 when everything loads, 1 otherwise); with --level-file,\n"
           "                          that level file too\n"
           "  --preview-elements      with --level N: print, as one JSON object, the elements level N\n"
           "                          would deal with the save of --data-dir, and exit; nothing is\n"
           "                          played or saved (1 for a bad level or a damaged save)\n"
           "  --screenshot FILE       run --frames frames (default 30) in a window at a fixed 1/60 s\n"
           "                          step, write the last one to FILE as a PNG and quit (only the\n"
           "                          last few frames are drawn)\n"
           "  --level N               play level N of the level sequence (1 and up) instead of the\n"
           "                          stored one; winning moves on from there and is saved as usual\n"
           "  --level-file FILE       play the level described by FILE, again and again\n"
           "                          (default: the levels of assets/level_sequence.json)\n"
           "  --demo                  show the demo scene (text, icons) instead of a level\n"
           "  --input FILE            play the touches written in FILE, one a line:\n"
           "                          FRAME down|move|up X Y (frames from 1, window pixels\n"
           "                          from the top-left corner, # starts a comment)\n"
           "  --stats                 print the median frame time and the draw calls per frame at exit\n"
           "  --window WxH            open the window W × H pixels (default: the portrait shape, as\n"
           "                          tall as the desktop leaves room for)\n"
           "  --verbose               show every log line on the console too (they always go to\n"
           "                          game.log in the data dir)\n"
           "  --bot good|poor|idle    a bot plays from the save, with drags and taps only: good steers\n"
           "                          for its elements and fights fast, poor steers late and taps\n"
           "                          slowly, idle taps to start and does nothing else\n"
           "  --levels N              with --bot: the levels to play (a retry counts as one), default 1\n"
           "  --report FILE           with --bot: write one JSON line per level played to FILE\n";
}

// `args` must not include the program's name, which would be refused as an unknown option. When an
// option with a value is repeated, the last one wins. --help and --version only set their flags:
// the arguments after them are still checked and can still fail the parse. After a false return
// `out` is partly filled and should not be used.
bool CommandLine::Parse(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    out = CommandLine{};
    out.dataDir = DefaultDataDir();
    bool levelsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the value of the option at `i` and moves `i` onto it, so that the loop's own
        // step then lands on the next option. With "--frames 60 --stats", `i` goes from 0 to 1
        // here and the loop goes on at 2. The value is taken as it stands, even if it starts with
        // dashes.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return false;
            // Zero passes here, as a run of no frames; only --screenshot refuses it, after the
            // loop.
            if (!ParseNumber(v, n) || n < 0) {
                error =
                    "--frames needs a whole number of frames, not '" + engine::InputLimits::Excerpt(v) + "'";
                return false;
            }
            out.frames = n;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            out.dataDir = v;
        } else if (a == "--remote-config") {
            if (!value(v)) return false;
            // Empty would quietly mean "the data folder's file", not the file the caller meant.
            if (v.empty()) {
                error = "--remote-config needs a file name";
                return false;
            }
            out.remoteConfig = v;
        } else if (a == "--ads") {
            if (!value(v)) return false;
            auto policy = engine::SdkOptions::ParseAdPolicy(v);
            if (!policy) {
                error = "--ads must be watch, cancel or unavailable, not '" +
                        engine::InputLimits::Excerpt(v) + "'";
                return false;
            }
            out.ads = *policy;
        } else if (a == "--seed") {
            std::uint32_t n = 0;
            if (!value(v)) return false;
            // The type does the range check: from_chars accepts no minus sign for an unsigned
            // number, and 4294967296 does not fit 32 bits, so both "-1" and that value fail.
            if (!ParseNumber(v, n)) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" +
                        engine::InputLimits::Excerpt(v) + "'";
                return false;
            }
            out.seed = n;
        } else if (a == "--validate-content") {
            out.validateContent = true;
        } else if (a == "--preview-elements") {
            out.previewElements = true;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--screenshot needs a file name";
                return false;
            }
            out.screenshot = v;
        } else if (a == "--level") {
            int n = 0;
            if (!value(v)) return false;
            if (!ParseNumber(v, n) || n < 1) {
                error = "--level needs a level number of 1 or more, not '" + engine::InputLimits::Excerpt(v) +
                        "'";
                return false;
            }
            out.level = n;
        } else if (a == "--level-file") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--level-file needs a file name";
                return false;
            }
            out.levelFile = v;
        } else if (a == "--demo") {
            out.demo = true;
        } else if (a == "--input") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--input needs a file name";
                return false;
            }
            out.input = v;
        } else if (a == "--stats") {
            out.stats = true;
        } else if (a == "--window") {
            if (!value(v)) return false;
            // The message for a bad size is left to WindowSize::Parse, which is handed `error` for
            // it.
            out.window = WindowSize::Parse(v, error);
            if (!out.window) return false;
        } else if (a == "--verbose") {
            out.verbose = true;
        } else if (a == "--bot") {
            if (!value(v)) return false;
            out.bot = ParseBotKind(v);
            if (!out.bot) {
                error = "--bot must be good, poor or idle, not '" + engine::InputLimits::Excerpt(v) + "'";
                return false;
            }
        } else if (a == "--levels") {
            if (!value(v)) return false;
            // This one parses straight into `out.levels`, so a refused value such as 0 or 1001
            // stays there, but the parse fails with it.
            if (!ParseNumber(v, out.levels) || out.levels < 1 || out.levels > kMostBotLevels) {
                error = "--levels needs a whole number from 1 to " + std::to_string(kMostBotLevels) +
                        ", not '" + engine::InputLimits::Excerpt(v) + "'";
                return false;
            }
            // The default is already 1, so the number alone cannot show whether --levels was
            // typed; the check that it goes with --bot needs this flag.
            levelsGiven = true;
        } else if (a == "--report") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--report needs a file name";
                return false;
            }
            out.report = v;
        } else {
            // Bare words end up here too, and so does "--frames=60", because a value must be an
            // argument of its own.
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    if (out.bot && out.report.empty()) {
        error = "--bot needs --report FILE for what it played";
        return false;
    }
    // When both options are given without --bot, the message names --levels only.
    if (!out.bot && (levelsGiven || !out.report.empty())) {
        error = std::string(levelsGiven ? "--levels" : "--report") + " goes with --bot";
        return false;
    }
    if (out.bot && !out.input.empty()) {
        error = "--bot plays by itself and cannot be combined with --input";
        return false;
    }
    if (out.previewElements && !out.level) {
        error = "--preview-elements needs the level to preview (--level N)";
        return false;
    }
    if (out.demo && !out.levelFile.empty()) {
        error = "--demo shows the demo scene and cannot be combined with --level-file";
        return false;
    }
    if (!out.screenshot.empty() && out.headless) {
        error = "--screenshot draws in a window and cannot be combined with --headless";
        return false;
    }
    if (out.window && out.headless) {
        error = "--window sizes the window and cannot be combined with --headless";
        return false;
    }
    // The default applies only when --frames is absent. An explicit "--frames 0" holds a value, so
    // it is kept and refused by the next check. That check reads `*out.frames`, so it must come
    // after this line, which makes sure there is a value.
    if (!out.screenshot.empty() && !out.frames) out.frames = 30;
    if (!out.screenshot.empty() && *out.frames < 1) {
        error = "--screenshot needs at least one frame (--frames 1 or more)";
        return false;
    }
    return true;
}
