/*
 * Checks the generator against the saved player data and the inventory. Saving the level, rather
 * than changing its value, makes the generator count its history down, and only if that level's
 * slots were asked for. Results are mostly read through a fresh store, so they show what was saved
 * and not just what is held in memory.
 */
#include <gtest/gtest.h>

#include "elements/ElementGenerator.h"
#include "persistence/PlayerData.h"
#include "platform/core/GameObject.h"
#include "support/InventoryFixture.h"
#include "support/World.h"

namespace {

using engine::GameObject;
using Data = PlayerData::GeneratorData;

class ElementGeneratorTest : public ::testing::Test {
protected:
    // Runs after the world member is built and before a generator exists. Weight 2 leaves a record
    // of 1 after one countdown; starting from 1, the record would drop out altogether.
    ElementGeneratorTest() {
        PlayerData& data = PlayerData::Instance();
        data.generatorUsedItems.SetValue({{EElement::Fire, 2}});
        data.generatorUsedItems.Save();
    }
    // The step lets the generator start before the test saves a level or adds an item.
    ElementGenerator& Generator() {
        auto& generator = GameObject::Create("ElementGenerator").AddComponent<ElementGenerator>();
        world.Step();
        return generator;
    }
    // Both calls are needed: the new value alone leaves the history untouched, as the test that
    // changes the level without saving shows.
    static void WinLevel() {
        PlayerData& data = PlayerData::Instance();
        data.level.SetValue(data.level.Value() + 1);
        data.level.Save();
    }
    // Looks only at the first record and not at its element, which is enough while Fire is the
    // single entry. An empty list reads as 0.
    static int StoredFireWeight() {
        // Read back through a fresh store, as the next launch would.
        PlayerPrefsData<std::vector<Data>> stored("GeneratorUsedItems", {});
        return stored.Value().empty() ? 0 : stored.Value()[0].weight;
    }

    test::World world;
};

// Two wins are saved but the weight falls by only one, from 2 to 1, because the slots were
// requested before the second win alone.
TEST_F(ElementGeneratorTest, SavedLevelCountsTheHistoryDownOnceTheLevelAskedForItsSlots) {
    ElementGenerator& generator = Generator();
    WinLevel();  // the level never asked for its slots: nothing to record
    EXPECT_EQ(StoredFireWeight(), 2);
    generator.LevelElementsData();
    WinLevel();
    EXPECT_EQ(StoredFireWeight(), 1);
}

TEST_F(ElementGeneratorTest, ChangingTheLevelWithoutSavingItChangesNothing) {
    ElementGenerator& generator = Generator();
    generator.LevelElementsData();
    PlayerData::Instance().level.SetValue(5);  // a restart or a debug jump, not a win
    EXPECT_EQ(StoredFireWeight(), 2);
}

TEST_F(ElementGeneratorTest, GoneGeneratorHearsNoMoreSaves) {
    ElementGenerator& generator = Generator();
    generator.LevelElementsData();
    // Asking for the slots first means this win would have counted. The step lets the destruction
    // take effect before the save.
    engine::Destroy(generator.gameObject());
    world.Step();
    WinLevel();
    EXPECT_EQ(StoredFireWeight(), 2);
}

TEST_F(ElementGeneratorTest, OwnedElementsComeFromTheInventoryInCatalogueOrder) {
    const inventorytest::SmallCatalogue catalogue;
    PlayerInventory& inventory = inventorytest::Place(catalogue);
    inventory.AddItemToInventory(catalogue.light, false);
    ElementGenerator& generator = Generator();
    EXPECT_EQ(generator.AvailableElements(),
              (std::vector<EElement>{EElement::Fire, EElement::Stone, EElement::Light}));
}

// The generator must be started before the win, because it learns of new items as they are added.
// The weight 2 equals the default number of mandatory levels, and the boss keeps its own list,
// which stays empty.
TEST_F(ElementGeneratorTest, WinningAnElementMakesItATargetForTheNextLevels) {
    const inventorytest::SmallCatalogue catalogue;
    PlayerInventory& inventory = inventorytest::Place(catalogue);
    ElementGenerator& generator = Generator();
    inventory.AddElementOnPoint();  // Ice, the first element to win
    PlayerPrefsData<std::vector<Data>> stored("GeneratorOpenedItems", {});
    ASSERT_EQ(stored.Value().size(), 1u);
    EXPECT_EQ(stored.Value()[0].element, EElement::Ice);
    EXPECT_EQ(stored.Value()[0].weight, 2);
    EXPECT_TRUE(PlayerData::Instance().bossGeneratorOpenedItems.Value().empty());
    // An owned skin, or an id nobody owns, opens nothing.
    generator.OnItemAdded("hero");
    generator.OnItemAdded("nothing-like-it");
    EXPECT_EQ(PlayerData::Instance().generatorOpenedItems.Value().size(), 1u);
}

}  // namespace
