/*
 * Checks that character files load into the right setup types and that bad ones are refused with a
 * useful message. The shipped content is validated as a whole, and its numbers are held to limits
 * on run and fight length. For the refusals, a table of texts is written one by one into a scratch
 * folder and read back through CharacterFactory. Each refusal has to name the file and the field
 * and leave the caller's object as it was. Short valid files then show which defaults fill the
 * gaps.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "character/CharEnemySetup.h"
#include "character/CharPlayerSetup.h"
#include "combat/EnemySetup.h"
#include "scenes/CharacterFactory.h"
#include "support/CharacterWorld.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = STORMSTRIDE_SOURCE_CONTENT;

// A scratch folder for bad files, removed afterwards.
struct ScratchDir {
    // The process id keeps test programs running side by side out of each other's folder. Tests
    // within one process share the name, which works because each removes its folder before the
    // next one starts.
    fs::path path = fs::temp_directory_path() / ("char_setup_" + std::to_string(::getpid()));
    ScratchDir() { fs::create_directories(path); }
    ~ScratchDir() {
        std::error_code ec;
        // The overload with an error code reports failure without throwing. An exception leaving a
        // destructor would end the whole test program.
        fs::remove_all(path, ec);
    }
    fs::path Write(const std::string& name, const std::string& text) const {
        const fs::path file = path / name;
        // The temporary stream is closed at the end of this statement, so the text is fully on
        // disk before the path is handed to a loader. Opening it also empties the file, which lets
        // the cases reuse one name.
        std::ofstream(file) << text;
        return file;
    }
};

// The outer braces are left off so that a case can append further sections before closing the
// object. The bad cases search for "speed": 9 and "health": 100 literally and skip 10 and 13
// characters, so changing either value here means changing those cases too. The text must also end
// with the brace of "setup", which the unknown-field case cuts off to add "sped".
const char* kGoodSetup =
    R"("setup": {"acceleration": 12, "speed": 9, "axisSpeed": 8, "controllerAxisSpeed": 0.6,
  "levelWidth": 6, "startPosition": 0, "health": 100, "damage": 10, "attackSpeed": 0.25, "adrenalinMultiplier": 3})";

TEST(CharSetup, TheShippedCharacterFilesLoad) {
    std::vector<std::string> errors;
    // Validate gathers its messages in a list, and each becomes a failure of its own, so one run
    // shows them all.
    EXPECT_TRUE(CharacterFactory::Validate(kContent, errors));
    for (const auto& e : errors) ADD_FAILURE() << e;
    const CharacterFactory& content = chartest::Content();
    // The cast gives null when the object is of another type, so this checks which variant was
    // built as well as that one exists.
    EXPECT_NE(dynamic_cast<CharPlayerSetup*>(content.hero().setup.get()), nullptr);
    EXPECT_NE(dynamic_cast<CharEnemySetup*>(content.boss().setup.get()), nullptr);
    EXPECT_FALSE(content.boss().hasRevive);  // a boss that could revive would offer the hero's revive panel
    ASSERT_TRUE(content.pathEnemy());
}

TEST(CharSetup, TheShippedValuesMakeARunOfHalfAMinuteToAMinuteAndAFightOfSeveralSeconds) {
    const CharacterFactory& content = chartest::Content();
    const CharSetup& hero = *content.hero().setup;
    const CharSetup& boss = *content.boss().setup;
    // Together the two lengths allow speeds from 7.5 to 10: 300 units in at least 30 s sets the
    // upper end, 450 units in at most 60 s the lower. A speed of 9 gives about 33 s and 50 s.
    for (float level : {300.f, 450.f}) {
        const float seconds = level / hero.speed;
        EXPECT_GE(seconds, 30.f) << level;
        EXPECT_LE(seconds, 60.f) << level;
    }
    // The hero's fastest win, tapping as quickly as blows can go, without adrenaline ...
    const float blows = std::ceil(boss.Health() / hero.Damage());
    // Blows are rounded up because a last partial one still has to be struck. A boss with 100
    // health against 10 damage at 0.25 s a blow would fall in 2.5 s and fail here.
    EXPECT_GE(blows * hero.AttackSpeed(), 3.f);
    // ... and the boss's win over an idle hero, one blow every 1.3 s.
    EXPECT_GE(std::ceil(hero.Health() / boss.Damage()) * 1.3f, 8.f);
    EXPECT_GT(hero.AdrenalinMultiplier(), 1.f);  // gathering elements pays off in the fight
}

TEST(CharSetup, CombatDataReadsThroughTheVariantsGetters) {
    struct Upgraded : CharSetup {
        float Health() const override { return 250.f; }
        float Damage() const override { return 17.f; }
    };
    // The fields get other values than the overridden getters return, so the result tells which
    // was read: 250 means the getter, 100 would mean the field.
    Upgraded setup;
    setup.health = 100.f;
    setup.damage = 10.f;
    setup.attackSpeed = 0.4f;
    setup.adrenalinMultiplier = 2.f;
    setup.levelWidth = 6.f;
    const CharCombatData combat = setup.CombatData();
    EXPECT_EQ(combat.health, 250.f);
    EXPECT_EQ(combat.damage, 17.f);
    EXPECT_EQ(combat.attackSpeed, 0.4f);
    EXPECT_EQ(combat.adrenalinMultiplier, 2.f);
    EXPECT_EQ(setup.MovementData().levelWidth, 6.f);
}

TEST(CharSetup, BadCharacterFilesAreRefusedNamingTheFileAndTheField) {
    struct Case {
        std::string text;
        std::string error;  // what follows "<file>: "
    };
    const std::string good = kGoodSetup;
    const Case cases[] = {
        {"{", ""},  // not JSON: the reader's message, still naming the file
        {"{}", "setup: missing"},
        {"[]", "expected an object, not an array"},
        {R"({"setup": 3})", "setup: expected an object, not a number"},
        {R"({"setup": {"speed": 9}})", "setup.acceleration: missing"},
        {"{" + good.substr(0, good.find("\"speed\": 9")) + "\"speed\": \"fast\"" +
             good.substr(good.find("\"speed\": 9") + 10) + "}",
         "setup.speed: expected a number, not a string"},
        {"{" + good.substr(0, good.size() - 1) + ", \"sped\": 3}}", "setup.sped: unknown field"},
        {"{" + good + R"(, "extra": 1})", "extra: unknown field"},
        {"{" + good + R"(, "character": {"hasRevive": 1}})",
         "character.hasRevive: expected true or false, not a number"},
        {"{" + good + R"(, "character": {"deathUpVelocity": null}})",
         "character.deathUpVelocity: expected a number"},
        {"{" + good + R"(, "pawn": {"tintFramesForMediate": 0}})",
         "pawn.tintFramesForMediate: expected 1 or more"},
        {"{" + good + R"(, "pawn": {"tintFramesForMediate": 2.5}})",
         "pawn.tintFramesForMediate: expected a whole number"},
        {"{" + good + R"(, "pawn": {"ragdoll": true}})", "pawn.ragdoll: unknown field"},
        {"{" + good.substr(0, good.find("\"health\": 100")) + "\"health\": 0" +
             good.substr(good.find("\"health\": 100") + 13) + "}",
         "setup.health: expected more than 0"},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        const fs::path file = dir.Write("hero.json", k.text);
        CharacterAsset asset;
        // A marker value: if the loader wrote to the asset before finding the error, 42 would be
        // gone afterwards.
        asset.deathUpVelocity = 42.f;
        std::string error;
        EXPECT_FALSE(CharacterFactory::LoadCharacterAsset(file, true, asset, error)) << k.text;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with test. The next check finds an empty expected text in any message, so for the
        // broken JSON only the file name counts.
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(k.error), std::string::npos) << "got: " << error;
        EXPECT_EQ(asset.deathUpVelocity, 42.f) << "a refused file changes nothing";
        EXPECT_FALSE(asset.setup);
    }
    std::string error;
    CharacterAsset asset;
    EXPECT_FALSE(CharacterFactory::LoadCharacterAsset(dir.path / "absent.json", true, asset, error));
    EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
    ASSERT_TRUE(
        CharacterFactory::LoadCharacterAsset(dir.Write("ok.json", "{" + good + "}"), false, asset, error))
        << error;
    // The second argument chose the variant: false builds an enemy setup, where the refused loads
    // above asked for the player's with true.
    EXPECT_NE(dynamic_cast<CharEnemySetup*>(asset.setup.get()), nullptr);
    EXPECT_EQ(asset.setup->attackSpeed, 0.25f);
    EXPECT_TRUE(asset.hasRevive);  // sections left out keep the defaults
}

TEST(CharSetup, BadPathEnemyFilesAreRefusedNamingTheFileAndTheField) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"setup": {"cost": 1.5}})", "setup.cost: expected a whole number"},
        {R"({"setup": {"middleMinBumpDirection": [1, 2]}})",
         "setup.middleMinBumpDirection: expected an array of 3 numbers"},
        {R"({"setup": {"sideMaxBumpDirection": [1, "a", 2]}})",
         "setup.sideMaxBumpDirection[1]: expected a number, not a string"},
        {R"({"setup": {"deathDelay": -1}})", "setup.deathDelay: expected 0 or more"},
        {R"({"setup": {"coast": 2}})", "setup.coast: unknown field"},
        {R"({"setup": {}, "pawn": {}})", "pawn: unknown field"},
    };
    ScratchDir dir;
    for (const auto& k : cases) {
        const fs::path file = dir.Write("path_enemy.json", k.text);
        EnemySetup setup;
        // Serves as the marker here, as no case sets cost to 9.
        setup.cost = 9;
        std::string error;
        EXPECT_FALSE(CharacterFactory::LoadEnemySetup(file, setup, error)) << k.text;
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(k.error), std::string::npos) << "got: " << error;
        EXPECT_EQ(setup.cost, 9);
    }
    // A fresh object, so the values not in the file are the defaults. Unlike a character's setup,
    // where a missing acceleration is an error, this one may be given in part.
    EnemySetup setup;
    std::string error;
    ASSERT_TRUE(
        CharacterFactory::LoadEnemySetup(dir.Write("e.json", R"({"setup": {"cost": 5}})"), setup, error));
    EXPECT_EQ(setup.Cost(), 5);
    EXPECT_EQ(setup.DeathDelay(), 2.f);  // fields left out keep the defaults
    EXPECT_EQ(setup.MiddleFieldSize(), 0.5f);
}

}  // namespace
