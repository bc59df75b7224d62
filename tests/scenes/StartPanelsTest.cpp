/*
 * Builds the start, money and lose screens from their interface files and checks how they are
 * bound, shown and kept up to date with the player's data. The fixture adds a canvas and a
 * temporary directory to the economy tests' world. Tests of working screens build from the shipped
 * content, whereas tests of faults first make a copy with one piece of text replaced. Screens are
 * built hidden, so a test must activate a panel, and usually step the world, before it reads what
 * the panel shows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "economy/EconomyFixture.h"
#include "economy/Pumping.h"
#include "economy/PumpingElement.h"
#include "panels/Currency.h"
#include "panels/LevelCounter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "scenes/LevelSceneBuilder.h"
#include "scenes/StartPanels.h"
#include "scenes/UiBuilder.h"
#include "sequence/LocationProgress.h"

namespace fs = std::filesystem;
using economytest::EconomyTest;
using economytest::Upgrades;
using engine::GameObject;

namespace {

class StartPanelsTest : public EconomyTest {
protected:
    // Member initialisers run after the base class is constructed, so the canvas is created once
    // the economy fixture is in place.
    GameObject& canvas = UiBuilder::ScreenCanvas("panels", 0);

    // A copy of the shipped interface files, one of which a test then spoils.
    fs::path Content(const std::string& layout, const std::string& from, const std::string& to) {
        const fs::path ui = dir.Path() / "ui";
        // The directory lasts as long as the fixture, and some tests call this in a loop. Clearing
        // it keeps one case's edit out of the next, and copy_file would throw on a file that
        // already exists.
        fs::remove_all(ui);
        fs::create_directories(ui);
        for (const auto& entry : fs::directory_iterator(fs::path(STORMSTRIDE_SOURCE_CONTENT) / "ui"))
            fs::copy_file(entry.path(), ui / entry.path().filename());
        std::ifstream in(ui / (layout + ".json"));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only the first match is replaced, and it must agree character for character, spaces and
        // line breaks included. EXPECT is used because ASSERT can't be used in a function that
        // returns a value.
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(ui / (layout + ".json"), std::ios::trunc) << text;
        return dir.Path();
    }
    StartPanels Built() {
        StartPanels panels;
        std::string error;
        EXPECT_TRUE(StartPanels::Build(STORMSTRIDE_SOURCE_CONTENT, canvas.transform(), panels, error))
            << error;
        return panels;
    }
    // The tests take the first element as damage and the second as health, and check the types
    // before they rely on that order.
    static std::vector<PumpingElement*> Buttons(const StartPanels& panels) {
        std::vector<PumpingElement*> out;
        for (auto* e : panels.pumping->GetComponentsInChildren<PumpingElement>(true)) out.push_back(e);
        return out;
    }
    // A missing image or sprite gives "-", so a failed comparison prints something readable where
    // a null pointer would have been followed.
    static std::string SpriteName(const engine::Ref<engine::Image>& image) {
        return image && image->sprite() ? image->sprite()->name : std::string("-");
    }
    // A node counts as lying within itself. The walk ends with false once it has passed the
    // topmost parent.
    static bool Within(const engine::Transform* node, const GameObject& ancestor) {
        for (; node; node = node->parent())
            if (&node->gameObject() == &ancestor) return true;
        return false;
    }

    adstest::TempDir dir;
};

}  // namespace

TEST_F(StartPanelsTest, BuildsTheThreeScreensHiddenAndBoundToTheirNodes) {
    StartPanels panels = Built();
    for (GameObject* root : {panels.mainMenuPanel.get(), panels.moneyPanel.get(), panels.losePanel.get()}) {
        ASSERT_NE(root, nullptr);
        EXPECT_FALSE(root->activeSelf()) << root->name();
        EXPECT_EQ(&root->transform().parent()->gameObject(), &canvas);
    }
    ASSERT_TRUE(panels.startTapButton && panels.failButton && panels.pumpingPanel && panels.currency);
    ASSERT_TRUE(panels.levelCounter && panels.locationProgress && panels.startElements);
    // The upgrades hide with the start screen, since hiding every panel leaves them alone.
    EXPECT_TRUE(Within(&panels.pumping->transform(), *panels.mainMenuPanel));
    // The tap area lies behind everything else on the screen, so the buttons over it take their taps.
    const engine::Transform* tap = &panels.startTapButton->transform();
    EXPECT_EQ(tap->parent()->GetChild(0), tap);
    // The level dot is a template: no dot stands in the screen until the location is known.
    auto* layout = panels.mainMenuPanel->GetComponent<engine::UILayout>();
    // The layout must not know the dot by name, and the node that will hold the dots must still be
    // empty.
    EXPECT_EQ(layout->Find("levelDot"), nullptr);
    EXPECT_EQ(panels.locationProgress->indicatorsTransform->childCount(), 0);
}

TEST_F(StartPanelsTest, TheUpgradeButtonsAreMadeFromTheirLayoutAndBuyWithTheirMoneyButton) {
    PumpingController& controller = PlaceUpgrades({Upgrades(), Upgrades()});
    SetLevel(3);
    SetUpgradeLevels(3, 1);  // damage costs 200, health 50
    // 120 lies between the two prices, so health at 50 can be bought and damage at 200 can't. One
    // setup thus shows both looks of the button.
    SetMoney(120);
    StartPanels panels = Built();
    // The screen is switched on and stepped before the controller shows the upgrades, and the
    // buttons are collected only after another step.
    panels.mainMenuPanel->SetActive(true);
    world.Step();
    controller.Show();
    world.Step();
    const auto buttons = Buttons(panels);
    ASSERT_EQ(buttons.size(), 2u);
    PumpingElement& damage = *buttons[0];
    PumpingElement& health = *buttons[1];
    ASSERT_EQ(damage.pumpingType, PumpingType::DAMAGE);
    ASSERT_EQ(health.pumpingType, PumpingType::HEALTH);
    for (PumpingElement* e : buttons) {
        ASSERT_TRUE(e->moneyButton && e->advertisingButton && e->priceTMP && e->level && e->moneyImage &&
                    e->icon && e->background && e->animation && e->constantAnimation);
        EXPECT_EQ(e->background.get(), e->GetComponent<engine::Image>()) << "the card itself is the face";
    }
    EXPECT_EQ(damage.priceTMP->text(), "200");
    EXPECT_EQ(damage.level->text(), "LVL 3");
    EXPECT_EQ(health.priceTMP->text(), "50");
    // Each look comes from its node in the file.
    EXPECT_EQ(SpriteName(health.background), "backgroundOn");
    EXPECT_EQ(SpriteName(health.moneyImage), "moneyOn");
    EXPECT_EQ(SpriteName(health.icon), "healthIcon");
    EXPECT_NE(SpriteName(damage.background), "backgroundOn") << "damage is out of reach";
    EXPECT_NE(SpriteName(damage.icon), "healthIcon");

    // The click pays 50 of the 120, which leaves 70, and raises health from level 1 to 2 with a
    // new price of 60. No step follows, so the labels must change during the click itself.
    ASSERT_TRUE(health.moneyButton->Click());
    EXPECT_EQ(Data().GetMoney(), 70);
    EXPECT_EQ(Data().charInfo.Value().levelHealth, 2);
    EXPECT_EQ(health.level->text(), "LVL 2");
    EXPECT_EQ(health.priceTMP->text(), "60");

    // Hiding the start screen hides the upgrades with it.
    panels.mainMenuPanel->SetActive(false);
    // The button is hidden through its parent, so the state in the whole hierarchy is what counts
    // and not the button's own flag.
    EXPECT_FALSE(health.gameObject().activeInHierarchy());
}

TEST_F(StartPanelsTest, TheMoneyCounterFollowsTheBalanceOnlyWhenItIsSaved) {
    StartPanels panels = Built();
    panels.moneyPanel->SetActive(true);
    PlayerData& data = Data();
    // SetMoney adds to the balance and doesn't replace it, so the difference to 120 is passed.
    data.SetMoney(120 - data.GetMoney());
    world.Step();
    const engine::Text& text = *panels.currency->currencyAmount;
    EXPECT_EQ(text.text(), "120");
    // Writing to the holder directly changes the balance to 999 without saving it, and the counter
    // has to stay at 120 even after a step.
    data.MoneyHolder().SetValue(999);  // not saved
    world.Step();
    EXPECT_EQ(text.text(), "120");
    // The change applies to the unsaved balance, 999 - 20 = 979. The text is read without a step,
    // so saving must update it at once.
    data.SetMoney(-20);
    EXPECT_EQ(text.text(), "979") << "saved: the balance as stored now";
}

TEST_F(StartPanelsTest, TheStartScreenShowsTheStoredLevel) {
    // The level is stored before the screens are built, so the label has to pick up an existing
    // value and doesn't depend on a later change.
    SetLevel(7);
    StartPanels panels = Built();
    panels.mainMenuPanel->SetActive(true);
    world.Step();
    EXPECT_EQ(panels.levelCounter->levelText->text(), "等级 7");
}

TEST_F(StartPanelsTest, AMissingNodeIsNamedWithItsFileAndNothingIsBuilt) {
    struct Case {
        const char* layout;
        const char* from;
        const char* to;
        const char* message;
    };
    // The search texts keep their JSON quotes, so "price" can't match inside a longer name. The
    // case that takes the image off the root node spans two lines and depends on the exact layout
    // of the shipped file.
    const Case cases[] = {
        {"start", "\"tapToPlay\"", "\"tapLabel\"",
         "ui/start.json: the panel needs a node 'tapToPlay' with a text"},
        {"start", "\"levelCurrent\"", "\"levelNow\"",
         "ui/start.json: the panel needs a node 'levelCurrent' inside 'levelDot'"},
        // A node that would only live in the copied template cannot be bound on the screen.
        {"start", "\"name\": \"levelDot\"", "\"name\": \"levelDotTemplate\"",
         "ui/start.json: the panel needs a node 'levelDot'"},
        {"pumping_button", "\"price\"", "\"cost\"",
         "ui/pumping_button.json: the panel needs a node 'price' with a text"},
        {"pumping_button", "\"moneyOff\"", "\"moneyGrey\"",
         "ui/pumping_button.json: the panel needs a node 'moneyOff' with an image inside 'looks'"},
        {"pumping_button",
         "\"size\": [440, 420],\n    \"image\": { \"color\": \"ink\", \"cornerRadius\": 48 },",
         "\"size\": [440, 420],",
         "ui/pumping_button.json: the button's root node 'pumpingButton' needs an image (the button's face)"},
        {"money", "\"moneyText\"", "\"balance\"",
         "ui/money.json: the panel needs a node 'moneyText' with a text"},
        {"lose", "\"failButton\"", "\"retryButton\"",
         "ui/lose.json: the panel needs a node 'failButton' with a button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const fs::path content = Content(c.layout, c.from, c.to);
        StartPanels panels;
        std::string error;
        EXPECT_FALSE(StartPanels::Build(content, canvas.transform(), panels, error));
        // The whole message is compared, so file, node name and the kind of component needed must
        // all be right.
        EXPECT_EQ(error, c.message);
        // The canvas is shared by all cases and its children are counted after a step. Anything
        // left over from one case would also spoil the count in the next.
        world.Step();
        EXPECT_EQ(canvas.transform().childCount(), 0) << "a half-built screen would show up later";
        EXPECT_EQ(panels.mainMenuPanel.get(), nullptr);
        // The content check names the same fault before any level is played.
        std::vector<std::string> errors;
        EXPECT_FALSE(LevelSceneBuilder::ValidateLooks(content, errors));
        // The content check gathers its findings in a list that may hold more than this one, so
        // the message is searched for and not expected at a fixed place.
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.message), errors.end());
    }
}

TEST_F(StartPanelsTest, AFileThatDoesNotLoadIsReportedByTheReader) {
    // The edited file is still well-formed JSON with all its nodes, so it is the value 12 that
    // gets refused. Only the file name is looked for, since the rest of the wording belongs to the
    // reader.
    const fs::path content = Content("lose", "\"size\": 128", "\"size\": 12");
    StartPanels panels;
    std::string error;
    EXPECT_FALSE(StartPanels::Build(content, canvas.transform(), panels, error));
    EXPECT_NE(error.find("ui/lose.json"), std::string::npos) << error;
    EXPECT_EQ(canvas.transform().childCount(), 0);
}

// This is the counterpart to the spoiled copies: the same check accepts the files as shipped, so
// the faults found above come from the edits.
TEST_F(StartPanelsTest, TheShippedScreensPassTheContentCheck) {
    std::vector<std::string> errors;
    EXPECT_TRUE(LevelSceneBuilder::ValidateLooks(STORMSTRIDE_SOURCE_CONTENT, errors));
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}
