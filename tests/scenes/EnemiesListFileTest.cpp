/*
 * Checks the enemy roster, which holds variants with their levels between new skins, the skins
 * left out and a limit on pieces. The shipped roster is loaded and its main values pinned. Broken
 * rosters are then written one by one as the roster file of a temporary content folder, and each
 * must be refused with the field named and the caller's object unchanged. A last case builds a
 * list that is one entry too long.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scenes/EnemiesListFile.h"
#include "support/StoreTestDir.h"

namespace {

TEST(EnemiesListFile, TheShippedRosterHasAVariantForTheDefaultRemoteIndexAndKeepsTheHeroForThePlayer) {
    EnemiesListFile roster;
    std::string error;
    ASSERT_TRUE(EnemiesListFile::Load(STORMSTRIDE_SOURCE_CONTENT, roster, error)) << error;
    // Without this check an empty roster would pass the loop below, which would have nothing to
    // look at.
    ASSERT_FALSE(roster.variants.empty());
    for (const auto& variant : roster.variants) EXPECT_FALSE(variant->LevelsToNewSkin().empty());
    EXPECT_EQ(roster.maxPieces, 100);
    EXPECT_EQ(roster.excludeSkins, std::vector<ESkin>{ESkin::Hero});
}

TEST(EnemiesListFile, ARosterThatCannotPaceTheSkinsIsRefusedNamingTheField) {
    struct Case {
        const char* json;
        // Matched as a substring, so a row may give just the end of a field's path. The empty text
        // of the last row matches any error and leaves the refusal and the file name to be
        // checked.
        const char* error;  // after "<file>: "
    };
    const Case cases[] = {
        {R"({})", "variants"},
        {R"({"variants": []})", "variants: must hold at least one variant"},
        {R"({"variants": [{"levelsToNewSkin": []}]})", "variants[0].levelsToNewSkin: must hold at least one"},
        {R"({"variants": [{"levelsToNewSkin": [3, 0]}]})",
         "variants[0].levelsToNewSkin[1]: must be at least 1"},
        {R"({"variants": [{"levelsToNewSkin": [3, -2]}]})", "levelsToNewSkin[1]: must be at least 1"},
        {R"({"variants": [{"levelsToNewSkin": [2.5]}]})", "variants[0].levelsToNewSkin[0]"},
        {R"({"variants": [{"levelsToNewSkins": [3]}]})", "variants[0].levelsToNewSkins: unknown field"},
        {R"({"variants": [{"levelsToNewSkin": [3]}], "excludeSkins": ["Dragon"]})",
         "excludeSkins[0]: unknown skin 'Dragon'"},
        {R"({"variants": [{"levelsToNewSkin": [3]}], "maxPieces": 0})", "maxPieces: must be at least 1"},
        {R"({"variants": [{"levelsToNewSkin": [3]}], "maxPeices": 100})", "maxPeices: unknown field"},
        {R"([1, 2])", ""},
    };
    for (const Case& c : cases) {
        StoreTestDir dir;
        std::filesystem::create_directories(dir.Path() / "assets");
        // The stream is a temporary and closes at the end of the statement, so the whole text is
        // on disk before Load reads it.
        std::ofstream(dir.Path() / EnemiesListFile::kFile) << c.json;
        EnemiesListFile roster;
        // A value that no row contains; finding it again after the load shows that nothing was
        // written to the roster.
        roster.maxPieces = 7;
        std::string error;
        EXPECT_FALSE(EnemiesListFile::Load(dir.Path(), roster, error)) << c.json;
        EXPECT_NE(error.find("enemies_list.json"), std::string::npos) << c.json << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << ": " << error;
        EXPECT_EQ(roster.maxPieces, 7) << "a refused file changes nothing";
    }
    // A table too long to be a roster is refused rather than read.
    StoreTestDir dir;
    std::filesystem::create_directories(dir.Path() / "assets");
    // Starts with one entry and the loop adds kMaxEntries more, so the list is exactly one over
    // the limit. With a limit of 3 it would read "1, 1, 1, 1". The entries themselves are valid,
    // which leaves the length as the reason to refuse.
    std::string levels = "1";
    for (std::size_t i = 0; i < EnemiesListFile::kMaxEntries; ++i) levels += ", 1";
    std::ofstream(dir.Path() / EnemiesListFile::kFile)
        << R"({"variants": [{"levelsToNewSkin": [)" << levels << "]}]}";
    EnemiesListFile roster;
    std::string error;
    EXPECT_FALSE(EnemiesListFile::Load(dir.Path(), roster, error));
    EXPECT_NE(error.find("levelsToNewSkin: must hold at most"), std::string::npos) << error;
}

}  // namespace
