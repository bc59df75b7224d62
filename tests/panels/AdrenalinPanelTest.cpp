/*
 * Checks the running HUD's panel in its two forms, the single adrenaline bar and the element bars,
 * over a level set up in code. A test picks the form through the remote config, sets up a hero and
 * the level's element slots as it needs them, and calls Show last, because the panel takes its
 * icons, colours and multiplier from them. Values then travel as events through the hub to the
 * panel, which moves its fills as frames are stepped. The checks read the nodes of the shipped
 * layout by name, so renaming a node there breaks them.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "character/CharMovement.h"
#include "character/CharSetup.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "common/HeroSlot.h"
#include "elements/ElementGenerator.h"
#include "elements/ElementNames.h"
#include "panels/AdrenalinPanel.h"
#include "panels/AdrenalinPanelSetup.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "scenes/LevelHud.h"
#include "scenes/UiBuilder.h"
#include "sequence/LevelSequenceSetup.h"
#include "sequence/SceneController.h"
#include "support/AdsTestSdk.h"
#include "support/InventoryFixture.h"
#include "support/World.h"
#include "visuals/ElementsLibrary.h"

using engine::GameObject;
using E = EElement;

namespace {

// The shipped running HUD over a small level: a catalogue of four elements, each with its own icon
// and HUD colour, the hero with its damage multiplier, and, when asked, a generator whose targets
// the test sets.
struct PanelWorld : ::testing::Test {
    test::World world;
    adstest::TempDir dir;
    inventorytest::SmallCatalogue catalogue;
    std::map<E, std::shared_ptr<engine::Sprite>> icons;
    std::map<E, glm::vec4> colors;
    AdrenalinPanel* panel = nullptr;
    engine::UILayout* layout = nullptr;

    // Starts the SDK with its default test options, which leave the adrenaline bar in use, and
    // registers the look of the four elements.
    PanelWorld() {
        adstest::StartSdk();
        auto elements = std::make_shared<ElementsDataSetup>();
        // The shade grows by 0.2 per element, giving fire 0.1, stone 0.3, ice 0.5 and light 0.7 as
        // red, so no two colours match and a mixed-up bar is noticed.
        float shade = 0.1f;
        for (E e : {E::Fire, E::Stone, E::Ice, E::Light}) {
            auto setup = std::make_shared<ElementSetup>();
            setup->element = e;
            // The sprite has no texture. Tests compare the pointer kept in icons, so each element
            // needs a sprite object of its own.
            setup->elementHudIcon =
                std::make_shared<engine::Sprite>(nullptr, glm::vec4(0.f), ElementNames::Name(e));
            setup->hudColor = {shade, 1.f - shade, 0.5f, 1.f};
            shade += 0.2f;
            icons[e] = setup->elementHudIcon;
            colors[e] = setup->hudColor;
            elements->characterElementsSetup.push_back(setup);
        }
        GameObject::Create("ElementsLibrary").AddComponent<ElementsLibrary>().elementsDataSetup = elements;
    }

    // Starts the SDK again with a config file that switches the element bars on. The tests call it
    // first, before anything is shown.
    void UseElementsHud() {
        engine::SdkOptions options = adstest::Options();
        options.remoteConfigFile = dir.Write("remote.json", R"({"isUseElementsHud": 1})");
        adstest::StartSdk(options);
    }
    // The multiplier given here is the top value the panel shows: it ends the row of marks on the
    // adrenaline bar and is the text in the element HUD's zone.
    void Hero(float maxDamageMult) {
        auto setup = std::make_shared<CharSetup>();
        setup->health = 100.f;
        setup->damage = 10.f;
        setup->adrenalinMultiplier = maxDamageMult;
        auto& hero = GameObject::Create("hero").AddComponent<Character>();
        hero.characterSetup = setup;
        hero.Initiate(ESkin::Hero, {}, {});
        // This hero has no movement part; the cast only gives the null pointer its type.
        HeroSlot::Set(&hero, static_cast<CharMovement*>(nullptr));
    }
    // The level's element slots, as the level sequence gives them to the generator.
    void Targets(std::vector<GenerationInfo> slots) {
        // All four elements are owned from the start, so any of them can stand in a slot.
        inventorytest::Place(catalogue.Categories(), {catalogue.fire, catalogue.stone, catalogue.ice,
                                                      catalogue.light, catalogue.hero});
        // The smallest sequence that holds a level: one pack with one location with one level,
        // which carries the slots.
        auto sequence = std::make_shared<LevelSequenceSetup>();
        LevelSetup level;
        level.scene.sceneName = "Level";
        level.generationInfos = std::move(slots);
        LocationLevelSetup location;
        location.levels = {level};
        LocationPackSetup pack;
        pack.locations = {location};
        sequence->packs = {pack};
        // The controller with its sequence is created ahead of the generator, which needs the
        // level's slots from it.
        GameObject::Create("SceneController").AddComponent<SceneController>().levelSequence = sequence;
        GameObject::Create("ElementGenerator").AddComponent<ElementGenerator>();
    }
    // The HUD built as the level builds it, then shown.
    AdrenalinPanel& Show(
        std::shared_ptr<AdrenalinPanelSetup> setup = std::make_shared<AdrenalinPanelSetup>()) {
        GameObject& canvas = UiBuilder::ScreenCanvas("hud", 0);
        UiLayoutFile file;
        std::string error;
        // EXPECT is used here because ASSERT returns without a value and so cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(LevelHud::Load(STORMSTRIDE_SOURCE_CONTENT, file, error)) << error;
        panel = LevelHud::Build(file, std::move(setup), canvas.transform(), error);
        EXPECT_NE(panel, nullptr) << error;
        layout = panel->gameObject().GetComponent<engine::UILayout>();
        panel->gameObject().SetActive(true);
        return *panel;
    }
    // Asks for the state in the hierarchy, so a node counts as hidden when a parent is switched
    // off, even if its own flag is on.
    bool Visible(const char* node) const { return layout->Find(node)->activeInHierarchy(); }
    engine::Image& ImageOf(const char* node) const { return *layout->Get<engine::Image>(node); }
    std::string TextOf(const char* node) const { return layout->Get<engine::Text>(node)->text(); }
    GameEventManager& Hub() { return GameEventManager::Instance(); }
};

}  // namespace

TEST_F(PanelWorld, TheMarksStandAtEachMultiplierStepUpTo85PercentOfTheBar) {
    struct Case {
        float maxDamageMult;
        float step;
        std::vector<std::string> labels;
    };
    for (const Case& c : {Case{3.f, 1.f, {"x2", "x3"}}, Case{2.f, 0.5f, {"x1.5", "x2"}},
                          Case{4.f, 1.f, {"x2", "x3", "x4"}}, Case{1.f, 1.f, {}}, Case{0.5f, 1.f, {}}}) {
        SCOPED_TRACE("max x" + std::to_string(c.maxDamageMult) + ", step " + std::to_string(c.step));
        Hero(c.maxDamageMult);  // each case its own hero and bar
        auto setup = std::make_shared<AdrenalinPanelSetup>();
        setup->multiplierStep = c.step;
        AdrenalinPanel& p = Show(setup);
        // Ends the test on a wrong count, since the loop below indexes the marks by the expected
        // labels.
        ASSERT_EQ(p.MultipliersMarks().size(), c.labels.size());
        const float height =
            ImageOf("adrenalinFill").gameObject().GetComponent<engine::RectTransform>()->rect().height;
        // With a height of 0 the marks would all be expected at 0 and the position check would
        // prove nothing.
        ASSERT_GT(height, 100.f);
        const float count = static_cast<float>(c.labels.size());
        for (std::size_t k = 0; k < c.labels.size(); ++k) {
            engine::Text* mark = p.MultipliersMarks()[k].get();
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->text(), c.labels[k]);
            EXPECT_TRUE(mark->gameObject().activeInHierarchy());
            EXPECT_EQ(mark->transform().parent(), &ImageOf("adrenalinFill").transform())
                << "it climbs with the fill";
            const glm::vec2 at = mark->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition();
            EXPECT_FLOAT_EQ(at.x, 0.f);
            // The marks divide the lower 85 percent of the bar evenly, whatever their values: two
            // stand at 42.5 and 85 percent of the height, three at about 28.3, 56.7 and 85.
            EXPECT_NEAR(at.y, height * 0.85f * static_cast<float>(k + 1) / count, 0.01f);
        }
    }
}

// The unused middle slot is skipped, so light from the third slot takes the second icon and no gap
// appears.
TEST_F(PanelWorld, TheAdrenalineBarShowsTheLevelsIconsAndIgnoresTheElementFills) {
    Hero(3.f);
    Targets({{true, E::Ice}, {false, E::None}, {true, E::Light}});
    // Raised before the panel exists, so the panel has to pick up the current amount when it is
    // shown instead of waiting for the next event.
    Hub().OnPlayerAdrenalinUpdated(0.4f);
    AdrenalinPanel& p = Show();
    EXPECT_FALSE(p.IsElementsUi());
    EXPECT_TRUE(Visible("adrenalinBar"));
    EXPECT_FALSE(Visible("elementBars"));
    EXPECT_EQ(ImageOf("layer01Icon").sprite(), icons[E::Ice]);
    EXPECT_EQ(ImageOf("layer02Icon").sprite(), icons[E::Light]);
    EXPECT_TRUE(Visible("layer02Icon"));
    world.Step();
    const auto x = [&](const char* icon) {
        return ImageOf(icon).gameObject().GetComponent<engine::RectTransform>()->anchoredPosition().x;
    };
    EXPECT_GE(x("layer02Icon") - x("layer01Icon"), 64.f) << "side by side, not over each other";
    EXPECT_FLOAT_EQ(ImageOf("adrenalinFill").fillAmount(), 0.4f) << "shown as it is, without rising to it";
    // Amounts meant for the other form of the HUD; ten frames later neither its hidden fill nor
    // the adrenaline fill may have moved.
    Hub().OnPlayerElementsUpdated(0.9f, 0.9f);
    world.Step(10);
    EXPECT_FLOAT_EQ(ImageOf("adrenalinFill01B").fillAmount(), 0.f);
    EXPECT_FLOAT_EQ(ImageOf("adrenalinFill").fillAmount(), 0.4f);
}

// The second icon must be switched off, or it would stand there without an element.
TEST_F(PanelWorld, WithOneTargetTheAdrenalineBarShowsOneIcon) {
    Hero(3.f);
    Targets({{true, E::Stone}, {false, E::None}});
    Show();
    EXPECT_EQ(ImageOf("layer01Icon").sprite(), icons[E::Stone]);
    EXPECT_FALSE(Visible("layer02Icon"));
}

// Rising and dropping differ. A rise adds about 0.058333 per frame, from 0.2 over 0.258333 to
// 0.316667, and only the next frame brings it back to the target 0.3. A fill above its target is
// set to it in one frame, which is also how the drop to 0.05 works.
TEST_F(PanelWorld, TheFillRisesAtFiveTimesTheSlidingTimeAndDropsAtOnce) {
    Hero(3.f);
    Hub().OnPlayerAdrenalinUpdated(0.2f);
    AdrenalinPanel& p = Show();
    Hub().OnPlayerAdrenalinUpdated(0.3f);
    EXPECT_FLOAT_EQ(p.FillAdrenalin(), 0.2f) << "the handler only sets the target";
    world.Step();
    EXPECT_NEAR(p.FillAdrenalin(), 0.258333f, 1e-5f);
    world.Step();
    EXPECT_NEAR(p.FillAdrenalin(), 0.316667f, 1e-5f) << "past the target for a frame";
    EXPECT_NEAR(ImageOf("adrenalinFill").fillAmount(), 0.316667f, 1e-5f);
    world.Step();
    EXPECT_FLOAT_EQ(p.FillAdrenalin(), 0.3f);
    Hub().OnPlayerAdrenalinUpdated(0.05f);
    world.Step();
    EXPECT_FLOAT_EQ(ImageOf("adrenalinFill").fillAmount(), 0.05f);
    // A full bar stays full.
    Hub().OnPlayerAdrenalinUpdated(1.f);
    // Thirty frames are far more than the rise needs, so a fill that kept adding or fell back
    // after reaching the top would show.
    world.Step(30);
    EXPECT_FLOAT_EQ(ImageOf("adrenalinFill").fillAmount(), 1.f);
}

// Handlers belong to the time the panel is enabled, marks to its whole life. Mixing the two up
// would leave events arriving at a hidden panel or double the marks on every showing.
TEST_F(PanelWorld, HidingAndShowingThePanelKeepsOneSubscriptionAndItsMarks) {
    Hero(3.f);
    AdrenalinPanel& p = Show();
    EXPECT_EQ(Hub().PlayerAdrenalinUpdated.Count(), 1u);
    p.SetHudEnable(false);
    EXPECT_EQ(Hub().PlayerAdrenalinUpdated.Count(), 0u);
    // Nobody is subscribed at this moment, so the panel can learn of 0.7 only by reading the
    // current value when it is enabled again.
    Hub().OnPlayerAdrenalinUpdated(0.7f);
    p.SetHudEnable(true);
    // The repeated call is deliberate: enabling an enabled panel must not add a second handler.
    p.SetHudEnable(true);
    EXPECT_EQ(Hub().PlayerAdrenalinUpdated.Count(), 1u);
    EXPECT_FLOAT_EQ(p.FillAdrenalin(), 0.7f) << "the value raised while hidden, at once";
    // A maximum of 3 gives the marks x2 and x3; a second setup would make them four.
    EXPECT_EQ(p.MultipliersMarks().size(), 2u) << "initiated once";
    EXPECT_EQ(Hub().PlayerElementsUpdated.Count(), 0u);
}

// With a single element the panel uses the nodes numbered 01, the zone and its background
// included, and hides those numbered 02 and 03.
TEST_F(PanelWorld, TheElementHudWithOneElementShowsTheFirstBarAndItsZoneOnly) {
    UseElementsHud();
    Hero(3.f);
    Targets({{true, E::Stone}, {false, E::None}});
    Hub().OnPlayerElementsUpdated(0.25f, 0.f);
    AdrenalinPanel& p = Show();
    EXPECT_TRUE(p.IsElementsUi());
    EXPECT_FALSE(p.IsTwoElement());
    EXPECT_FALSE(Visible("adrenalinBar"));
    for (const char* shown :
         {"elementBars", "adrenalinFill01B", "multZone01", "multZone01Bg", "layer01IconB"})
        EXPECT_TRUE(Visible(shown)) << shown;
    for (const char* hidden :
         {"adrenalinFill02B", "multZone02", "multZone02Bg", "layer02IconB", "layer03IconB"})
        EXPECT_FALSE(Visible(hidden)) << hidden;
    EXPECT_EQ(ImageOf("layer01IconB").sprite(), icons[E::Stone]);
    EXPECT_EQ(ImageOf("adrenalinFill01B").color(), colors[E::Stone]);
    EXPECT_EQ(TextOf("multZoneText01"), "x3");
    EXPECT_FLOAT_EQ(ImageOf("adrenalinFill01B").fillAmount(), 0.25f);
    EXPECT_TRUE(p.MultipliersMarks().empty());
    EXPECT_EQ(Hub().PlayerAdrenalinUpdated.Count(), 0u) << "adrenaline is not shown";
    // The second amount belongs to no element of this level and must not reach a fill, although
    // the event always carries two.
    Hub().OnPlayerElementsUpdated(0.5f, 0.9f);
    world.Step(10);
    EXPECT_FLOAT_EQ(ImageOf("adrenalinFill01B").fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(p.FillElement2(), 0.f) << "no second bar to fill";
}

TEST_F(PanelWorld, TheElementHudTakesIconsAndColoursInSlotOrderWithoutReordering) {
    // Fire grows the Lit layer, yet stands second: the hero's first amount follows it, and the
    // first bar shows that amount in the colour of the first slot's element.
    UseElementsHud();
    Hero(2.5f);
    // The unused slot is skipped, so ice is the first element and fire the second.
    Targets({{true, E::Ice}, {false, E::None}, {true, E::Fire}});
    AdrenalinPanel& p = Show();
    EXPECT_TRUE(p.IsTwoElement());
    // Two elements use another set of nodes: the icons move to 02 and 03 and the multiplier to
    // zone 02. Only the first fill is shared with the one-element form.
    for (const char* shown : {"adrenalinFill01B", "adrenalinFill02B", "multZone02", "multZone02Bg",
                              "layer02IconB", "layer03IconB"})
        EXPECT_TRUE(Visible(shown)) << shown;
    for (const char* hidden : {"layer01IconB", "multZone01", "multZone01Bg"})
        EXPECT_FALSE(Visible(hidden)) << hidden;
    EXPECT_EQ(ImageOf("layer02IconB").sprite(), icons[E::Ice]);
    EXPECT_EQ(ImageOf("layer03IconB").sprite(), icons[E::Fire]);
    EXPECT_EQ(ImageOf("adrenalinFill01B").color(), colors[E::Ice]);
    EXPECT_EQ(ImageOf("adrenalinFill02B").color(), colors[E::Fire]);
    EXPECT_EQ(TextOf("multZoneText02"), "x2.5");
    Hub().OnPlayerElementsUpdated(0.6f, 0.1f);
    world.Step(20);
    // The first amount goes to the first bar as it comes, with no matching of amount to element:
    // 0.6 fills the bar that has the colour of ice.
    EXPECT_FLOAT_EQ(ImageOf("adrenalinFill01B").fillAmount(), 0.6f);
    EXPECT_FLOAT_EQ(ImageOf("adrenalinFill02B").fillAmount(), 0.1f);
}

// Neither Hero nor Targets is called. The panel must still come up, with fire and stone in place
// of the level's elements.
TEST_F(PanelWorld, WithoutAGeneratorTheBarsShowFireAndStone) {
    UseElementsHud();
    Show();
    EXPECT_TRUE(panel->IsTwoElement());
    EXPECT_EQ(ImageOf("layer02IconB").sprite(), icons[E::Fire]);
    EXPECT_EQ(ImageOf("layer03IconB").sprite(), icons[E::Stone]);
    EXPECT_EQ(TextOf("multZoneText02"), "x0") << "no hero: no multiplier";
}
