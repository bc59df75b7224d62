/*
 * Checks how wins and boosts fill a bar of pieces and hand out the next element of the catalogue
 * when it is full. AddItemPieces returns the bar before and after as fractions and reports a new
 * element through its first argument, while the counter is kept in PlayerData and in the store.
 * The fixture builds the catalogue, the inventory and the manager, and the tests choose setup,
 * level or counter before the call.
 */
#include <gtest/gtest.h>

#include "economy/AddElementsManager.h"
#include "economy/EconomyFixture.h"
#include "sequence/LevelSequenceSetup.h"
#include "sequence/SceneController.h"
#include "support/InventoryFixture.h"

using economytest::EconomyTest;

namespace {

class AddElementsManagerTest : public EconomyTest {
protected:
    AddElementsManagerTest()
        : inventory(inventorytest::Place(catalogue)),
          manager(engine::GameObject::Create("AddElementsManager").AddComponent<AddElementsManager>()) {
        // The setup's own values give 100 pieces to a bar, 25 for a win and 25 for a boost.
        manager.setup = std::make_shared<AddElementsManagerSetup>();
        SetLevel(1);
    }

    bool Owns(const std::shared_ptr<ItemData>& item) const {
        // Compares pointers, so the catalogue's own item has to be there, not an equal copy.
        return std::find(inventory.items.begin(), inventory.items.end(), item) != inventory.items.end();
    }
    static int Stored() {
        // A new PlayerPrefsData reads the store, so a counter changed only in memory would show up
        // as a difference.
        PlayerPrefsData<int> stored("CurrentElement", 0);
        return stored.Value();
    }

    // Has to stay above inventory: members are constructed in this order, and inventory is set by
    // placing the catalogue.
    inventorytest::SmallCatalogue catalogue;
    PlayerInventory& inventory;
    AddElementsManager& manager;
};

TEST_F(AddElementsManagerTest, FourWinsGiveTheNextElementOfTheCatalogue) {
    struct Step {
        bool isBoost;
        float before, after;
        bool isNew;
        int counter;
    };
    // Without a level sequence a win is 25 pieces; the fourth fills the bar. A boost straight
    // after a win adds 25 more and can itself complete the next.
    const Step steps[] = {
        {false, 0.f, 0.25f, false, 25},  {false, 0.25f, 0.5f, false, 50}, {false, 0.5f, 0.75f, false, 75},
        {false, 0.75f, 1.f, true, 0},    {false, 0.f, 0.25f, false, 25},  {true, 0.25f, 0.5f, false, 50},
        {false, 0.5f, 0.75f, false, 75}, {true, 0.75f, 1.f, true, 0},
    };
    int won = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(i);
        // Starts as the opposite of the expected answer, so a call that left it untouched would
        // fail.
        bool isNew = !s.isNew;
        const auto [before, after] = manager.AddItemPieces(isNew, s.isBoost);
        EXPECT_FLOAT_EQ(before, s.before);
        EXPECT_FLOAT_EQ(after, s.after);
        EXPECT_EQ(isNew, s.isNew);
        EXPECT_EQ(Data().currentElement.Value(), s.counter);
        EXPECT_EQ(Stored(), s.counter);
        if (s.isNew) ++won;
        // The first full bar brings ice and the second light. Two bars are filled in all, so
        // voidItem must still be missing at the end.
        EXPECT_EQ(Owns(catalogue.ice), won >= 1);
        EXPECT_EQ(Owns(catalogue.light), won >= 2);
    }
    EXPECT_FALSE(Owns(catalogue.voidItem));
    EXPECT_TRUE(Data().elementShow.Value().showElement);
}

TEST_F(AddElementsManagerTest, TheLevelSequenceSetsThePiecesOfAWin) {
    auto& scenes = engine::GameObject::Create("SceneController").AddComponent<SceneController>();
    scenes.levelSequence = std::make_shared<LevelSequenceSetup>();
    scenes.levelSequence->levelsToNewElement = {2, 3};
    struct Case {
        int level, counterBefore;
        float after;
        bool isNew;
    };
    // Levels 1 and 2 belong to the first entry, 3 to 5 to the second. Each row sets its own
    // counter: 68 stands for two wins of 34, and the third makes 102, shown as a full bar.
    const Case cases[] = {
        {1, 0, 0.5f, false},  // the first element takes 2 wins: 50 each
        {2, 50, 1.f, true},
        {3, 0, 0.34f, false},  // the next takes 3: 34 each, rounded up so the third completes it
        {5, 68, 1.f, true},
        {40, 90, 1.f, true},  // beyond the table the last entry holds; the overflow is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetLevel(c.level);
        Data().currentElement.SetValue(c.counterBefore);
        bool isNew = false;
        EXPECT_FLOAT_EQ(manager.AddItemPieces(isNew, false).second, c.after);
        EXPECT_EQ(isNew, c.isNew);
    }
    // The boost is the setup's, whatever the level.
    Data().currentElement.SetValue(0);
    bool isNew = false;
    // The level is still 40, where a win would add 34 pieces and read 0.34.
    EXPECT_FLOAT_EQ(manager.AddItemPieces(isNew, true).second, 0.25f);
}

TEST_F(AddElementsManagerTest, AFullBarReadsFullWhateverItsSizeAndADamagedCounterCannotWrap) {
    auto big = std::make_shared<AddElementsManagerSetup>();
    big->maxPieces = 200;
    big->addPerLevel = 50;
    manager.setup = big;
    Data().currentElement.SetValue(150);
    bool isNew = false;
    const auto [before, after] = manager.AddItemPieces(isNew, false);
    EXPECT_TRUE(isNew);
    EXPECT_FLOAT_EQ(before, 0.75f);
    EXPECT_FLOAT_EQ(after, 1.f);

    // Adding 50 to this value goes beyond int. A wrapped sum would be negative and look like an
    // unfilled bar, so the test asks for a new element and a counter of 0.
    Data().currentElement.SetValue(std::numeric_limits<int>::max() - 10);
    manager.AddItemPieces(isNew, false);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(Data().currentElement.Value(), 0);
}

}  // namespace
