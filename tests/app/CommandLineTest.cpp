/*
 * Pins down the command line parser: what it stores for accepted options, which defaults hold
 * without them, and the exact text of its refusals. Accepted lists go through Parsed, which fails
 * the test if the parser refuses them. The refusal table calls CommandLine::Parse directly and
 * compares the whole message, so a reworded message has to be changed in the table as well. The
 * help text is checked more loosely, by looking for fragments.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

// A refusal is reported with EXPECT because the ASSERT macros return nothing and cannot be used in
// a function with a result. The test is then marked as failed but goes on with whatever Parse left
// in cmd.
CommandLine Parsed(const std::vector<std::string>& args) {
    CommandLine cmd;
    std::string error;
    EXPECT_TRUE(CommandLine::Parse(args, cmd, error)) << error;
    return cmd;
}

TEST(CommandLine, WithNoOptionsTheLevelIsPlayed) {
    const CommandLine cmd = Parsed({});
    EXPECT_FALSE(cmd.demo);
    EXPECT_TRUE(cmd.levelFile.empty()) << "the levels come from the level sequence at run time";
    EXPECT_FALSE(cmd.level.has_value()) << "the stored level is played";
    EXPECT_TRUE(cmd.input.empty());
    EXPECT_FALSE(cmd.headless);
}

TEST(CommandLine, ReadsTheSceneAndInputOptions) {
    EXPECT_TRUE(Parsed({"--demo"}).demo);
    EXPECT_EQ(Parsed({"--level-file", "levels/Other.json"}).levelFile, "levels/Other.json");
    // The level is an optional, and an empty one never equals a number, so this also proves that
    // the option was stored.
    EXPECT_EQ(Parsed({"--level", "17"}).level, 17);
    const CommandLine cmd = Parsed({"--input", "taps.txt", "--headless", "--frames", "90"});
    EXPECT_EQ(cmd.input, "taps.txt");
    EXPECT_TRUE(cmd.headless);
    EXPECT_EQ(cmd.frames, 90);
    const CommandLine shot = Parsed({"--demo", "--input", "taps.txt", "--screenshot", "a.png"});
    EXPECT_TRUE(shot.demo);
    // No --frames in this list: 30 is the parser's own number, while the explicit 90 above is kept
    // as given.
    EXPECT_EQ(shot.frames, 30);
    const CommandLine window = Parsed({"--window", "720x1560", "--verbose"});
    // ASSERT ends the test here, since the next lines dereference the optional.
    ASSERT_TRUE(window.window);
    EXPECT_EQ(window.window->width, 720);
    EXPECT_EQ(window.window->height, 1560);
    EXPECT_TRUE(window.verbose);
    EXPECT_FALSE(Parsed({}).window) << "without --window the window fits the display";
    const CommandLine bot = Parsed({"--headless", "--bot", "poor", "--levels", "30", "--report", "r.jsonl"});
    EXPECT_EQ(bot.bot, BotKind::Poor);
    EXPECT_EQ(bot.levels, 30);
    EXPECT_EQ(bot.report, "r.jsonl");
    // Without --levels a bot plays a single level.
    EXPECT_EQ(Parsed({"--bot", "idle", "--report", "r"}).levels, 1);
    EXPECT_FALSE(Parsed({}).bot);
}

TEST(CommandLine, RefusesWhatCannotWorkNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The two --demo rows hold the same options in opposite order and expect the same text, so the
    // outcome must not depend on which comes first. The 1000 nines show that a long value is
    // quoted only up to 60 characters, followed by an ellipsis, which is the three bytes E2 80 A6
    // in UTF-8. For --levels, 0 and 1001 lie just outside the range 1 to 1000. A number too large
    // to hold, such as 99999999999 for --level, gets the same message as a word.
    const Case cases[] = {
        {{"--input"}, "option --input needs a value"},
        {{"--input", ""}, "--input needs a file name"},
        {{"--remote-config", ""}, "--remote-config needs a file name"},
        {{"--seed", std::string(1000, '9')},
         "--seed needs a whole number from 0 to 4294967295, not '" + std::string(60, '9') + "\xE2\x80\xA6'"},
        {{"--demo", "--level-file", "a.json"},
         "--demo shows the demo scene and cannot be combined with --level-file"},
        {{"--level-file", "a.json", "--demo"},
         "--demo shows the demo scene and cannot be combined with --level-file"},
        {{"--headless", "--screenshot", "a.png"},
         "--screenshot draws in a window and cannot be combined with --headless"},
        {{"--frames", "-1"}, "--frames needs a whole number of frames, not '-1'"},
        {{"--screenshot", "a.png", "--frames", "0"},
         "--screenshot needs at least one frame (--frames 1 or more)"},
        {{"--level", "0"}, "--level needs a level number of 1 or more, not '0'"},
        {{"--level", "first"}, "--level needs a level number of 1 or more, not 'first'"},
        {{"--level", "99999999999"}, "--level needs a level number of 1 or more, not '99999999999'"},
        {{"--play"}, "unknown option '--play' (see --help)"},
        {{"--window", "540"}, "--window needs WIDTHxHEIGHT in pixels (e.g. 540x1170), not '540'"},
        {{"--window", "540x1170", "--headless"},
         "--window sizes the window and cannot be combined with --headless"},
        {{"--bot", "great", "--report", "r.jsonl"}, "--bot must be good, poor or idle, not 'great'"},
        {{"--bot", "good"}, "--bot needs --report FILE for what it played"},
        {{"--bot", "good", "--report", ""}, "--report needs a file name"},
        {{"--bot", "good", "--report", "r", "--levels", "0"},
         "--levels needs a whole number from 1 to 1000, not '0'"},
        {{"--bot", "good", "--report", "r", "--levels", "1001"},
         "--levels needs a whole number from 1 to 1000, not '1001'"},
        {{"--levels", "3"}, "--levels goes with --bot"},
        {{"--report", "r.jsonl"}, "--report goes with --bot"},
        {{"--bot", "idle", "--report", "r", "--input", "t.txt"},
         "--bot plays by itself and cannot be combined with --input"},
    };
    // Each row gets a fresh cmd and error, so nothing carries over from the row before. The first
    // argument labels a failure, so a row needs at least one.
    for (const Case& c : cases) {
        CommandLine cmd;
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(c.args, cmd, error)) << c.args[0];
        EXPECT_EQ(error, c.error) << c.args[0];
    }
}

TEST(CommandLine, HelpDescribesTheSceneAndInputOptions) {
    const std::string usage = CommandLine::Usage();
    // Besides options, the list asks for the level sequence's file name and the form of a pointer
    // line. Only these fragments are fixed; the wording around them may change.
    for (const char* option : {"--demo", "--input FILE", "--level-file FILE", "--level N",
                               "level_sequence.json", "FRAME down|move|up X Y"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
