/*
 * Checks that the combat HUD's look loads from the shipped content and that a bad look file is
 * refused. The first test pins values of the shipped look. The second writes one small JSON text
 * at a time into a temporary content folder, loads it, and checks the return value, the error text
 * and the look that was passed in.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scenes/CombatHudFile.h"
#include "support/StoreTestDir.h"

namespace {

// The anchors are compared as fractions, so the bar height is divided by 1920 first. A bar 96
// high, for example, needs anchors more than 0.05 apart.
TEST(CombatHudFile, TheShippedLookPutsTheBarsApartAndLetsNumbersStayASecond) {
    CombatHudFile look;
    std::string error;
    ASSERT_TRUE(CombatHudFile::Load(STORMSTRIDE_SOURCE_CONTENT, look, error)) << error;
    EXPECT_FLOAT_EQ(look.damageText.time, 1.f);
    EXPECT_FLOAT_EQ(look.damageText.offsetRadius, 150.f);
    // The hero's bar low, the enemy's high: neither covers the other.
    EXPECT_GT(look.enemy.anchor.y - look.player.anchor.y, look.barSize.y / 1920.f);
}

TEST(CombatHudFile, ALookThatCannotBeShownIsRefusedNamingTheField) {
    struct Case {
        const char* json;
        // Searched for as a substring. An empty text is found in any string, so the "hud" row
        // checks only the refusal and the file name.
        const char* error;  // after "<file>: "
    };
    const Case cases[] = {
        {R"({"damageText": {"time": 0}})", "damageText.time: must be from 0.05 to 30 seconds"},
        {R"({"damageText": {"fontSize": 4000}})", "damageText.fontSize: must be from 1 to 400"},
        {R"({"damageText": {"colour": [1, 1, 1, 1]}})", "damageText.colour: unknown field"},
        {R"({"barSize": [760, -5]})", "barSize[1]: must be from 1 to 4000"},
        {R"({"player": {"color": [1, 1, 1, 1]}})", "player.anchor"},
        {R"({"enemy": {"anchor": [0.5, 1.5]}})", "enemy.anchor[1]: must be from 0 to 1"},
        {R"({"barTextColor": "white"})", "barTextColor"},
        {R"("hud")", ""},
    };
    for (const Case& c : cases) {
        StoreTestDir dir;
        std::filesystem::create_directories(dir.Path() / "assets");
        std::ofstream(dir.Path() / CombatHudFile::kFile) << c.json;
        CombatHudFile look;
        // A mark set before the load, so the last check can tell that a refused file left the
        // caller's look alone.
        look.barFontSize = 3;
        std::string error;
        EXPECT_FALSE(CombatHudFile::Load(dir.Path(), look, error)) << c.json;
        EXPECT_NE(error.find("combat_hud.json"), std::string::npos) << c.json << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << ": " << error;
        EXPECT_EQ(look.barFontSize, 3) << "a refused file changes nothing";
    }
}

}  // namespace
