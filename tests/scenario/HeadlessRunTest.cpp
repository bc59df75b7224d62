// The game started without a window, as ./scripts/play starts it where there is no display: what
// the player's console shows, what goes to game.log, and what the run says at its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/StoreTestDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Standard output and error together, as a terminal shows them; -1 when it did not exit by itself.
int RunGame(const fs::path& dir, std::vector<std::string> args, std::string& console) {
    const std::string out = (dir / "console.txt").string();
    args.insert(args.begin(), {STORMSTRIDE_GAME, "--headless", "--data-dir", (dir / "data").string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    console = Slurp(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HeadlessRun, SaysWhatRanAndKeepsTheStartUpChatterInGameLog) {
    StoreTestDir dir;
    // A tap on the start screen once the level has faded in starts the run.
    std::ofstream(dir.Path() / "tap.txt") << "100 down 270 585\n101 up 270 585\n";
    struct Case {
        std::vector<std::string> args;
        const char* summary;
    };
    const Case cases[] = {
        {{"--frames", "60"},
         "stormstride: Meadow01: waiting for the first tap; 60 frames (1.0 s)\n"
         "stormstride: nothing tapped to start the run; --input FILE plays touches\n"},
        {{"--frames", "140", "--input", (dir.Path() / "tap.txt").string()},
         "stormstride: Meadow01: still running; 140 frames (2.3 s)\n"},
    };
    for (const Case& c : cases) {
        std::string console;
        ASSERT_EQ(RunGame(dir.Path(), c.args, console), 0) << console;
        EXPECT_EQ(console, c.summary) << "only what the player needs, nothing of the services' start-up";
    }
    const std::string log = Slurp(dir.Path() / "data" / "game.log");
    EXPECT_NE(log.find("sdk: starting"), std::string::npos) << log;
    EXPECT_NE(log.find("sdk: ready"), std::string::npos) << log;

    std::string verbose;
    ASSERT_EQ(RunGame(dir.Path(), {"--frames", "60", "--verbose"}, verbose), 0) << verbose;
    EXPECT_NE(verbose.find("sdk: starting"), std::string::npos) << verbose;
    EXPECT_NE(verbose.find("stormstride: Meadow01: waiting for the first tap; 60 frames (1.0 s)"),
              std::string::npos)
        << verbose;
}

TEST(HeadlessRun, AnErrorStillReachesTheConsoleAndNoSummaryFollowsAFailedStart) {
    StoreTestDir dir;
    std::ofstream(dir.Path() / "broken.json") << "{";
    std::string console;
    EXPECT_EQ(RunGame(dir.Path(), {"--level-file", (dir.Path() / "broken.json").string()}, console), 1);
    EXPECT_NE(console.find("broken.json"), std::string::npos) << console;
    EXPECT_EQ(console.find("frames ("), std::string::npos) << console;
}

// The bot from a fresh save, as CI plays it: good wins the first three levels and banks each level's
// money on the result screen; idle, which never strikes, loses the first fight after letting the
// revive offer run out. Every line of the report is a JSON object with the keys a balance sheet reads.
TEST(HeadlessRun, TheGoodBotWinsTheFirstThreeLevelsTheIdleOneLosesTheFirstFight) {
    struct Case {
        const char* kind;
        int levels;
        std::vector<std::string> outcomes;
    };
    const Case cases[] = {
        {"good", 3, {"won", "won", "won"}},
        {"idle", 1, {"lost-fight"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        StoreTestDir dir;
        const fs::path report = dir.Path() / "report.jsonl";
        std::string console;
        ASSERT_EQ(RunGame(dir.Path(),
                          {"--bot", c.kind, "--levels", std::to_string(c.levels), "--ads", "cancel",
                           "--report", report.string()},
                          console),
                  0)
            << console;
        std::ifstream in(report);
        std::vector<nlohmann::json> lines;
        for (std::string line; std::getline(in, line);) {
            const auto json = nlohmann::json::parse(line, nullptr, false);
            ASSERT_FALSE(json.is_discarded()) << line;
            lines.push_back(json);
        }
        ASSERT_EQ(lines.size(), c.outcomes.size()) << console;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const nlohmann::json& line = lines[i];
            for (const char* key :
                 {"level", "scene", "outcome", "run_seconds", "fight_seconds", "money_before", "money_after",
                  "damage_level", "health_level", "pieces", "revive_offered", "revive_taken", "ads_shown"})
                EXPECT_TRUE(line.contains(key)) << key << " in " << line.dump();
            EXPECT_EQ(line.value("level", 0), static_cast<int>(i) + 1) << line.dump();
            EXPECT_EQ(line.value("outcome", ""), c.outcomes[i]) << line.dump();
            EXPECT_GT(line.value("run_seconds", 0.0), 10.0) << line.dump();
            EXPECT_GT(line.value("fight_seconds", 0.0), 0.0) << line.dump();
            // The level's money is banked on the result screen; a level that began with an upgrade
            // bought may end with less than it began with.
            const nlohmann::json none = nlohmann::json::object();
            const nlohmann::json& before = i > 0 ? lines[i - 1] : none;
            if (line.value("damage_level", 1) == before.value("damage_level", 1) &&
                line.value("health_level", 1) == before.value("health_level", 1))
                EXPECT_GT(line.value("money_after", 0), line.value("money_before", 0)) << line.dump();
            const bool lost = c.outcomes[i] == "lost-fight";
            EXPECT_EQ(line.value("revive_offered", !lost), lost) << line.dump();
            EXPECT_FALSE(line.value("revive_taken", true)) << line.dump();
        }
        EXPECT_NE(console.find("the bot played " + std::to_string(c.levels) + " level(s)"), std::string::npos)
            << console;
    }
}

}  // namespace
