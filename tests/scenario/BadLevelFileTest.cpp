// The game itself, started as a player or a level designer starts it, with level files that are
// broken in the ways hand-edited files break: it must say which file and which field, and stop
// cleanly rather than crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Owns a new folder for as long as the object lives. Copying is deleted because two owners would
// each remove the same folder.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X's in the buffer it is given, so the pattern has to be a
        // writable string and the path can be taken only after the call.
        std::string pattern = (fs::temp_directory_path() / "bad-level-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        _path = pattern;
    }
    ~TempDir() {
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor.
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

// The defaults describe a game that never started. Tests check `exited` before `code`, since -1
// also stands for a run ended by a signal.
struct Outcome {
    bool exited = false;  // false: killed by a signal (a crash, an abort)
    int code = -1;
    std::string output;  // standard output and error together
};

// Runs the game headless with its saves in a folder of their own; `content` (when set) is where
// it reads its content from instead of the copy beside the program.
Outcome RunGame(const std::vector<std::string>& args, const fs::path& content = {}) {
    // Each run gets its own folder, so no save carries over from one run to the next. The log lies
    // in it too and must be read before the function returns.
    TempDir scratch;
    const std::string log = (scratch.path() / "out.txt").string();
    std::vector<std::string> all{STORMSTRIDE_GAME, "--headless", "--data-dir",
                                 (scratch.path() / "data").string()};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of `all`, which must not be changed or resized from
    // here until the game is spawned. The list ends with a null pointer, as posix_spawn expects;
    // `envp` below follows the same rules.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Copies the environment without any inherited content setting, so a value from the
    // developer's shell cannot redirect the run. rfind with position 0 matches only at the start
    // of the string, which makes it a prefix test.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("STORMSTRIDE_CONTENT=", 0) != 0) env.emplace_back(*e);
    if (!content.empty()) env.push_back("STORMSTRIDE_CONTENT=" + content.string());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Order matters: standard output is opened on the log first, then standard error is made a
    // duplicate of it. Both share one file offset, so neither overwrites the other; swapped,
    // errors would go to the test's own output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    // The result is an error number, not -1 with errno. When it isn't zero there is no child to
    // wait for, and the default Outcome returned makes the caller's check of `exited` fail.
    const int rc = posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome out;
    if (rc != 0) {
        ADD_FAILURE() << "could not start " << all[0];
        return out;
    }
    int status = 0;
    // The log is complete only once the game has ended, so the wait comes before the read.
    waitpid(pid, &status, 0);
    out.exited = WIFEXITED(status);
    out.code = out.exited ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    out.output = text.str();
    return out;
}

// Parsed anew on every call, so that one case's damage never shows up in another's level.
Json TestLevel() {
    std::ifstream in(fs::path(STORMSTRIDE_SOURCE_CONTENT) / "levels" / "TestLevel.json");
    return Json::parse(in);
}

// The temporary stream closes at the end of the statement, so the text is on disk before a game is
// started on it. Binary mode keeps the bytes as given.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The text is a function rather than a string so that the shipped level is read when a test needs
// it, not while the table is built at program start.
struct BadFile {
    const char* name;
    std::function<std::string()> text;
    const char* message;  // must follow "<file>: "
};
// GoogleTest finds this by argument type and prints a parameter by its name; without it, a failure
// would show the raw bytes of the struct.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

// Breaks a fresh copy of the shipped level in one way and gives back its text, so the rest of the
// file stays valid and the expected message can only come from that change.
std::string Spoilt(const std::function<void(Json&)>& spoil) {
    Json level = TestLevel();
    spoil(level);
    return level.dump(2);
}

// Shared by three tests: one run per entry, one that picks entry 1 by index, and one that puts all
// of them in a single content folder. Names serve as test names and file names, so they must be
// unique and made of letters and digits. Each entry must cause exactly one error, as the last of
// those tests compares the error count with the table's size.
const BadFile kBadFiles[] = {
    {"MissingPart", [] { return Spoilt([](Json& j) { j.erase("camera"); }); }, "camera: missing"},
    {"MissingField", [] { return Spoilt([](Json& j) { j["road"][0].erase("width"); }); },
     "road[0].width: missing"},
    {"UnknownPrefab", [] { return Spoilt([](Json& j) { j["road"][0]["prefab"] = "Rood"; }); },
     "road[0].prefab: unknown prefab 'Rood'"},
    {"UnknownEnemyPrefab", [] { return Spoilt([](Json& j) { j["enemies"][0]["prefabs"][0] = "Dragon"; }); },
     "enemies[0].prefabs[0]: unknown prefab 'Dragon'"},
    {"OnePointPath", [] { return Spoilt([](Json& j) { j["path"]["points"] = Json::parse("[[0, 0, 0]]"); }); },
     "path.points: a path needs at least two points"},
    {"PathPointsFarApart",
     [] { return Spoilt([](Json& j) { j["path"]["points"] = Json::parse("[[0, 0, 0], [0, 0, 1e38]]"); }); },
     "path.points[1][2]: 1E+38 is too far out"},
    {"CutShort", [] { return TestLevel().dump(2).substr(0, 300); }, "parse error"},
    {"Empty", [] { return std::string(); }, "parse error"},
    {"NotAnObject", [] { return std::string("[1, 2, 3]"); }, "expected an object"},
    // A file that reads but that the game cannot play: validation must say so too.
    {"BossIsHero", [] { return Spoilt([](Json& j) { j["boss"]["character"] = "hero"; }); },
     "hero.character and boss.character: the fighters that can be built are 'hero' and 'boss'"},
    // Handles that long overflow, and the path's step count with them.
    {"HugeSmoothness", [] { return Spoilt([](Json& j) { j["path"]["smoothness"] = 3e38; }); },
     "path.smoothness: expected 0 to 4"},
    {"FarOffset", [] { return Spoilt([](Json& j) { j["pickups"][0]["offset"] = 1e30; }); },
     "pickups[0].offset: must be within -10000..10000"},
    {"TooManyPickups",
     [] {
         return Spoilt([](Json& j) {
             // Has to be a copy, because the next line replaces the array it comes from. The 4097
             // copies take indices 0 to 4096, and the message names the first one over the limit.
             const Json pickup = j["pickups"][0];
             j["pickups"] = Json::array();
             for (int i = 0; i < 4097; ++i) j["pickups"].push_back(pickup);
         });
     },
     "pickups[4096]: more than 4096 items in one array"},
    {"KeyTwice",
     [] {
         // Edited as text because a Json object holds a key only once. substr(1) drops the opening
         // brace, so the result starts with an extra "finish" and goes on to the level's own.
         const std::string text = TestLevel().dump(2);
         return "{\"finish\": {}," + text.substr(1);
     },
     "finish: the key \"finish\" is given twice"},
    {"HugeKey", [] { return Spoilt([](Json& j) { j[std::string(100000, 'k')] = 1; }); },
     "a key of 100000 bytes"},
};

class BadLevelFile : public ::testing::TestWithParam<BadFile> {};

// The frame limit makes a wrongly accepted file end by itself with code 0, so it fails the check
// for code 1 rather than playing on.
TEST_P(BadLevelFile, IsRefusedNamingTheFileAndTheFieldAndTheGameStops) {
    TempDir dir;
    const fs::path file = dir.path() / "Broken.json";
    Write(file, GetParam().text());
    const Outcome run = RunGame({"--frames", "30", "--level-file", file.string()});
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find(file.string() + ": " + GetParam().message), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Game, BadLevelFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             return std::string(info.param.name);
                         });

