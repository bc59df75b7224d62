/*
 * Builds the result, revive, new element and new skin panels from interface files under a canvas
 * and checks that their references reach the right nodes. The success test uses the shipped files.
 * The failure tests call Content, which copies those files to a temporary folder and edits one of
 * them, then pass that folder to ResultPanels::Build and expect an error naming the file and a
 * canvas without children.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "panels/NewElementPanel.h"
#include "panels/NewSkinPanel.h"
#include "panels/Result.h"
#include "panels/RevivePanel.h"
#include "panels/RewardButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UILayout.h"
#include "scenes/ResultPanels.h"
#include "scenes/UiBuilder.h"
#include "support/AdsTestSdk.h"
#include "support/World.h"

namespace fs = std::filesystem;

namespace {

struct ResultPanelsTest : ::testing::Test {
    test::World world;
    // Declared after world because members are initialised in order of declaration, and the canvas
    // is created while that world exists.
    engine::GameObject& canvas = UiBuilder::ScreenCanvas("panels", 0);

    // A copy of the shipped interface files, one of which a test then spoils.
    fs::path Content(const std::string& layout, const std::string& from, const std::string& to,
                     const std::string& from2 = "", const std::string& to2 = "") {
        const fs::path ui = dir.Path() / "ui";
        fs::create_directories(ui);
        // copy_file throws if the target exists, so the ui folder must be removed before a second
        // call in the same test, as the loop over the cases does.
        for (const auto& entry : fs::directory_iterator(fs::path(STORMSTRIDE_SOURCE_CONTENT) / "ui"))
            fs::copy_file(entry.path(), ui / entry.path().filename());
        std::ifstream in(ui / (layout + ".json"));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // Only the first match is replaced, and the second replacement works on the text the first
        // one left. The revive case needs that order: timerText becomes timerDigits, then
        // timerDial becomes timerText, so the name ends up on the dial. from2 must be present,
        // since replace throws out_of_range for npos.
        if (at != std::string::npos) text.replace(at, from.size(), to);
        if (!from2.empty()) text.replace(text.find(from2), from2.size(), to2);
        std::ofstream(ui / (layout + ".json"), std::ios::trunc) << text;
        return dir.Path();
    }
    adstest::TempDir dir;
};

TEST_F(ResultPanelsTest, BuildsTheFourPanelsHiddenAndBoundToTheirNodes) {
    ResultPanels panels;
    std::string error;
    ASSERT_TRUE(ResultPanels::Build(STORMSTRIDE_SOURCE_CONTENT, canvas.transform(), panels, error)) << error;
    for (engine::GameObject* root : {panels.winPanel.get(), &panels.revivePanel->gameObject(),
                                     panels.newElement.get(), panels.newSkin.get()}) {
        ASSERT_NE(root, nullptr);
        EXPECT_FALSE(root->activeSelf()) << root->name();
        EXPECT_EQ(&root->transform().parent()->gameObject(), &canvas);
    }
    for (RewardButton* offer :
         {panels.multiplyCurrencyButton.get(), panels.elementBoostButton.get(), panels.reviveButton.get(),
          panels.newElementRewardButton.get(), panels.newSkinRewardButton.get()}) {
        ASSERT_NE(offer, nullptr);
        ASSERT_TRUE(offer->button && offer->activeState && offer->inactiveState);
        // Switching an offer off has to swap its two state objects. activeSelf is read because the
        // panel roots are still hidden, so activeInHierarchy would be false for both.
        offer->SetInteractable(false);
        EXPECT_TRUE(offer->inactiveState->activeSelf());
        EXPECT_FALSE(offer->activeState->activeSelf());
    }
    ASSERT_TRUE(panels.completedButton && panels.newElementClaimButton && panels.newSkinClaimButton);
    EXPECT_NE(panels.newSkinPanel->image.get(), nullptr);

    // The header is bound to the file's win and lose objects.
    panels.winPanel->SetActive(true);
    auto* layout = panels.winPanel->GetComponent<engine::UILayout>();
    panels.winPanelResult->SetHeaderState(false);
    EXPECT_FALSE(layout->Find("winHeader")->activeSelf());
    EXPECT_TRUE(layout->Find("loseHeader")->activeSelf());
}

TEST_F(ResultPanelsTest, AMissingNodeIsNamedWithItsFileAndNothingIsLeftBuilt) {
    struct Case {
        const char* layout;
        const char* from;
        const char* to;
        const char* message;
        const char* from2 = "";
        const char* to2 = "";
    };
    const Case cases[] = {
        {"result", "\"itemBarText\"", "\"barLabel\"", "ui/result.json: the panel needs a node 'itemBarText'"},
        {"result", "\"boostButtonInactive\"", "\"boostOff\"",
         "ui/result.json: the panel needs a node 'boostButtonInactive'"},
        // The dial takes the countdown's name: a node by that name, but with no text.
        {"revive", "\"name\": \"timerText\"", "\"name\": \"timerDigits\"",
         "ui/revive.json: the panel needs a node 'timerText' with a text", "\"name\": \"timerDial\"",
         "\"name\": \"timerText\""},
        {"new_element", "\"elementName\"", "\"label\"",
         "ui/new_element.json: the panel needs a node 'elementName'"},
        {"new_skin", "\"name\": \"skinImage\",", "\"name\": \"skinImage\", \"image\": {},",
         "ui/new_skin.json: the node 'skinImage' shows a picture and must have no image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fs::remove_all(dir.Path() / "ui");
        const fs::path content = Content(c.layout, c.from, c.to, c.from2, c.to2);
        ResultPanels panels;
        std::string error;
        EXPECT_FALSE(ResultPanels::Build(content, canvas.transform(), panels, error));
        EXPECT_EQ(error, c.message);
        // The frame gives objects whose destruction is deferred time to go before the children are
        // counted. The cases share one canvas, so a leftover would also be counted in the cases
        // after it.
        world.Step();
        EXPECT_EQ(canvas.transform().childCount(), 0) << "a half-built panel would show up later";
        EXPECT_EQ(panels.winPanel.get(), nullptr);
    }
}

// The edit keeps the node names and changes only a size from 120 to 12, so the refusal comes from
// reading the file and not from the search for nodes. Here the canvas must be empty at once,
// without a frame in between.
TEST_F(ResultPanelsTest, AFileThatDoesNotLoadIsReportedByTheReader) {
    const fs::path content = Content("revive", "\"size\": 120", "\"size\": 12");
    ResultPanels panels;
    std::string error;
    EXPECT_FALSE(ResultPanels::Build(content, canvas.transform(), panels, error));
    EXPECT_NE(error.find("ui/revive.json"), std::string::npos) << error;
    EXPECT_EQ(canvas.transform().childCount(), 0);
}

}  // namespace
