/*
 * Checks that the economy files load as shipped and that a broken one is refused with an error
 * naming the file and the field. Upgrade and Boss each produce a complete one-variant file and let
 * a case change or remove single fields, so a refusal points to that change. The loaders return
 * false and fill an error string, while ValidateEconomy goes over the three files and collects
 * their errors in a list. Broken files are written to temporary directories; the shipped ones are
 * read from the source content.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "economy/AddElementsManagerSetup.h"
#include "economy/SetupEnemyPumping.h"
#include "economy/Setup_Pumping.h"
#include "scenes/LevelSceneBuilder.h"
#include "support/StoreTestDir.h"

namespace {

using Json = nlohmann::ordered_json;

// A file of one variant with every required field, `change` applied (a null value removes the field).
std::string Variants(Json variant, const Json& change) {
    // variant is a copy, so a change affects this one file only. A nullptr in a case arrives as
    // JSON null and removes the field, which is how a missing demageUp is tested.
    for (auto it = change.begin(); it != change.end(); ++it) {
        if (it.value().is_null())
            variant.erase(it.key());
        else
            variant[it.key()] = it.value();
    }
    // Json::array makes the list explicit; nlohmann can read plain braces around a single value in
    // more than one way.
    return Json{{"variants", Json::array({variant})}}.dump();
}
// Fields left out here, such as showElementsUI, are optional, and a case adds one to test its
// range.
std::string Upgrade(const Json& change = Json::object()) {
    return Variants(Json{{"timeStartingReward", 60}, {"initialHealth", 100},
                         {"initialDamage", 10},      {"initialAdrenalinMultiplier", 3},
                         {"levelStartDemage", 2},    {"demageUp", 2},
                         {"demageStep", 5},          {"demageUpStep", 1},
                         {"priceDemageStart", 100},  {"priceUpLevelDemage", 50},
                         {"priceStepDemage", 3},     {"priceUpStepDemage", 25},
                         {"levelStartHealth", 3},    {"healthUp", 15},
                         {"healthStep", 5},          {"healthUpStep", 5},
                         {"priceHealthStart", 80},   {"priceUpLevelHealth", 40},
                         {"priceStepHealth", 3},     {"priceUpStepHealth", 20}},
                    change);
}
// Boss curves take fractions, as demageUpStep 0.5 shows, while the upgrade price priceDemageStart
// is refused at 1.5. The two revive multipliers are optional and appear only in the cases that
// test their limits.
std::string Boss(const Json& change = Json::object()) {
    return Variants(Json{{"demageStart", 12},
                         {"demageUp", 1},
                         {"demageStep", 5},
                         {"demageUpStep", 0.5},
                         {"healthStart", 150},
                         {"healthUp", 25},
                         {"healthStep", 5},
                         {"healthUpStep", 5}},
                    change);
}

TEST(EconomyContent, TheShippedFilesLoadWithTheVariantTheRemoteDefaultsName) {
    std::string error;
    Setup_Pumping::Variants upgrades;
    ASSERT_TRUE(Setup_Pumping::Load(STORMSTRIDE_SOURCE_CONTENT, upgrades, error)) << error;
    SetupEnemyPumping::Variants bosses;
    ASSERT_TRUE(SetupEnemyPumping::Load(STORMSTRIDE_SOURCE_CONTENT, bosses, error)) << error;
    AddElementsManagerSetup pieces;
    ASSERT_TRUE(AddElementsManagerSetup::Load(STORMSTRIDE_SOURCE_CONTENT, pieces, error)) << error;
    // The remote defaults choose variant 1 of both curves.
    ASSERT_GE(upgrades.size(), 2u);
    // Variants count from 0, so variant 1 needs at least two entries in each file.
    ASSERT_GE(bosses.size(), 2u);
    EXPECT_EQ(pieces.MaxPieces(), 100);
    std::vector<std::string> errors;
    // The files also have to pass the check that covers all three at once, and it must leave the
    // list of errors empty.
    EXPECT_TRUE(LevelSceneBuilder::ValidateEconomy(STORMSTRIDE_SOURCE_CONTENT, errors));
    EXPECT_TRUE(errors.empty());
}

TEST(EconomyContent, ABrokenFileIsRefusedNamingTheFileAndTheField) {
    using Loader = std::function<bool(const std::filesystem::path&, std::string&)>;
    // Each loader fills a different type. The lambda keeps that result to itself, so the table can
    // hold all three under one signature.
    const Loader upgrades = [](const std::filesystem::path& dir, std::string& error) {
        Setup_Pumping::Variants v;
        return Setup_Pumping::Load(dir, v, error);
    };
    const Loader bosses = [](const std::filesystem::path& dir, std::string& error) {
        SetupEnemyPumping::Variants v;
        return SetupEnemyPumping::Load(dir, v, error);
    };
    const Loader pieces = [](const std::filesystem::path& dir, std::string& error) {
        AddElementsManagerSetup s;
        return AddElementsManagerSetup::Load(dir, s, error);
    };
    struct Case {
        const char* file;
        // Points at one of the lambdas above, which live until the end of the test.
        const Loader* load;
        std::string json;
        const char* error;  // after "<file>: "
    };
    // Errors name a field by its path with the variant's index, as in variants[0].priceStepHealth.
    // Limits differ by field: healthStart must be above 0, while priceStepHealth may be 0 but not
    // -1. Unknown names are refused too, so a misspelt key is reported instead of being ignored.
    const Case cases[] = {
        {Setup_Pumping::kFile, &upgrades, R"({"variants": []})", "variants: must name at least one variant"},
        {Setup_Pumping::kFile, &upgrades, R"({})", "variants"},
        {Setup_Pumping::kFile, &upgrades, R"({"variants": [{}]})", "variants[0].timeStartingReward"},
        {Setup_Pumping::kFile, &upgrades, Upgrade({{"priceStepHealth", -1}}),
         "variants[0].priceStepHealth: must be at least 0"},
        {Setup_Pumping::kFile, &upgrades, Upgrade({{"showElementsUI", 9}}),
         "variants[0].showElementsUI: must be from 0 to 3"},
        {Setup_Pumping::kFile, &upgrades, Upgrade({{"priceDemageStart", 1.5}}),
         "variants[0].priceDemageStart"},
        {Setup_Pumping::kFile, &upgrades, Upgrade({{"setAllButtonRewards", true}}),
         "variants[0].setAllButtonRewards: unknown field"},
        {Setup_Pumping::kFile, &upgrades, R"({"variants": [)", ""},
        {SetupEnemyPumping::kFile, &bosses, Boss({{"reviveDamageMultiplier", 1.5}}),
         "variants[0].reviveDamageMultiplier: must be at most 1"},
        {SetupEnemyPumping::kFile, &bosses, Boss({{"reviveMinMultiplier", -0.1}}),
         "variants[0].reviveMinMultiplier: must be from 0 to 1"},
        {SetupEnemyPumping::kFile, &bosses, Boss({{"healthStart", 0}}),
         "variants[0].healthStart: must be more than 0"},
        {SetupEnemyPumping::kFile, &bosses, Boss({{"demageUp", nullptr}}), "variants[0].demageUp: missing"},
        {AddElementsManagerSetup::kFile, &pieces, R"({"maxPieces": 0})",
         "maxPieces: must be from 1 to 1000000"},
        {AddElementsManagerSetup::kFile, &pieces, R"({"boostPiecesCount": "many"})", "boostPiecesCount"},
        {AddElementsManagerSetup::kFile, &pieces, R"({"piecesPerLevel": 5})",
         "piecesPerLevel: unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        StoreTestDir dir;
        // std::ofstream does not create directories, so the folder has to exist before the file is
        // written.
        std::filesystem::create_directories(dir.Path() / "assets");
        // The stream is a temporary that closes at the end of this statement, so the text is
        // written out before the loader opens the file.
        std::ofstream(dir.Path() / c.file) << c.json;
        std::string error;
        EXPECT_FALSE((*c.load)(dir.Path(), error));
        const std::string prefix = (dir.Path() / c.file).string() + ": ";
        // rfind with position 0 matches only at the very start, so the message has to begin with
        // the full path of the file.
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // A missing file is one error each, naming it.
    StoreTestDir empty;
    std::vector<std::string> errors;
    EXPECT_FALSE(LevelSceneBuilder::ValidateEconomy(empty.Path(), errors));
    // The check goes on after a failure and keeps a fixed order: upgrades, bosses, element pieces.
    // The size is asserted because the next lines index the list.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("pumping.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("enemy_pumping.json"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("element_pieces.json"), std::string::npos) << errors[2];
}

}  // namespace