// The control for the table above: the same level, parsed and written again but not spoilt, has to
// play. This shows that the refusals come from the damage and not from the rewriting or the file's
// place.
TEST(BadLevelFiles, TheShippedLevelPlaysWhereItsBrokenCopiesAreRefused) {
    TempDir dir;
    const fs::path file = dir.path() / "Copy.json";
    Write(file, TestLevel().dump(2));
    const Outcome run = RunGame({"--frames", "30", "--level-file", file.string()});
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;

    const Outcome absent = RunGame({"--frames", "30", "--level-file", (dir.path() / "Absent.json").string()});
    ASSERT_TRUE(absent.exited) << absent.output;
    EXPECT_EQ(absent.code, 1);
    EXPECT_NE(absent.output.find("Absent.json is not a readable file"), std::string::npos) << absent.output;
}

// A level file kept outside the content folder is checked with it when named.
TEST(BadLevelFiles, ContentValidationChecksANamedLevelFileToo) {
    TempDir dir;
    const fs::path good = dir.path() / "Mine.json", bad = dir.path() / "Broken.json";
    Write(good, TestLevel().dump(2));
    // Entry 1 is MissingField, so the expected text ends in "road[0].width: missing". The index is
    // used again below and has to stay the same in both places.
    Write(bad, kBadFiles[1].text());
    struct Case {
        fs::path file;
        int code;
        std::string says;
    };
    for (const Case& c :
         {Case{good, 0, "all content in "}, Case{bad, 1, bad.string() + ": " + kBadFiles[1].message},
          Case{dir.path() / "Absent.json", 1, "Absent.json: not a readable file"}}) {
        const Outcome run = RunGame({"--validate-content", "--level-file", c.file.string()});
        ASSERT_TRUE(run.exited) << run.output;
        EXPECT_EQ(run.code, c.code) << c.file << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

TEST(BadLevelFiles, ContentValidationListsEveryBrokenLevelAndFails) {
    TempDir dir;
    const fs::path content = dir.path() / "content";
    // Works on a full copy, so that broken files can be added beside good ones without touching
    // the source tree.
    fs::copy(STORMSTRIDE_SOURCE_CONTENT, content, fs::copy_options::recursive);
    // Run before anything is broken: if the copy itself did not validate, the errors counted later
    // would prove nothing.
    const Outcome clean = RunGame({"--validate-content"}, content);
    ASSERT_TRUE(clean.exited) << clean.output;
    EXPECT_EQ(clean.code, 0) << clean.output;
    EXPECT_NE(clean.output.find("all content in " + content.string() + " loads"), std::string::npos)
        << clean.output;

    // No file is named on the command line; validation has to find these by going through the
    // levels folder.
    for (const BadFile& bad : kBadFiles)
        Write(content / "levels" / (std::string(bad.name) + ".json"), bad.text());
    const Outcome run = RunGame({"--validate-content"}, content);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 1) << run.output;
    for (const BadFile& bad : kBadFiles) {
        const fs::path file = content / "levels" / (std::string(bad.name) + ".json");
        EXPECT_NE(run.output.find(file.string() + ": " + bad.message), std::string::npos) << bad.name << "\n"
                                                                                          << run.output;
    }
    // With the 15 entries now in the table this reads "15 content error(s)". Together with the
    // loop above it shows that checking goes on after the first bad file and reports none twice.
    const std::string count = std::to_string(std::size(kBadFiles)) + " content error(s)";
    EXPECT_NE(run.output.find(count), std::string::npos) << run.output;
    // An error line gives the file name followed by a colon, so the colon keeps a mere mention of
    // the level from matching.
    EXPECT_EQ(run.output.find("TestLevel.json:"), std::string::npos) << "the shipped level is still good";
}

// The looks are content too: a broken look file stops validation as a broken level does, and so
// does a preset file that lacks an effect the game plays.
TEST(BadLevelFiles, ContentValidationRefusesBrokenLookFiles) {
    struct Case {
        const char* file;  // under the content folder
        std::function<void(Json&)> breakIt;
        std::string says;  // after "<file>: "
    };
    // Some cases depend on positions in the shipped files: index 14 of the elements has to be the
    // Energy entry, and index 1 has to have a characterPreset. Reordering that file means changing
    // these cases as well.
    const Case cases[] = {
        {"materials/looks.json", [](Json& j) { j["looks"]["Road"]["color"] = "#12"; },
         "looks.Road.color: '#12' is neither a palette name nor a colour"},
        {"materials/looks.json", [](Json& j) { j["looks"].erase("Coin"); },
         "looks: no look 'Coin', which the level objects use"},
        {"assets/vfx.json", [](Json& j) { j["presets"].erase("Wind"); },
         "presets: no preset 'Wind', which the camera rig plays"},
        {"assets/vfx.json", [](Json& j) { j["presets"]["Sparkle"]["base"] = "Bursst"; },
         "presets.Sparkle.base: unknown preset 'Bursst'"},
        {"assets/elements.json", [](Json& j) { j["elements"].erase(j["elements"].begin() + 14); },
         "elements: no entry for Energy"},
        {"assets/elements.json",
         [](Json& j) { j["elements"][1]["characterPreset"]["slotsMaterial"] = "Rock"; },
         "elements[1].characterPreset.slotsMaterial: no look 'Rock' in materials/looks.json"},
        {"materials/looks.json", [](Json& j) { j["looks"].erase("BodyLitLight"); },
         "looks: no look 'BodyLitLight', which bodies with element layers wear"},
        {"assets/skins/Hero.json", [](Json& j) { j["skinManager"]["layerSlots"][0]["bone"] = "Tail"; },
         "skinManager.layerSlots[0].bone: the rig has no bone 'Tail'"},
    };
    // A new copy for every case keeps the faults apart; several cases damage the same looks.json
    // and would otherwise pile up.
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path content = dir.path() / "content";
        fs::copy(STORMSTRIDE_SOURCE_CONTENT, content, fs::copy_options::recursive);
        const fs::path file = content / c.file;
        Json json;
        {
            // The inner scope closes the reader before Write truncates and rewrites the same file.
            std::ifstream in(file);
            json = Json::parse(in);
        }
        c.breakIt(json);
        Write(file, json.dump(2));
        const Outcome run = RunGame({"--validate-content"}, content);
        ASSERT_TRUE(run.exited) << run.output;
        EXPECT_EQ(run.code, 1) << c.says << "\n" << run.output;
        EXPECT_NE(run.output.find(file.string() + ": " + c.says), std::string::npos) << run.output;

        // Played rather than checked, the game stops with the same message instead of drawing
        // a level with holes in it.
        const Outcome play = RunGame({"--frames", "5"}, content);
        ASSERT_TRUE(play.exited) << play.output;
        EXPECT_EQ(play.code, 1) << c.says << "\n" << play.output;
        EXPECT_NE(play.output.find(file.string() + ": " + c.says), std::string::npos) << play.output;
    }
}

