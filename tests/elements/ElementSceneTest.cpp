/*
 * Runs the element features together in a small scene. The scene controller supplies the level's
 * slots, the inventory the owned elements, and the library the pickups and icons. The generator
 * deals from these, and the spawn markers and the start panel then show the dealt slots. Each test
 * sets the sequence first, then creates the generator and whatever uses it, and steps the world so
 * they can start.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "elements/Element.h"
#include "elements/ElementGenerator.h"
#include "elements/ElementNames.h"
#include "elements/ElementSpawner.h"
#include "elements/ElementsProcessor.h"
#include "elements/StartElementsPanel.h"
#include "persistence/PlayerData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "sequence/LevelSequenceSetup.h"
#include "sequence/SceneController.h"
#include "support/InventoryFixture.h"
#include "support/World.h"
#include "visuals/ElementsLibrary.h"

namespace {

using engine::GameObject;
using E = EElement;

// A level as the game holds one: the sequence under the scene controller, the owned elements of
// the inventory, a catalogue whose pickups carry an Element, and the level's generator.
class ElementSceneTest : public ::testing::Test {
protected:
    // Relies on the members below being built already: the world the objects are created in, the
    // catalogue the inventory is filled from and the icon map.
    ElementSceneTest() {
        inventorytest::Place(catalogue.Categories(), {catalogue.fire, catalogue.stone, catalogue.ice,
                                                      catalogue.light, catalogue.hero});
        auto elements = std::make_shared<ElementsDataSetup>();
        for (E e : {E::Fire, E::Stone, E::Ice, E::Light}) {
            auto setup = std::make_shared<ElementSetup>();
            setup->element = e;
            auto preset = std::make_shared<CharLayerPreset>();
            // Fire is the only lit element here; the other three share the other layer kind.
            preset->layerType = e == E::Fire ? ELayerType::Lit : ELayerType::Light;
            setup->characterPreset = preset;
            // A factory and not a finished object, so each call gives a separate pickup.
            setup->elementTemplate = {"Pickup", []() -> GameObject& {
                                          GameObject& go = GameObject::Create("Pickup");
                                          go.AddComponent<Element>().amountReceived = 1;
                                          return go;
                                      }};
            setup->elementHudIcon =
                std::make_shared<engine::Sprite>(nullptr, glm::vec4(0.f), ElementNames::Name(e));
            // The same pointer goes to the library and into this map, so a test can tell by
            // identity which icon a panel shows. The sprites have no texture.
            icons[e] = setup->elementHudIcon;
            elements->characterElementsSetup.push_back(setup);
        }
        GameObject::Create("ElementsLibrary").AddComponent<ElementsLibrary>().elementsDataSetup = elements;
        GameObject::Create("ElementsProcessor").AddComponent<ElementsProcessor>();
    }

    // One pack with one location with one level, the shortest chain that holds slots. Call it once
    // per test, before the generator is asked for its deal.
    void Sequence(std::vector<GenerationInfo> slots) {
        auto sequence = std::make_shared<LevelSequenceSetup>();
        LevelSetup level;
        level.scene.sceneName = "Level";
        level.generationInfos = std::move(slots);
        LocationLevelSetup location;
        location.levels = {level};
        LocationPackSetup pack;
        pack.locations = {location};
        sequence->packs = {pack};
        GameObject::Create("SceneController").AddComponent<SceneController>().levelSequence = sequence;
    }
    // Does not step the world, so the test chooses when the generator starts.
    ElementGenerator& Generator() {
        return GameObject::Create("ElementGenerator").AddComponent<ElementGenerator>();
    }
    // More than a read: it asks the generator for the level's slots, which is what makes a later
    // saved win count towards the history.
    static std::vector<E> Dealt(ElementGenerator& generator) {
        std::vector<E> out;
        for (const ElementSlot& s : generator.LevelElementsData()) out.push_back(s->element);
        return out;
    }

    test::World world;
    inventorytest::SmallCatalogue catalogue;
    std::map<E, std::shared_ptr<engine::Sprite>> icons;
};

// Four elements are owned and two are shown per level. That leaves two fresh ones after the win,
// so the next target can be neither of those shown before.
TEST_F(ElementSceneTest, RestartingALevelDealsTheSameAndWinningMovesTheDealOn) {
    Sequence({{true, E::None}, {false, E::None}});
    // Set without saving, so this does not count as a win. The sequence has one level, yet level 7
    // still gets its two slots.
    PlayerData::Instance().level.SetValue(7);
    ElementGenerator& first = Generator();
    const std::vector<E> dealt = Dealt(first);
    ASSERT_EQ(dealt.size(), 2u);
    const std::vector<E> boss = first.BossElements();
    // The step completes the destruction, so the old generator is gone before its successor is
    // created.
    engine::Destroy(first.gameObject());
    world.Step();

    // A restart (or a lost level) builds the scene again: the same level, the same history.
    ElementGenerator& again = Generator();
    // The generator has to be started here, because it must hear the save further down.
    world.Step();
    EXPECT_EQ(Dealt(again), dealt);
    EXPECT_EQ(again.BossElements(), boss);

    // The win is saved: the shown target rests five levels and the obstacle one, so the next
    // target is one of the two elements the level did not show.
    PlayerData::Instance().level.SetValue(8);
    PlayerData::Instance().level.Save();
    engine::Destroy(again.gameObject());
    world.Step();
    ElementGenerator& next = Generator();
    const std::vector<E> nextDealt = Dealt(next);
    EXPECT_NE(nextDealt[0], dealt[0]);
    EXPECT_NE(nextDealt[0], dealt[1]);
}

TEST_F(ElementSceneTest, MarkersPlaceAPickupEachForTheSlotsTheLevelHas) {
    Sequence({{true, E::None}, {false, E::None}, {true, E::None}});
    Generator();
    std::vector<ElementSpawner*> markers;
    // Two markers share slot 1 and each must give a pickup. Index 5 lies beyond the three slots
    // and gives none, so five markers make four pickups.
    for (int index : {0, 1, 1, 2, 5}) {
        GameObject& go = GameObject::Create("ElementSpawner");
        // The list grows by one each round, so the markers stand at 10, 20, 30, 40 and 50.
        go.transform().SetPosition({0.f, 0.f, 10.f * static_cast<float>(markers.size() + 1)});
        auto& marker = go.AddComponent<ElementSpawner>();
        marker.spawnerIndex = index;
        markers.push_back(&marker);
    }
    world.Step();
    std::vector<Element*> pickups = engine::FindObjectsOfType<Element>();
    ASSERT_EQ(pickups.size(), 4u);
    std::multiset<int> slots;
    for (Element* p : pickups) slots.insert(p->elementIndex);
    EXPECT_EQ(slots, (std::multiset<int>{0, 1, 1, 2}));
    // Depends on the pickups being found in the order of their markers; the second marker stands
    // at 10 * (1 + 1) = 20.
    EXPECT_FLOAT_EQ(pickups[1]->transform().position().z, 20.f);  // where its marker stood
    // This includes the marker with index 5, which switches itself off although it placed nothing.
    for (ElementSpawner* marker : markers) EXPECT_FALSE(marker->gameObject().activeSelf());
}

// The level-start row of icons for the level's targets, over `slots`.
struct Panel {
    // Plain pointers into scene objects, usable only while those objects exist.
    StartElementsPanel* panel;
    engine::Image* first;
    engine::Image* second;
};
// Builds the panel by hand, with its own rectangle as the layer. It only becomes meaningful after
// a world step, which the caller makes.
Panel StartPanel() {
    GameObject& root = GameObject::Create("StartElements");
    auto& rect = root.AddComponent<engine::RectTransform>();
    auto& panel = root.AddComponent<StartElementsPanel>();
    panel.layer.Reset(&rect);
    engine::Image* icons[2];
    // A reference to the pointer, so the assignment in the loop fills the array itself.
    for (auto*& icon : icons) {
        GameObject& go = GameObject::Create("Icon");
        go.AddComponent<engine::RectTransform>();
        go.transform().SetParent(&root.transform(), false);
        icon = &go.AddComponent<engine::Image>();
    }
    panel.firstIcon.Reset(icons[0]);
    panel.secondIcon.Reset(icons[1]);
    return {&panel, icons[0], icons[1]};
}

// Both targets are forced, so the expected icons do not depend on the draw. Neither is lit, so
// putting lit targets first would not swap them.
TEST_F(ElementSceneTest, StartPanelShowsBothTargetsIcons) {
    Sequence({{true, E::Ice}, {false, E::None}, {true, E::Light}});
    Generator();
    const Panel p = StartPanel();
    world.Step();
    EXPECT_EQ(p.first->sprite(), icons[E::Ice]);
    EXPECT_EQ(p.second->sprite(), icons[E::Light]);
    EXPECT_TRUE(p.second->gameObject().activeSelf());
}

// The obstacle in the second slot earns no icon. The spare icon's whole object is switched off,
// not just left without a sprite.
TEST_F(ElementSceneTest, StartPanelWithOneTargetHidesTheSecondIcon) {
    Sequence({{true, E::Stone}, {false, E::None}});
    Generator();
    const Panel p = StartPanel();
    world.Step();
    EXPECT_EQ(p.first->sprite(), icons[E::Stone]);
    EXPECT_FALSE(p.second->gameObject().activeSelf());
}

}  // namespace
