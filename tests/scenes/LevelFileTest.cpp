/*
 * Checks how a level file is read: defaults, optional parts, refusal with file and field named,
 * and validation of a whole levels folder. Most tests build a ContentDir, take the JSON from
 * SmallLevel, change it, write it into that folder and load it. A level names character assets
 * that are read along with it, so the folder also holds copies of the hero and the boss. Refusals
 * that come from a single wrong field sit in one table, run as a parameterised test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "platform/content/InputLimits.h"
#include "scenes/LevelFile.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A content folder of its own: character assets and a levels folder to write files into.
class ContentDir {
public:
    // Makes the folder and fills it with what a level needs in order to load. Tests that want a
    // broken asset overwrite one of the copies afterwards.
    ContentDir() {
        std::string pattern = (fs::temp_directory_path() / "level-test-XXXXXX").string();
        // mkdtemp replaces the X's in place with a name not yet taken, so it needs a writable
        // buffer, and the finished path is read back from the same string. The failure is recorded
        // without stopping, because the fatal gtest macros cannot be used in a constructor.
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        _path = pattern;
        fs::create_directories(_path / "assets" / "characters");
        fs::create_directories(_path / "levels");
        // The real assets are copied, so a level naming "hero" and "boss" passes its character
        // checks. Without them SmallLevel would be refused before a test reached the field it is
        // about.
        for (const char* name : {"hero", "boss"})
            fs::copy_file(LevelFile::CharacterAssetPath(STORMSTRIDE_SOURCE_CONTENT, name),
                          LevelFile::CharacterAssetPath(_path, name));
    }
    ~ContentDir() {
        // With an error code, remove_all reports trouble instead of throwing. An exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    // The object owns its folder and deletes it at the end; a copy would delete the same folder a
    // second time, perhaps while the other was still using it.
    ContentDir(const ContentDir&) = delete;
    ContentDir& operator=(const ContentDir&) = delete;

    // Replaces an asset that is already there, as opening the stream for writing empties the file
    // first.
    void WriteCharacter(const std::string& name, const std::string& text) const {
        std::ofstream(LevelFile::CharacterAssetPath(_path, name), std::ios::binary) << text;
    }
    // Returns the full path because Load takes a file, not a level name. The stream is a
    // temporary, so the text is complete on disk by the time the caller has the path.
    fs::path WriteLevel(const std::string& name, const std::string& text) const {
        const fs::path file = LevelFile::LevelsDir(_path) / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    const fs::path& path() const { return _path; }

private:
    // The temporary folder, made in the constructor and removed with everything in it by the
    // destructor.
    fs::path _path;
};

// The smallest level that loads: a straight path of 100, one road piece, the start, a finish.
Json SmallLevel() {
    // Parsed anew on each call, so a test may change its copy freely. The order of entries matters
    // to the table below: the default spawn point stands second, at index 1, the third pickup
    // carries the optional fields, and the second piece of scenery has three levels of detail. The
    // path is 100 long, which is why distances such as 101 and 120 count as off the path.
    return Json::parse(R"({
      "path": { "points": [[0, 0, 0], [0, 0, 100]] },
      "hero": { "character": "hero" },
      "boss": { "character": "boss" },
      "road": [ { "prefab": "Road", "distance": 0, "length": 100, "width": 6 } ],
      "spawnPoints": [
        { "prefab": "Checkpoint", "order": 2, "isDefaultSpawn": false, "distance": 40 },
        { "prefab": "SpawnPoint", "order": 0, "isDefaultSpawn": true, "distance": 2 }
      ],
      "zones": [ { "prefab": "SlowZone", "distance": 20, "length": 5, "width": 6, "reduceBaseSpeed": 2 } ],
      "obstacles": [ { "prefab": "Barrier", "distance": 30, "reduceBaseSpeed": 4, "resetTime": 2 } ],
      "pickups": [
        { "prefab": "MoneyLifter", "distance": 10, "amountReceived": 5 },
        { "prefab": "MoneyLifter", "distance": 11, "amountReceived": 5 },
        { "prefab": "AdrenalinLifter", "distance": 12, "offset": -1, "height": 0.5, "amountReceived": 1,
          "isMakeCharacterHit": true },
        { "prefab": "MoneyLifter", "distance": 13, "amountReceived": 5 }
      ],
      "enemies": [ { "prefabs": ["PathEnemy", "PathEnemy"], "distance": 50, "rotationOffset": [0, 180, 0] } ],
      "finish": { "prefab": "FinishLine", "distance": 80, "enemyOffset": 3,
                  "camera": { "distance": 84, "offset": 4, "height": 3, "pitch": 15, "yaw": -45 } },
      "camera": { "smoothTime": 0.3, "xMinMaxOffset": [-1, 1], "yMinMaxOffset": [-1, 1], "zMinMaxOffset": [-2, 2],
                  "cameraOffset": [0, 0, 0], "viewPosition": [0, 6, -8], "viewPitch": 20, "fieldOfView": 60 },
      "atmosphere": { "indirectLightColor": [1, 1, 1, 1], "indirectLightIntensity": 1, "exposure": 1,
                      "brightness": 0, "contrast": 0, "skyColor": [0.5, 0.7, 0.9, 1] },
      "scenery": [
        { "prefab": "Trees", "distance": 15, "offset": -9, "lods": [{ "distance": 0 }, { "distance": 40 }] },
        { "prefab": "Crowd", "distance": 85, "offset": 8, "yaw": 90, "scale": 0.8,
          "lods": [{ "distance": 0 }, { "distance": 30, "fadeDistance": 4 }, { "distance": 90, "fadeDistance": 10 }] }
      ]
    })");
}

TEST(LevelFileTest, SmallLevelLoadsWithItsDefaults) {
    ContentDir content;
    const fs::path file = content.WriteLevel("Small.json", SmallLevel().dump());
    LevelFile level;
    std::string error;
    ASSERT_TRUE(LevelFile::Load(file, content.path(), level, error)) << error;

    // The file does not name its scene; the name comes from the file name without its extension.
    EXPECT_EQ(level.sceneName, "Small");
    // SmallLevel gives no sleepRadius, so the engine's default must show through.
    EXPECT_EQ(level.sleepRadius, engine::ActivityFocus::kDefaultSleepRadius);
    // The length is worked out from the points, so a small rounding error is allowed here, unlike
    // for values copied from the file.
    EXPECT_NEAR(level.path.length(), 100.f, 1e-3f);
    EXPECT_EQ(level.heroCharacter, "hero");
    // Sizes are checked with ASSERT throughout, because the lines after them index into the list.
    ASSERT_EQ(level.spawnPoints.size(), 2u);
    EXPECT_EQ(level.spawnPoints[0].prefab, "Checkpoint");  // file order is kept; the spawn controller sorts
    EXPECT_TRUE(level.spawnPoints[1].isDefaultSpawn);
    ASSERT_EQ(level.pickups.size(), 4u);
    EXPECT_EQ(level.pickups[0].at.offset, 0.f);  // offset and height may be left out
    EXPECT_FALSE(level.pickups[0].isMakeCharacterHit);
    EXPECT_EQ(level.pickups[2].at.offset, -1.f);
    EXPECT_EQ(level.pickups[2].at.height, 0.5f);
    EXPECT_TRUE(level.pickups[2].isMakeCharacterHit);
    ASSERT_EQ(level.enemies.size(), 1u);
    EXPECT_EQ(level.enemies[0].prefabs.size(), 2u);
    EXPECT_EQ(level.enemies[0].rotationOffset.y, 180.f);
    EXPECT_EQ(level.obstacles[0].resetTime, 2.f);
    // The boss stands 10 past the finish line, so a finish at 80 puts it at 90. The fight starts
    // enemyOffset before the boss: 90 - 3 = 87.
    EXPECT_EQ(level.BossDistance(), 90.f);
    EXPECT_EQ(level.FightDistance(), 87.f);
    EXPECT_EQ(level.finish.camera.yaw, -45.f);
    EXPECT_EQ(level.camera.viewPosition.z, -8.f);
    // Fatal, because reading through an empty optional is undefined behaviour.
    ASSERT_TRUE(level.atmosphere.has_value());
    EXPECT_EQ(level.atmosphere->skyColor, glm::vec4(0.5f, 0.7f, 0.9f, 1.f));
    // The atmosphere is present but gives no sun colour. Such a field stays empty instead of
    // taking a made-up colour, so a reader can tell the two apart.
    EXPECT_FALSE(level.atmosphere->sunColor.has_value());
    ASSERT_EQ(level.scenery.size(), 2u);
    EXPECT_EQ(level.scenery[0].yaw, 0.f);  // yaw, scale and fade distances may be left out
    EXPECT_EQ(level.scenery[0].scale, 1.f);
    ASSERT_EQ(level.scenery[0].lods.size(), 2u);
    EXPECT_EQ(level.scenery[0].lods[1].distance, 40.f);
    // Without fadeDistance, a level of detail gets 0.
    EXPECT_EQ(level.scenery[0].lods[1].fadeDistance, 0.f);
    EXPECT_EQ(level.scenery[1].at.offset, 8.f);
    EXPECT_EQ(level.scenery[1].scale, 0.8f);
    ASSERT_EQ(level.scenery[1].lods.size(), 3u);
    EXPECT_EQ(level.scenery[1].lods[2].fadeDistance, 10.f);
    // What the level sequence reads, when left out.
    EXPECT_EQ(level.levelWidth, 3.f);
    EXPECT_EQ(level.skinIndex, 0);
    EXPECT_TRUE(level.generationInfos.empty());
}

TEST(LevelFileTest, TheSequencesSettingsOfALevelAreRead) {
    ContentDir content;
    Json json = SmallLevel();
    // Sets values that differ from the defaults of 3 and 0, so a field that was never read would
    // be noticed.
    json["levelWidth"] = 4.5;
    json["skinIndex"] = 1;
    json["generationInfos"] =
        Json::parse(R"([{"isTarget": true}, {"isTarget": false, "forcedElement": "Mercury"},
                                              {"isTarget": true, "forcedElement": "None"}])");
    const fs::path file = content.WriteLevel("Set.json", json.dump());
    LevelFile level;
    std::string error;
    ASSERT_TRUE(LevelFile::Load(file, content.path(), level, error)) << error;
    EXPECT_EQ(level.levelWidth, 4.5f);
    EXPECT_EQ(level.skinIndex, 1);
    ASSERT_EQ(level.generationInfos.size(), 3u);
    EXPECT_TRUE(level.generationInfos[0].isTarget);
    // Leaving forcedElement out and writing "None" must give the same result; entries 0 and 2
    // cover the two spellings.
    EXPECT_EQ(level.generationInfos[0].forcedElement, EElement::None);
    EXPECT_EQ(level.generationInfos[1].forcedElement, EElement::Mercury);
    EXPECT_EQ(level.generationInfos[2].forcedElement, EElement::None);
}

TEST(LevelFileTest, ElementMarkersNameTheirSlotAndStandOnThePath) {
    ContentDir content;
    Json json = SmallLevel();
    // Two slots, so 0 and 1 are the indices a marker may use.
    json["generationInfos"] = Json::parse(R"([{"isTarget": true}, {"isTarget": false}])");
    // Both markers name slot 1, which shows that a slot may have more than one marker. The first
    // leaves out its height, the second gives one.
    json["elements"] = Json::parse(R"([{"spawnerIndex": 1, "distance": 25, "offset": -1},
                                       {"spawnerIndex": 1, "distance": 26, "offset": 1, "height": 0.5}])");
    const fs::path file = content.WriteLevel("Markers.json", json.dump());
    LevelFile level;
    std::string error;
    ASSERT_TRUE(LevelFile::Load(file, content.path(), level, error)) << error;
    ASSERT_EQ(level.elements.size(), 2u);
    EXPECT_EQ(level.elements[0].spawnerIndex, 1);
    EXPECT_EQ(level.elements[0].at.offset, -1.f);
    EXPECT_EQ(level.elements[1].at.height, 0.5f);
}

TEST(LevelFileTest, AtmosphereAndSceneryMayBeLeftOut) {
    ContentDir content;
    Json json = SmallLevel();
    // Erased from a level that loads with them, so nothing else can be the cause if this load
    // fails.
    json.erase("atmosphere");
    json.erase("scenery");
    const fs::path file = content.WriteLevel("Plain.json", json.dump());
    LevelFile level;
    std::string error;
    ASSERT_TRUE(LevelFile::Load(file, content.path(), level, error)) << error;
    EXPECT_FALSE(level.atmosphere.has_value());
    EXPECT_TRUE(level.scenery.empty());
}

// One row of the refusal table: a single change to SmallLevel and the message it must cause.
struct BadCase {
    // Becomes part of the test's name through the generator at the end of the table, so it must be
    // unique and made of letters and digits.
    const char* name;
    // Changes the JSON in place. It may replace the whole document, as the last row does by
    // turning it into an array.
    std::function<void(Json&)> spoil;
    const char* message;  // must appear after "Bad.json: "
};

// Adds nothing to the base class; it exists to give TEST_P a fixture that carries a BadCase.
class LevelFileBadTest : public ::testing::TestWithParam<BadCase> {};

// Runs once for each row. Folder, JSON and level are all new each time, so rows do not affect one
// another and can be run alone or in any order.
TEST_P(LevelFileBadTest, RefusedNamingFileAndField) {
    ContentDir content;
    Json json = SmallLevel();
    GetParam().spoil(json);
    const fs::path file = content.WriteLevel("Bad.json", json.dump());

    LevelFile level;
    // A mark that a refused load must leave in place. A loader that filled the caller's level as
    // it went would have overwritten it with "Bad".
    level.sceneName = "untouched";
    std::string error;
    EXPECT_FALSE(LevelFile::Load(file, content.path(), level, error));
    // File, colon and message are searched for as one text, so the field's path has to follow
    // directly after the file name. The message may be just the beginning of the full one.
    EXPECT_NE(error.find(file.string() + ": " + GetParam().message), std::string::npos) << error;
    EXPECT_EQ(level.sceneName, "untouched");
}

// Some rows sit right beside a limit. A road piece from 0 with length 101 ends at 101 on a path of
// 100. A finish at 95 puts the boss at 105. The far level at 90 with a fade of 61 reaches back to
// 29, one short of the level before it at 30. A third level moved to 30 equals its neighbour, and
// equal is not enough. An enemyOffset of 10 starts the fight at 90 - 10 = 80, on the finish line
// itself.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelFileBadTest,
    ::testing::Values(
        BadCase{"MissingPickupDistance", [](Json& j) { j["pickups"][3].erase("distance"); },
                "pickups[3].distance: missing"},
        BadCase{"OnePointPath", [](Json& j) { j["path"]["points"] = Json::parse("[[0, 0, 0]]"); },
                "path.points: a path needs at least two points"},
        BadCase{"PathNotAnObject", [](Json& j) { j["path"] = Json::array(); }, "path: expected an object"},
        BadCase{"MisspeltPathField", [](Json& j) { j["path"]["point"] = 1; }, "path.point: unknown field"},
        BadCase{"UnknownRoadPrefab", [](Json& j) { j["road"][0]["prefab"] = "Rood"; },
                "road[0].prefab: unknown prefab 'Rood' (one of: Road, Ledge)"},
        BadCase{"PrefabOfAnotherKind", [](Json& j) { j["pickups"][1]["prefab"] = "SlowZone"; },
                "pickups[1].prefab: unknown prefab 'SlowZone'"},
        BadCase{"UnknownEnemyPrefab", [](Json& j) { j["enemies"][0]["prefabs"][1] = "Dragon"; },
                "enemies[0].prefabs[1]: unknown prefab 'Dragon'"},
        BadCase{"NoEnemyToChoose", [](Json& j) { j["enemies"][0]["prefabs"] = Json::array(); },
                "enemies[0].prefabs: needs at least one"},
        BadCase{"MisspeltField", [](Json& j) { j["road"][0]["widht"] = 6; }, "road[0].widht: unknown field"},
        BadCase{"MisspeltPlacementField", [](Json& j) { j["pickups"][2]["heigth"] = 1; },
                "pickups[2].heigth: unknown field"},
        BadCase{
            "MisspeltPathPointField",
            [](Json& j) { j["path"]["points"][1] = Json::parse(R"({"position": [0, 0, 100], "bnak": 5})"); },
            "path.points[1].bnak: unknown field"},
        BadCase{"UnknownTopLevelField", [](Json& j) { j["bosses"] = Json::array(); },
                "bosses: unknown field"},
        BadCase{"MissingTopLevelPart", [](Json& j) { j.erase("camera"); }, "camera: missing"},
        BadCase{"SleepRadiusTooSmall", [](Json& j) { j["sleepRadius"] = 2; },
                "sleepRadius: must be from 5 to 10000"},
        BadCase{"MissingNestedField", [](Json& j) { j["camera"].erase("fieldOfView"); },
                "camera.fieldOfView: missing"},
        BadCase{"WrongType", [](Json& j) { j["pickups"][0]["amountReceived"] = 1.5; },
                "pickups[0].amountReceived: expected a whole number"},
        BadCase{"TextForNumber", [](Json& j) { j["zones"][0]["length"] = "5"; },
                "zones[0].length: expected a number, not a string"},
        BadCase{"OffThePath", [](Json& j) { j["pickups"][2]["distance"] = 120; },
                "pickups[2].distance: 120 is off the path (0..100)"},
        BadCase{"NegativeDistance", [](Json& j) { j["obstacles"][0]["distance"] = -1; },
                "obstacles[0].distance: -1 is off the path"},
        BadCase{"RoadPastTheEnd", [](Json& j) { j["road"][0]["length"] = 101; },
                "road[0].length: the piece ends at 101, past the end of the path"},
        BadCase{"NoRoad", [](Json& j) { j["road"] = Json::array(); },
                "road: a level needs at least one road piece"},
        BadCase{"RoadBelowThePath", [](Json& j) { j["road"][0]["heightOffset"] = -0.5; },
                "road[0].heightOffset: must not be negative"},
        BadCase{"RampBelowThePath", [](Json& j) { j["road"][0]["rise"] = -1; },
                "road[0].rise: takes the top below the path (heightOffset + rise is -1)"},
        BadCase{"ZeroWidth", [](Json& j) { j["road"][0]["width"] = 0; },
                "road[0].width: must be more than 0"},
        BadCase{"ObstacleNeverFades", [](Json& j) { j["obstacles"][0]["resetTime"] = 0; },
                "obstacles[0].resetTime: must be more than 0"},
        BadCase{"TwoDefaultSpawns", [](Json& j) { j["spawnPoints"][0]["isDefaultSpawn"] = true; },
                "spawnPoints[1].isDefaultSpawn: a second default spawn point"},
        BadCase{"NoDefaultSpawn", [](Json& j) { j["spawnPoints"][1]["isDefaultSpawn"] = false; },
                "spawnPoints: no point is the default spawn"},
        BadCase{"CheckpointBeforeDefault", [](Json& j) { j["spawnPoints"][0]["order"] = -1; },
                "spawnPoints[0].order: comes before the default spawn point"},
        BadCase{"MissingCharacterAsset", [](Json& j) { j["boss"]["character"] = "giant"; },
                "boss.character: no character asset 'giant'"},
        BadCase{"AssetNameLeavesItsFolder", [](Json& j) { j["hero"]["character"] = "../levels/Bad"; },
                "hero.character: '../levels/Bad' is not an asset name"},
        BadCase{"BossBeyondThePath", [](Json& j) { j["finish"]["distance"] = 95; },
                "finish.distance: the boss stands 10 past the finish, at 105, beyond the end of the path"},
        BadCase{"FightBeforeTheFinish", [](Json& j) { j["finish"]["enemyOffset"] = 10; },
                "finish.enemyOffset: must be"},
        BadCase{"CameraPointOffPath", [](Json& j) { j["finish"]["camera"]["distance"] = 101; },
                "finish.camera.distance: 101 is off the path"},
        BadCase{"LeashUpsideDown", [](Json& j) { j["camera"]["zMinMaxOffset"] = Json::parse("[2, -2]"); },
                "camera.zMinMaxOffset: min is above max"},
        BadCase{"ShortColour",
                [](Json& j) { j["atmosphere"]["indirectLightColor"] = Json::parse("[1, 1, 1]"); },
                "atmosphere.indirectLightColor: expected an array of 4 numbers"},
        BadCase{"NegativeExposure", [](Json& j) { j["atmosphere"]["exposure"] = -0.5; },
                "atmosphere.exposure: must not be negative"},
        BadCase{"SkyBrighterThanWhite", [](Json& j) { j["atmosphere"]["skyColor"][3] = 2; },
                "atmosphere.skyColor[3]: must be from 0 to 1"},
        BadCase{"MisspeltAtmosphereField",
                [](Json& j) { j["atmosphere"]["sunColour"] = Json::parse("[1, 1, 1, 1]"); },
                "atmosphere.sunColour: unknown field"},
        BadCase{"SceneryNotAList", [](Json& j) { j["scenery"] = Json::object(); },
                "scenery: expected an array"},
        BadCase{"UnknownSceneryPrefab", [](Json& j) { j["scenery"][0]["prefab"] = "Tree"; },
                "scenery[0].prefab: unknown prefab 'Tree' (one of: Trees, Rocks, Crowd)"},
        BadCase{"SceneryOffThePath", [](Json& j) { j["scenery"][1]["distance"] = 120; },
                "scenery[1].distance: 120 is off the path"},
        BadCase{"SceneryWithoutSize", [](Json& j) { j["scenery"][1]["scale"] = 0; },
                "scenery[1].scale: must be more than 0"},
        BadCase{"SceneryWithoutLods", [](Json& j) { j["scenery"][0].erase("lods"); },
                "scenery[0].lods: missing"},
        BadCase{"OneLevelOfDetail", [](Json& j) { j["scenery"][0]["lods"].erase(1); },
                "scenery[0].lods: expected 2 levels (near, far) or 3 (near, far, none), not 1"},
        BadCase{"NearLevelStartsOff", [](Json& j) { j["scenery"][0]["lods"][0]["distance"] = 5; },
                "scenery[0].lods[0].distance: must be 0"},
        BadCase{"LevelsOutOfOrder", [](Json& j) { j["scenery"][1]["lods"][2]["distance"] = 30; },
                "scenery[1].lods[2].distance: must be more than the level before (30)"},
        BadCase{"FadeReachesBackTooFar", [](Json& j) { j["scenery"][1]["lods"][2]["fadeDistance"] = 61; },
                "scenery[1].lods[2].fadeDistance: reaches back past the level before, which begins at 30"},
        BadCase{"NegativeFade", [](Json& j) { j["scenery"][1]["lods"][1]["fadeDistance"] = -1; },
                "scenery[1].lods[1].fadeDistance: must not be negative"},
        BadCase{"MisspeltLodField", [](Json& j) { j["scenery"][0]["lods"][1]["fade"] = 3; },
                "scenery[0].lods[1].fade: unknown field"},
        BadCase{"ElementMarkerBeforeTheFirstSlot",
                [](Json& j) { j["elements"] = Json::parse(R"([{"spawnerIndex": -1, "distance": 10}])"); },
                "elements[0].spawnerIndex: must be 0 or more"},
        BadCase{"ElementMarkerPastTheSlots",
                [](Json& j) {
                    // With two slots the valid indices are 0 and 1. The first marker uses 1 and
                    // passes; the second uses 2, the first number out of range, so the message
                    // must name elements[1] and the slot count.
                    j["generationInfos"] = Json::parse(R"([{"isTarget": true}, {"isTarget": false}])");
                    j["elements"] = Json::parse(R"([{"spawnerIndex": 1, "distance": 10}, {"spawnerIndex": 2, "distance": 11}])");
                },
                "elements[1].spawnerIndex: 2 names a slot the level does not have (generationInfos holds 2)"},
        BadCase{"ElementMarkerOffThePath",
                [](Json& j) { j["elements"] = Json::parse(R"([{"spawnerIndex": 0, "distance": 101}])"); },
                "elements[0].distance: 101 is off the path"},
        BadCase{"NoWidth", [](Json& j) { j["levelWidth"] = 0; }, "levelWidth: must be more than 0"},
        BadCase{"UnknownLook", [](Json& j) { j["skinIndex"] = 2; },
                "skinIndex: must be 0 (the light look) or 1 (the dark look)"},
        BadCase{"UnknownForcedElement",
                [](Json& j) { j["generationInfos"] = Json::parse(R"([{"isTarget": true, "forcedElement": "Fyre"}])"); },
                "generationInfos[0].forcedElement: unknown element 'Fyre' (None or one of: Fire, Stone,"},
        BadCase{"SpawnerWithoutKind", [](Json& j) { j["generationInfos"] = Json::parse(R"([{}])"); },
                "generationInfos[0].isTarget: missing"},
        BadCase{"TopLevelNotAnObject", [](Json& j) { j = Json::array(); },
                "expected an object, not an array"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// The fault lies in a second file that the level refers to. The error has to lead there: first the
// level and its field, then the asset and the field inside it.
TEST(LevelFileTest, ABrokenCharacterAssetIsNamedWithTheLevelField) {
    ContentDir content;
    // Overwrites the copied boss with a setup that cannot load. The hero stays intact, so the
    // error must name boss.character.
    content.WriteCharacter("boss", R"({"setup": {"speed": 1}})");
    const fs::path file = content.WriteLevel("Small.json", SmallLevel().dump());
    LevelFile level;
    std::string error;
    EXPECT_FALSE(LevelFile::Load(file, content.path(), level, error));
    // The two halves are looked for separately, which leaves the exact words after "setup." open.
    EXPECT_NE(error.find("Small.json: boss.character: "), std::string::npos) << error;
    EXPECT_NE(error.find("boss.json: setup."), std::string::npos) << error;
}

TEST(LevelFileTest, TheShippedLevelsLoad) {
    std::vector<std::string> errors;
    // The message reads errors[0], which does not exist if validation fails without giving a
    // reason, so an empty list is handled first.
    EXPECT_TRUE(LevelFile::ValidateLevels(STORMSTRIDE_SOURCE_CONTENT, errors))
        << (errors.empty() ? "" : errors[0]);
}

// Covers the two ways a file yields no JSON at all: text that breaks off in the middle and a file
// that is not there. No field can be named then, so the file name is what the error must contain.
TEST(LevelFileTest, UnreadableFilesNameTheFile) {
    ContentDir content;
    LevelFile level;
    std::string error;
    const fs::path broken = content.WriteLevel("Broken.json", "{ \"path\": ");
    EXPECT_FALSE(LevelFile::Load(broken, content.path(), level, error));
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;

    // Cleared so that the second half cannot pass or fail on text left over from the first.
    error.clear();
    // Built by hand and never written, unlike the paths that come from WriteLevel.
    const fs::path absent = LevelFile::LevelsDir(content.path()) / "Absent.json";
    EXPECT_FALSE(LevelFile::Load(absent, content.path(), level, error));
    EXPECT_NE(error.find("Absent.json"), std::string::npos) << error;
}

TEST(LevelFileTest, TextIsReadAsAFileWouldBeAndHeldToTheSameSizeLimit) {
    ContentDir content;
    LevelFile level;
    std::string error;
    // The second argument is a name for the text, and nothing of that name is written to disk. It
    // serves as a file name would: the scene is called "Small" after it, and errors quote it.
    ASSERT_TRUE(LevelFile::FromText(SmallLevel().dump(), "levels/Small.json", content.path(), level, error))
        << error;
    EXPECT_EQ(level.sceneName, "Small");
    EXPECT_EQ(level.pickups.size(), 4u);

    // A valid level followed by as many spaces as a content file may have bytes, so the total is
    // over the limit by the length of the level. Trailing spaces are legal in JSON, so size is the
    // one reason to refuse this text.
    const std::string tooLarge =
        SmallLevel().dump() + std::string(engine::InputLimits::Content().fileBytes, ' ');
    const struct {
        std::string text;
        // Has to appear in the error. The first and last rows ask for the given name with its
        // colon, the middle one for the words about size.
        std::string says;
    } refused[] = {
        {"{ \"path\": ", "Sent.json: "},
        {tooLarge, "a file of this kind may be"},
        {"[]", "Sent.json: "},
    };
    for (const auto& c : refused) {
        error.clear();
        // A new level for each text, so the empty scene name checked at the end speaks for this
        // load alone.
        LevelFile untouched;
        EXPECT_FALSE(LevelFile::FromText(c.text, "Sent.json", content.path(), untouched, error));
        EXPECT_NE(error.find("Sent.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(untouched.sceneName.empty());
    }
}

// Walks one folder through three states: empty, one good level, and a mix of good, bad and
// unrelated files.
TEST(LevelFileTest, ValidateLevelsListsEveryBadFile) {
    ContentDir content;
    std::vector<std::string> errors;
    // A folder with no levels counts as a failure with a message of its own, so a wrong content
    // path cannot pass as valid.
    EXPECT_FALSE(LevelFile::ValidateLevels(content.path(), errors));  // an empty levels folder
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no level files"), std::string::npos);

    content.WriteLevel("Good.json", SmallLevel().dump());
    // The list still holds the message from the empty folder; without clearing it the check for no
    // errors would fail.
    errors.clear();
    EXPECT_TRUE(LevelFile::ValidateLevels(content.path(), errors));
    EXPECT_TRUE(errors.empty());

    // Two levels with different faults, so the messages can be told apart and neither can stand in
    // for the other.
    Json a = SmallLevel(), b = SmallLevel();
    a["road"][0].erase("width");
    b["finish"]["prefab"] = "Finish";
    content.WriteLevel("A.json", a.dump());
    content.WriteLevel("B.json", b.dump());
    // Text that would fail as a level. It must add no error, which shows that files without the
    // .json extension are passed over.
    content.WriteLevel("notes.txt", "not a level");
    EXPECT_FALSE(LevelFile::ValidateLevels(content.path(), errors));
    // One message for each bad level: validation goes on after A.json fails, and Good.json and
    // notes.txt add nothing. The checks below also expect A before B, whatever order the file
    // system lists them in.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("A.json: road[0].width: missing"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("B.json: finish.prefab: unknown prefab 'Finish'"), std::string::npos)
        << errors[1];
}

}  // namespace