// The item catalogue too: checked as content, and played, the game stops naming the field.
TEST(BadLevelFiles, ABrokenItemCatalogueStopsValidationAndPlay) {
    TempDir dir;
    const fs::path content = dir.path() / "content";
    fs::copy(STORMSTRIDE_SOURCE_CONTENT, content, fs::copy_options::recursive);
    const fs::path file = content / "assets" / "items.json";
    Json json;
    {
        std::ifstream in(file);
        json = Json::parse(in);
    }
    // The expected "starterPack[3]" relies on the shipped pack holding three items, which makes
    // the added one the fourth. A pack of another size would shift the index in the message.
    json["starterPack"].push_back("element_ghost");
    Write(file, json.dump(2));
    const std::string says =
        file.string() + ": starterPack[3]: 'element_ghost' is not the id of any item of the catalogue";
    // Both runs use the same broken folder and must give the same message, whether the content is
    // only checked or is loaded to play.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--validate-content"}, std::vector<std::string>{"--frames", "5"}}) {
        const Outcome run = RunGame(args, content);
        ASSERT_TRUE(run.exited) << run.output;
        EXPECT_EQ(run.code, 1) << args[0] << "\n" << run.output;
        EXPECT_NE(run.output.find(says), std::string::npos) << args[0] << "\n" << run.output;
    }
}

}  // namespace
