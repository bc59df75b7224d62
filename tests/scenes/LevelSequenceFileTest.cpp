/*
 * Loads level sequences from real files in a temporary content folder and checks what comes back,
 * what is refused and how a refusal is worded. SequenceContentDir prepares the folder,
 * SmallSequence supplies a valid sequence, and a test writes it, spoiled or not, before calling
 * Load. Load fills two outputs: the sequence of packs, locations and levels, and a map from scene
 * name to level file. Register hands that map to a LevelSceneBuilder, and PlayOnly replaces the
 * levels with a single one. The refusal table also checks that both outputs stay as they were.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>

#include "platform/core/SceneManager.h"
#include "platform/render/Sprite.h"
#include "scenes/LevelSequenceFile.h"
#include "support/World.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A content folder of its own: the fighters, two copies of the shipped test level ("Meadow",
// wide and light, and "Dunes", narrow and dark, with spawner setups) and a sequence file.
class SequenceContentDir {
public:
    SequenceContentDir() {
        // mkdtemp overwrites the six X characters in the buffer it is given, so the pattern has to
        // be a writable string, and the path is taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "sequence-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        _path = pattern;
        fs::create_directories(_path / "assets" / "characters");
        fs::create_directories(LevelFile::LevelsDir(_path));
        for (const char* name : {"hero", "boss"})
            fs::copy_file(LevelFile::CharacterAssetPath(STORMSTRIDE_SOURCE_CONTENT, name),
                          LevelFile::CharacterAssetPath(_path, name));
        Json meadow = TestLevel();
        // With skinIndex and generationInfos taken out, Meadow shows what a level gets when its
        // file omits them: skin 0 and no generation infos.
        meadow["levelWidth"] = 8;
        meadow.erase("skinIndex");
        meadow.erase("generationInfos");
        meadow.erase("elements");  // its markers name the slots that went
        WriteLevel("Meadow", meadow);
        Json dunes = TestLevel();
        dunes["levelWidth"] = 2.5;
        dunes["skinIndex"] = 1;
        // The second entry has no forcedElement, so it must be read as EElement::None, while the
        // first gives Ice.
        dunes["generationInfos"] = Json::parse(R"([{"isTarget": true, "forcedElement": "Ice"},
                                                   {"isTarget": false}])");
        dunes.erase("elements");
        WriteLevel("Dunes", dunes);
    }
    ~SequenceContentDir() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    SequenceContentDir(const SequenceContentDir&) = delete;
    SequenceContentDir& operator=(const SequenceContentDir&) = delete;

    // Reads the shipped level afresh at every call, so callers can alter the result freely. If the
    // file cannot be opened, parse meets empty input and throws.
    static Json TestLevel() {
        std::ifstream in(LevelFile::LevelsDir(STORMSTRIDE_SOURCE_CONTENT) / "TestLevel.json");
        return Json::parse(in);
    }
    // Opening the stream truncates an existing file, so a second call for the same scene replaces
    // the level, as BrokenLevelFile does with Dunes. The stream is a temporary, so the file is
    // flushed and closed by the end of the statement, ready for Load.
    void WriteLevel(const std::string& scene, const Json& json) const {
        std::ofstream(LevelFile::LevelsDir(_path) / (scene + ".json"), std::ios::binary) << json.dump();
    }
    void WriteSequence(const Json& json) const {
        std::ofstream(LevelSequenceFile::Path(_path), std::ios::binary) << json.dump();
    }
    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

// Two packs: Meadow, Meadow, Dunes in two locations, then one location of Dunes, Meadow.
Json SmallSequence() {
    // Pack 0 holds 2 + 1 = 3 levels and pack 1 holds 2. Leaf has the same glyph and colour in both
    // packs, which the check for shared pictures relies on, and the bad cases address entries by
    // these positions.
    return Json::parse(R"({
      "baseCurrency": 100, "currencyFailDivider": 4, "addCurrencyPerPeriod": 20,
      "addCurrencyLevelPeriod": 2, "addCurrency": 10, "addCurrencyPeriod": 5,
      "levelsToNewElement": [3, 5],
      "packs": [
        { "locations": [
          { "currentLocationSprite": { "glyph": "Leaf", "color": [0.3, 0.7, 0.3, 1] },
            "levels": [{ "scene": "Meadow" }, { "scene": "Meadow" }] },
          { "currentLocationSprite": { "glyph": "Sun", "color": [0.9, 0.6, 0.2, 1] },
            "levels": [{ "scene": "Dunes" }] } ] },
        { "locations": [
          { "currentLocationSprite": { "glyph": "Leaf", "color": [0.3, 0.7, 0.3, 1] },
            "levels": [{ "scene": "Dunes" }, { "scene": "Meadow" }] } ] }
      ]
    })");
}

TEST(LevelSequenceFile, ReadsThePacksAndTakesEachLevelsSettingsFromItsLevelFile) {
    SequenceContentDir content;
    content.WriteSequence(SmallSequence());
    LevelSequenceSetup sequence;
    LevelSequenceFile::Levels levels;
    std::string error;
    ASSERT_TRUE(LevelSequenceFile::Load(content.path(), sequence, levels, error)) << error;

    ASSERT_EQ(sequence.packs.size(), 2u);
    EXPECT_EQ(sequence.packs[0].GetLocationLevelsCount(), 3);
    EXPECT_EQ(sequence.packs[1].GetLocationLevelsCount(), 2);
    std::vector<std::string> order;
    // Level numbers start at 1 and run on past the five levels in the file. Levels 1 to 3 come
    // from pack 0, and 4 and 5 from pack 1; 6 and 7 give Dunes and Meadow again, so it is the last
    // pack that repeats. Starting over from pack 0 would give Meadow twice.
    for (int level = 1; level <= 7; ++level) order.push_back(sequence.GetLevel(level)->SceneName());
    EXPECT_EQ(order,
              (std::vector<std::string>{"Meadow", "Meadow", "Dunes", "Dunes", "Meadow", "Dunes", "Meadow"}));

    // Each level file was read once, however often it is named.
    EXPECT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels.at("Dunes").file, LevelFile::LevelsDir(content.path()) / "Dunes.json");
    const LevelSetup& meadow = sequence.packs[0].locations[0].levels[1];
    EXPECT_EQ(meadow.LevelWidth(), 8.f);
    EXPECT_EQ(meadow.SkinIndex(), 0);
    EXPECT_TRUE(meadow.GenerationInfos().empty());
    const LevelSetup& dunes = sequence.packs[1].locations[0].levels[0];
    EXPECT_EQ(dunes.LevelWidth(), 2.5f);
    EXPECT_EQ(dunes.SkinIndex(), 1);
    ASSERT_EQ(dunes.GenerationInfos().size(), 2u);
    EXPECT_TRUE(dunes.GenerationInfos()[0].isTarget);
    EXPECT_EQ(dunes.GenerationInfos()[0].forcedElement, EElement::Ice);
    EXPECT_FALSE(dunes.GenerationInfos()[1].isTarget);
    EXPECT_EQ(dunes.GenerationInfos()[1].forcedElement, EElement::None);

    // Every location has a picture; locations drawn alike share one.
    const auto& forest = sequence.packs[0].locations[0].currentLocationSprite;
    ASSERT_NE(forest, nullptr);
    ASSERT_NE(forest->texture(), nullptr);
    // The handles themselves are compared: equal glyph and colour must give the same sprite
    // object, not merely one that looks alike.
    EXPECT_EQ(forest, sequence.packs[1].locations[0].currentLocationSprite);
    EXPECT_NE(forest, sequence.packs[0].locations[1].currentLocationSprite);
    // One atlas holds them all, so a location's two pictures draw together.
    EXPECT_EQ(forest->texture(), sequence.packs[0].locations[1].currentLocationSprite->texture());
    EXPECT_NE(forest->uvRect(), sequence.packs[0].locations[1].currentLocationSprite->uvRect());

    EXPECT_EQ(sequence.levelsToNewElement, (std::vector<int>{3, 5}));
    EXPECT_EQ(sequence.CurrencySetup().addLevelPeriod, 2);
    EXPECT_EQ(sequence.CurrencySetup().failDivider, 4);
}

// One row of the refusal table. spoil receives a valid SmallSequence and a ready folder and may
// damage either; the test writes the sequence file only afterwards.
struct BadSequenceCase {
    const char* name;
    std::function<void(Json& sequence, SequenceContentDir& content)> spoil;
    // Matched as a substring after the file's path, so a row may give just the start of a longer
    // message, as UnknownGlyph does by stopping inside the list of glyphs.
    std::string message;  // after "<content>/assets/level_sequence.json: "
};

class LevelSequenceFileBad : public ::testing::TestWithParam<BadSequenceCase> {};

TEST_P(LevelSequenceFileBad, IsRefusedNamingTheFileAndTheFieldAndKeepsWhatWasLoaded) {
    SequenceContentDir content;
    Json json = SmallSequence();
    GetParam().spoil(json, content);
    content.WriteSequence(json);
    LevelSequenceSetup sequence;
    // A value that differs from SmallSequence, whose baseCurrency is 100. If a failing Load wrote
    // to its output before it found the fault, the 7 would be gone.
    sequence.baseCurrency = 7;
    LevelSequenceFile::Levels levels;
    std::string error;
    EXPECT_FALSE(LevelSequenceFile::Load(content.path(), sequence, levels, error));
    EXPECT_NE(error.find(LevelSequenceFile::Path(content.path()).string() + ": " + GetParam().message),
              std::string::npos)
        << error;
    EXPECT_EQ(sequence.baseCurrency, 7);
    EXPECT_TRUE(sequence.packs.empty());
    EXPECT_TRUE(levels.empty());
}

// Indices in the messages count from zero, so packs[0].locations[1] is the Dunes location of the
// first pack. Several rows try the nearest bad value, such as 0 where at least 1 is needed, and a
// reward of 2.5 must be refused, not rounded.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelSequenceFileBad,
    ::testing::Values(
        BadSequenceCase{"NoPacks", [](Json& j, SequenceContentDir&) { j["packs"] = Json::array(); },
                        "packs: must hold at least one pack"},
        BadSequenceCase{"EmptyPack",
                        [](Json& j, SequenceContentDir&) { j["packs"][1]["locations"] = Json::array(); },
                        "packs[1].locations: must hold at least one location"},
        BadSequenceCase{
            "EmptyLocation",
            [](Json& j, SequenceContentDir&) { j["packs"][0]["locations"][1]["levels"] = Json::array(); },
            "packs[0].locations[1].levels: must hold at least one level"},
        BadSequenceCase{"SceneWithoutLevelFile",
                        [](Json& j, SequenceContentDir&) {
                            j["packs"][1]["locations"][0]["levels"][1]["scene"] = "Swamp";
                        },
                        "packs[1].locations[0].levels[1].scene: no level file for scene 'Swamp'"},
        BadSequenceCase{"SceneNameLeavesTheFolder",
                        [](Json& j, SequenceContentDir&) {
                            // No level file lies at that path either, yet the message is about the
                            // name, so the name is checked before a file is looked for.
                            j["packs"][0]["locations"][0]["levels"][0]["scene"] = "../Meadow";
                        },
                        "packs[0].locations[0].levels[0].scene: '../Meadow' is not an asset name"},
        BadSequenceCase{"BrokenLevelFile",
                        [](Json&, SequenceContentDir& c) {
                            // The damage is in a level file, not in the sequence: WriteLevel
                            // replaces the good Dunes. Both packs name Dunes, and the error points
                            // at the first place that does. The expected text ends at a colon
                            // because the cause is not compared.
                            Json dunes = SequenceContentDir::TestLevel();
                            dunes["skinIndex"] = 2;
                            c.WriteLevel("Dunes", dunes);
                        },
                        "packs[0].locations[1].levels[0].scene: the level does not load: "},
        BadSequenceCase{
            "LevelWithoutScene",
            [](Json& j, SequenceContentDir&) { j["packs"][0]["locations"][0]["levels"][0] = Json::object(); },
            "packs[0].locations[0].levels[0].scene: missing"},
        BadSequenceCase{"MisspeltField",
                        [](Json& j, SequenceContentDir&) { j["packs"][0]["location"] = Json::array(); },
                        "packs[0].location: unknown field"},
        BadSequenceCase{"NoPicture",
                        [](Json& j, SequenceContentDir&) {
                            j["packs"][0]["locations"][0].erase("currentLocationSprite");
                        },
                        "packs[0].locations[0].currentLocationSprite: missing"},
        BadSequenceCase{
            "UnknownGlyph",
            [](Json& j, SequenceContentDir&) {
                j["packs"][0]["locations"][0]["currentLocationSprite"]["glyph"] = "Tree";
            },
            "packs[0].locations[0].currentLocationSprite.glyph: unknown glyph 'Tree' (one of: Flame,"},
        BadSequenceCase{"ColourPastWhite",
                        [](Json& j, SequenceContentDir&) {
                            j["packs"][0]["locations"][1]["currentLocationSprite"]["color"][0] = 3;
                        },
                        "packs[0].locations[1].currentLocationSprite.color[0]: must be from 0 to 1"},
        BadSequenceCase{
            "TooManyPictures",
            [](Json& j, SequenceContentDir&) {
                Json& locations = j["packs"][0]["locations"];
                // The 64 copies become locations 2 to 65, with red going from 0 to 0.63. At i = 30
                // red is 0.3, the same as Leaf's own, so that copy adds no new picture. That makes
                // 2 + 64 - 1 = 65 different pictures, and the limit of 64 is passed only at the
                // last copy, location 65.
                for (int i = 0; i < 64; ++i) {
                    // This has to be a copy and not a reference, or the new colour would also
                    // change the first location.
                    Json location = locations[0];
                    location["currentLocationSprite"]["color"][0] = i / 100.0;
                    locations.push_back(location);
                }
            },
            "packs[0].locations[65].currentLocationSprite: more than 64 different location pictures"},
        BadSequenceCase{"FailDividerZero", [](Json& j, SequenceContentDir&) { j["currencyFailDivider"] = 0; },
                        "currencyFailDivider: must be at least 1"},
        BadSequenceCase{"NegativeReward", [](Json& j, SequenceContentDir&) { j["baseCurrency"] = -5; },
                        "baseCurrency: must not be negative"},
        BadSequenceCase{"PeriodZero", [](Json& j, SequenceContentDir&) { j["addCurrencyLevelPeriod"] = 0; },
                        "addCurrencyLevelPeriod: must be at least 1 level"},
        BadSequenceCase{"FractionOfAReward", [](Json& j, SequenceContentDir&) { j["addCurrency"] = 2.5; },
                        "addCurrency: expected a whole number"},
        BadSequenceCase{"NoElementPacing",
                        [](Json& j, SequenceContentDir&) { j["levelsToNewElement"] = Json::array(); },
                        "levelsToNewElement: must hold at least one number of levels"},
        BadSequenceCase{"ElementInNoLevels",
                        [](Json& j, SequenceContentDir&) { j["levelsToNewElement"][1] = 0; },
                        "levelsToNewElement[1]: must be at least 1 level"},
        BadSequenceCase{"MissingMoney", [](Json& j, SequenceContentDir&) { j.erase("addCurrencyPeriod"); },
                        "addCurrencyPeriod: missing"},
        BadSequenceCase{"NotAnObject", [](Json& j, SequenceContentDir&) { j = Json::array(); },
                        "expected an object"}),
    [](const ::testing::TestParamInfo<BadSequenceCase>& info) { return std::string(info.param.name); });

TEST(LevelSequenceFile, AMissingOrUnreadableFileIsNamed) {
    SequenceContentDir content;
    LevelSequenceSetup sequence;
    LevelSequenceFile::Levels levels;
    std::string error;
    EXPECT_FALSE(LevelSequenceFile::Load(content.path(), sequence, levels, error));
    EXPECT_NE(error.find(LevelSequenceFile::Path(content.path()).string()), std::string::npos) << error;
    // FromText takes the text itself and a name for it, here seq.json, which must stand at the
    // very start of the error. The text breaks off inside an array, so it is not valid JSON.
    EXPECT_FALSE(
        LevelSequenceFile::FromText("{\"packs\": [", "seq.json", content.path(), sequence, levels, error));
    EXPECT_EQ(error.rfind("seq.json: ", 0), 0u) << error;
    std::vector<std::string> errors;
    EXPECT_FALSE(LevelSequenceFile::Validate(content.path(), errors));
    EXPECT_EQ(errors.size(), 1u);
}

TEST(LevelSequenceFile, TheShippedSequenceLoadsAndEveryLevelItNamesIsRegisteredByName) {
    test::World world;
    LevelSequenceSetup sequence;
    LevelSequenceFile::Levels levels;
    std::string error;
    ASSERT_TRUE(LevelSequenceFile::Load(STORMSTRIDE_SOURCE_CONTENT, sequence, levels, error)) << error;
    // Enough packs and locations that lookups cross both.
    EXPECT_GE(sequence.packs.size(), 2u);
    std::set<std::string> named;
    for (const LocationPackSetup& pack : sequence.packs) {
        EXPECT_GE(pack.locations.size(), 2u);
        for (const LocationLevelSetup& location : pack.locations) {
            EXPECT_NE(location.currentLocationSprite, nullptr);
            for (const LevelSetup& level : location.levels) named.insert(level.SceneName());
        }
    }
    LevelSceneBuilder builder(world.engine);
    std::vector<std::string> errors;
    ASSERT_TRUE(builder.LoadContent(STORMSTRIDE_SOURCE_CONTENT, errors)) << errors.front();
    ASSERT_TRUE(LevelSequenceFile::Register(levels, builder, error)) << error;
    for (const std::string& scene : named) EXPECT_TRUE(engine::SceneManager::IsRegistered(scene)) << scene;
    // Since the set holds each scene once, equal counts show that nothing besides the named scenes
    // was registered. This needs a scene list that is empty when the test starts.
    EXPECT_EQ(engine::SceneManager::sceneCountInBuildSettings(), static_cast<int>(named.size()));
}

TEST(LevelSequenceFile, ALevelThatCannotBePlayedIsNotRegisteredAndItsFileIsNamed) {
    test::World world;
    SequenceContentDir content;
    content.WriteSequence(SmallSequence());
    LevelSequenceSetup sequence;
    LevelSequenceFile::Levels levels;
    std::string error;
    ASSERT_TRUE(LevelSequenceFile::Load(content.path(), sequence, levels, error)) << error;
    // Changed in memory after Load has accepted the files, so it is left to Register to refuse the
    // pair of characters.
    levels.at("Meadow").level.bossCharacter = "hero";
    LevelSceneBuilder builder(world.engine);
    std::vector<std::string> errors;
    ASSERT_TRUE(builder.LoadContent(STORMSTRIDE_SOURCE_CONTENT, errors)) << errors.front();
    EXPECT_FALSE(LevelSequenceFile::Register(levels, builder, error));
    // The error must begin with the path kept in the map, so a fault found this late is still
    // traced to its level file.
    EXPECT_EQ(error.rfind(levels.at("Meadow").file.string() + ": hero.character and boss.character", 0), 0u)
        << error;
    EXPECT_FALSE(engine::SceneManager::IsRegistered("Meadow"));
}

TEST(LevelSequenceFile, ALevelFileOfOnesOwnBecomesTheWholeSequence) {
    SequenceContentDir content;
    content.WriteSequence(SmallSequence());
    LevelSequenceSetup sequence;
    LevelSequenceFile::Levels levels;
    std::string error;
    ASSERT_TRUE(LevelSequenceFile::Load(content.path(), sequence, levels, error)) << error;
    const fs::path mine = content.path() / "Mine.json";
    Json json = SequenceContentDir::TestLevel();
    json["skinIndex"] = 1;
    std::ofstream(mine) << json.dump();
    ASSERT_TRUE(LevelSequenceFile::PlayOnly(mine, content.path(), sequence, levels, error)) << error;
    // With one level in the sequence, numbers beyond it, here 2 and 9, lead back to it. Its scene
    // name is the file's name without the extension.
    for (int level : {1, 2, 9}) EXPECT_EQ(sequence.GetLevel(level)->SceneName(), "Mine");
    EXPECT_EQ(sequence.GetLevel(1)->SkinIndex(), 1);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels.begin()->second.file, mine);
    // The money and the pacing stay the sequence's.
    EXPECT_EQ(sequence.baseCurrency, 100);
    EXPECT_NE(sequence.GetCurrentLocationImage(), nullptr);
    // A broken file changes nothing.
    std::ofstream(mine) << "{";
    // The file now holds an unclosed object and cannot be parsed, so the map must still hold the
    // level from the successful call.
    EXPECT_FALSE(LevelSequenceFile::PlayOnly(mine, content.path(), sequence, levels, error));
    EXPECT_EQ(levels.begin()->first, "Mine");
}

}  // namespace
