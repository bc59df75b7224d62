/*
 * Tests that the level HUD layout and the adrenalin bar setup load as shipped, that damaged copies
 * are refused with an error naming the file and the node or field, and that a running level shows
 * the bar. Layout cases start from the shipped JSON, change one thing and write the result to a
 * scratch folder, so they keep up with the real layout. The last test goes through a real scene
 * instead: the level opens with the bar hidden, the run starts, and only then are marks and fill
 * checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "character/Character.h"
#include "common/GameEventManager.h"
#include "panels/AdrenalinPanel.h"
#include "panels/AdrenalinPanelSetup.h"
#include "platform/core/Engine.h"
#include "scenes/LevelHud.h"
#include "support/AdsTestSdk.h"
#include "support/TestLevelFixture.h"

namespace {

using Json = nlohmann::ordered_json;

// The node named `name` anywhere under `node`, or null.
Json* Node(Json& node, const std::string& name) {
    // The empty default lets nodes without a name be passed over. The search is depth first and
    // the first match wins; the pointer leads into the tree, so erasing or adding siblings can
    // leave it dangling.
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (Json& child : node["children"])
            if (Json* found = Node(child, name)) return found;
    return nullptr;
}

// Removes the first match below `node`, children and all; `node` itself is not compared, so the
// root cannot be erased.
bool Erase(Json& node, const std::string& name) {
    if (!node.contains("children")) return false;
    Json& children = node["children"];
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->value("name", "") == name) {
            // Erasing invalidates the iterator, so the loop has to end here.
            children.erase(it);
            return true;
        }
        if (Erase(*it, name)) return true;
    }
    return false;
}

// The shipped palette and HUD layout copied into a scratch content folder, the layout changed.
std::string LoadChanged(const std::function<void(Json&)>& change) {
    adstest::TempDir dir;
    const std::filesystem::path source = STORMSTRIDE_SOURCE_CONTENT;
    std::filesystem::create_directories(dir.Path() / "ui");
    std::filesystem::copy_file(source / "ui/palette.json", dir.Path() / "ui/palette.json");
    std::ifstream in(source / "ui/level_hud.json");
    Json layout = Json::parse(in);
    change(layout["root"]);
    dir.Write("ui/level_hud.json", layout.dump(2));
    UiLayoutFile file;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a string.
    EXPECT_FALSE(LevelHud::Load(dir.Path(), file, error));
    return error;
}

}  // namespace

TEST(LevelHud, TheShippedLayoutLoads) {
    UiLayoutFile file;
    std::string error;
    EXPECT_TRUE(LevelHud::Load(STORMSTRIDE_SOURCE_CONTENT, file, error)) << error;
    AdrenalinPanelSetup setup;
    EXPECT_TRUE(AdrenalinPanelSetup::Load(STORMSTRIDE_SOURCE_CONTENT, setup, error)) << error;
    EXPECT_FLOAT_EQ(setup.SlidingTime(), 0.7f);
    EXPECT_FLOAT_EQ(setup.MultiplyStep(), 1.f);
}

TEST(LevelHud, ALayoutWithoutWhatTheBarBindsIsRefusedNamingTheFileAndNode) {
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"no fill", [](Json& root) { Erase(root, "adrenalinFill"); },
         "ui/level_hud.json: the running HUD needs a node 'adrenalinFill' with an image that fills"},
        {"a fill that does not fill",
         [](Json& root) { (*Node(root, "adrenalinFill02B"))["image"].erase("fill"); },
         "ui/level_hud.json: the running HUD needs a node 'adrenalinFill02B' with an image that fills"},
        {"a zone text without text", [](Json& root) { Node(root, "multZoneText02")->erase("text"); },
         "ui/level_hud.json: the running HUD needs a node 'multZoneText02' with a text"},
        {"no zone background", [](Json& root) { Erase(root, "multZone01Bg"); },
         "ui/level_hud.json: the running HUD needs a node 'multZone01Bg'"},
        {"a mark outside the fill",
         [](Json& root) {
             // A copy, not the pointer: the erase below destroys the node in the tree. Pushed back
             // under the root, the mark is intact and only its place is wrong.
             Json mark = *Node(root, "multiplierMark");
             Erase(root, "multiplierMark");
             root["children"].push_back(mark);
         },
         "ui/level_hud.json: multiplierMark: must be a node inside 'adrenalinFill'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second load runs only when the check fails, to print the message actually given.
        EXPECT_NE(LoadChanged(c.change).find(c.message), std::string::npos) << LoadChanged(c.change);
    }
}

TEST(LevelHud, ABadBarSetupIsRefusedNamingTheField) {
    adstest::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "assets");
    // A zero time, a step that is too small, and an unknown key beside a step that is valid.
    for (const auto& [text, field] : {std::pair{R"({"slidingTime": 0})", "slidingTime"},
                                      std::pair{R"({"multiplierStep": 0.001})", "multiplierStep"},
                                      std::pair{R"({"multiplierStep": 1, "extra": 2})", "extra"}}) {
        dir.Write("assets/adrenalin_panel.json", text);
        AdrenalinPanelSetup setup;
        // 0.3 is neither the refused 0 nor the shipped 0.7, so a load that wrote anything before
        // refusing would show.
        setup.slidingTime = 0.3f;
        std::string error;
        EXPECT_FALSE(AdrenalinPanelSetup::Load(dir.Path(), setup, error)) << text;
        EXPECT_NE(error.find("adrenalin_panel.json"), std::string::npos) << error;
        EXPECT_NE(error.find(field), std::string::npos) << error;
        EXPECT_FLOAT_EQ(setup.slidingTime, 0.3f) << "left as it was";
    }
}

namespace {

struct LevelHudScene : scenario::TestLevelTest {
    AdrenalinPanel* Panel() const {
        // `true` also finds inactive objects, needed because the bar is hidden until the run
        // starts. None or several panels give null.
        auto panels = engine::FindObjectsOfType<AdrenalinPanel>(true);
        return panels.size() == 1 ? panels[0] : nullptr;
    }
};

}  // namespace

TEST_F(LevelHudScene, TheLevelShowsTheBarWhenTheRunStartsWithTheHerosMarks) {
    OpenLevel();
    AdrenalinPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject().activeInHierarchy()) << "the start screen comes first";
    StartRun();
    ASSERT_TRUE(panel->gameObject().activeInHierarchy());
    ASSERT_GT(hero->MaxDamageMult(), 1.f);
    // One mark for each whole step above 1: a maximum of 4 gives 3 marks.
    EXPECT_EQ(panel->MultipliersMarks().size(), static_cast<std::size_t>(hero->MaxDamageMult() - 1.f));
    hero->SetAdrenalin(0.5f);
    world.Step(30);
    EXPECT_FLOAT_EQ(panel->FillAdrenalin(), 0.5f);
}
