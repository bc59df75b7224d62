/*
 * Checks which items a player owns, wears and still has locked, by driving the inventory over a
 * small catalogue and comparing the live items with the records in the save. A test sets up a
 * world, calls Place to get an inventory that already holds the starter items, acts on it, and
 * reads both sides back. Event handlers, prepared save text and a replacement store have to be in
 * position before Place, because the starter grants and the reading of the save are over when it
 * returns. The last tests feed in damaged or outdated saves and look in the log for what was
 * dropped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "inventory/ItemsManager.h"
#include "inventory/PlayerInventory.h"
#include "persistence/PlayerData.h"
#include "platform/core/Application.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/PlayerPrefs.h"
#include "support/InventoryFixture.h"
#include "support/World.h"

using inventorytest::Category;
using inventorytest::Element;
using inventorytest::Place;
using inventorytest::SmallCatalogue;

namespace {

using Record = PlayerData::ItemSaveData;

std::vector<std::string> InventoryIds(const ItemList& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item->id);
    return ids;
}

// The result points at a record of the save's own list, or is null when the item is not owned.
// Look it up again after a step that changes the inventory, since adding records can move them in
// memory.
const Record* Stored(const std::string& id) {
    for (const Record& r : PlayerData::Instance().inventory.Value())
        if (r.id == id) return &r;
    return nullptr;
}

std::string Selected(const PlayerInventory& inventory, ItemType type) {
    const auto item = inventory.GetSelectedItemByType(type);
    return item ? item->id : "<none>";
}

// What the player owns and sees of one skin: owned, selected, locked.
struct SkinState {
    bool owned, selected, locked;
    bool operator==(const SkinState&) const = default;
};
// An item without a record gives false three times, because the null check stops before the flags
// are read. A claimed but locked skin gives owned true, selected false, locked true.
SkinState StateOf(const std::string& id) {
    const Record* r = Stored(id);
    return {r != nullptr, r && r->isSelected, r && r->isRewarded};
}
// Lets a failed comparison print the three flags by name instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const SkinState& s) {
    return os << "owned " << s.owned << " selected " << s.selected << " locked " << s.locked;
}

// The member order matters: the world is built before the catalogue and the counters, and
// destroyed after them.
class PlayerInventoryTest : public ::testing::Test {
protected:
    PlayerInventoryTest() {
        // The handlers are added before any test calls Place, so the starter items granted there
        // are recorded in added as well.
        PlayerInventory::OnItemAdded().Add(this, [this](std::string id) { added.push_back(std::move(id)); });
        PlayerInventory::OnItemSelected().Add(this, [this] { ++selections; });
    }

    test::World world;
    SmallCatalogue c;
    std::vector<std::string> added;
    int selections = 0;
};

// Starting from an empty store, the three starters appear as live items, as raised events and as
// saved text.
TEST_F(PlayerInventoryTest, AFreshSaveOwnsTheStarterItemsWithTheStarterSkinSelectedAndStored) {
    PlayerInventory& inventory = Place(c);
    EXPECT_EQ(InventoryIds(inventory.items), (std::vector<std::string>{"fire", "stone", "hero"}));
    EXPECT_EQ(added, (std::vector<std::string>{"fire", "stone", "hero"}));
    EXPECT_EQ(Selected(inventory, ItemType::Skins), "hero");
    EXPECT_EQ(Selected(inventory, ItemType::Elements), "<none>");
    EXPECT_EQ(inventory.GetAllSkins(), (std::vector<ESkin>{ESkin::Hero}));
    // The whole text is compared, so a renamed field, another field order or a changed type number
    // fails here. Such a change would also touch saves players already have. Elements are written
    // as 0 and skins as 1.
    EXPECT_EQ(world.store.GetString("Inventory"),
              R"({"m_Version":")" + engine::Application::version() +
                  R"(","m_Value":[)"
                  R"({"id":"fire","isSelected":false,"isEquipped":false,"isRewarded":false,"itemType":0},)"
                  R"({"id":"stone","isSelected":false,"isEquipped":false,"isRewarded":false,"itemType":0},)"
                  R"({"id":"hero","isSelected":true,"isEquipped":false,"isRewarded":false,"itemType":1}]})");
    // Fire and stone are starters, so the first element left to win is ice. Granting starters does
    // not move the pointer past it.
    EXPECT_EQ(ItemsManager::Instance().GetItemOnPointer(ItemType::Elements), c.ice);
}

// The flag passed to AddSkinOnPoint decides the outcome: false gives an unlocked skin that is
// selected at once, true gives a locked one that leaves the selection alone.
TEST_F(PlayerInventoryTest, SkinsTakenWithTheAdvertAreWornAtOnceAndClaimedOnesWaitLockedForOne) {
    PlayerInventory& inventory = Place(c);
    struct Step {
        const char* what;
        std::function<void()> act;
        SkinState hero, shark, pig;
        bool stored;  // whether the step wrote the inventory
    };
    // The steps build on each other and cannot be reordered: each expects the state its
    // predecessors left. The shark is selected from the first step on and loses that only when the
    // pig is selected in the sixth.
    const Step steps[] = {
        {"shark taken with the advert",
         [&] { inventory.AddSkinOnPoint(false); },
         {true, false, false},
         {true, true, false},
         {false, false, false},
         true},
        {"pig claimed without it",
         [&] { inventory.AddSkinOnPoint(true); },
         {true, false, false},
         {true, true, false},
         {true, false, true},
         true},
        {"unlocking a skin that is not locked",
         [&] { inventory.UnlockItem(*c.shark); },
         {true, false, false},
         {true, true, false},
         {true, false, true},
         false},
        {"unlocking the locked pig does not select it",
         [&] { inventory.UnlockItem(*c.pig); },
         {true, false, false},
         {true, true, false},
         {true, false, false},
         true},
        {"unlocking it twice",
         [&] { inventory.UnlockItem(*c.pig); },
         {true, false, false},
         {true, true, false},
         {true, false, false},
         false},
        {"selecting the pig",
         [&] { inventory.SelectItemByType(*c.pig); },
         {true, false, false},
         {true, false, false},
         {true, true, false},
         true},
        {"selecting the hero again",
         [&] { inventory.SelectItemByType(*c.hero); },
         {true, true, false},
         {true, false, false},
         {true, false, false},
         true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Emptied before each step, so that the save line looked for below can only come from this
        // step and not from an earlier write.
        world.log.Clear();
        s.act();
        EXPECT_EQ(StateOf("hero"), s.hero);
        EXPECT_EQ(StateOf("shark"), s.shark);
        EXPECT_EQ(StateOf("pig"), s.pig);
        // The log line stands in for the write itself. It has to be absent for the two unlock
        // calls that change nothing: the shark was never locked, and the pig is unlocked already
        // the second time.
        EXPECT_EQ(world.log.Contains("Save:  v. " + engine::Application::version() + " Inventory"), s.stored);
    }
    // Being equipped is not the same as being selected. The shark keeps the flag after the hero
    // has taken the selection back, while the pig was selected for a step and never got it.
    EXPECT_EQ(Stored("shark")->isEquipped, true);
    EXPECT_EQ(Stored("pig")->isEquipped, false);
    EXPECT_EQ(inventory.GetAllSkins(), (std::vector<ESkin>{ESkin::Hero, ESkin::Shark, ESkin::Pig}));
    EXPECT_EQ(added, (std::vector<std::string>{"fire", "stone", "hero"}))
        << "skins are added without the event";
}

// Selecting first clears the category and then finds no owned item to mark, so the earlier choice
// is lost rather than kept. A caller that wants to keep it must check ownership beforehand.
TEST_F(PlayerInventoryTest, SelectingAnItemNotOwnedLeavesItsCategoryWithoutASelection) {
    PlayerInventory& inventory = Place(c);
    inventory.AddElementOnPoint();
    inventory.SelectItemByType(*c.ice);
    ASSERT_EQ(Selected(inventory, ItemType::Elements), "ice");
    // Earlier calls have raised the event too, so only the difference from here is checked.
    const int before = selections;
    inventory.SelectItemByType(*c.light);  // not won yet
    EXPECT_EQ(Selected(inventory, ItemType::Elements), "<none>");
    EXPECT_EQ(Stored("light"), nullptr) << "selecting does not grant";
    EXPECT_EQ(Selected(inventory, ItemType::Skins), "hero") << "the other category keeps its own";
    // The event is raised once even though the category ends up with no selection, so listeners
    // must cope with finding none.
    EXPECT_EQ(selections, before + 1);
    // Unlocking what is not owned changes and stores nothing.
    world.log.Clear();
    inventory.UnlockItem(*c.pig);
    EXPECT_EQ(Stored("pig"), nullptr);
    EXPECT_FALSE(world.log.Contains("Save:"));
}

// The third argument of Skin marks gold as selected by default. It is not a starter but the one
// skin left to win, so the pointer's next grant must hand it out.
TEST_F(PlayerInventoryTest, AWonItemSelectedByDefaultTakesTheSelectionFromThePreviousOne) {
    auto gold = inventorytest::Skin("gold", ESkin::Clown, true);
    PlayerInventory& inventory =
        Place({Category(ItemType::Elements, {c.fire}, {}), Category(ItemType::Skins, {c.hero}, {gold})},
              {c.fire, c.hero});
    ASSERT_EQ(Selected(inventory, ItemType::Skins), "hero");
    // Granted the plain way, its own flag decides; a skin granted as a reward follows the advert.
    ItemsManager::Instance().AddItem(ItemType::Skins, false);
    EXPECT_EQ(Selected(inventory, ItemType::Skins), "gold");
    // The old mark has to go from the stored record as well, or the save would hold two selected
    // skins.
    EXPECT_FALSE(Stored("hero")->isSelected);
    // Owned already: granting again adds no record and raises nothing.
    const std::size_t records = PlayerData::Instance().inventory.Value().size();
    // Emptied because earlier grants filled it; anything found afterwards comes from the repeated
    // grant.
    added.clear();
    inventory.AddItemToInventory(gold, false);
    EXPECT_EQ(PlayerData::Instance().inventory.Value().size(), records);
    EXPECT_TRUE(added.empty());
}

// The save lists the pig before the shark, the catalogue the shark before the pig. Taking the last
// selected record in save order would give the shark, so the expected pig shows that catalogue
// order decides.
TEST_F(PlayerInventoryTest, TwoSelectedRecordsInOneCategoryGiveTheLaterInCatalogueOrder) {
    // Only a hand edit makes this; the records are in the other order from the catalogue's.
    PlayerData::Instance().inventory.SetValue({{"pig", true, false, false, ItemType::Skins},
                                               {"shark", true, false, false, ItemType::Skins},
                                               {"hero", false, false, false, ItemType::Skins}});
    PlayerInventory& inventory = Place(c);
    EXPECT_EQ(Selected(inventory, ItemType::Skins), "pig");
    // The save held skins only, so fire and stone were granted as starters on top of it. They
    // still stand first, since the list follows the catalogue and not the time of granting.
    EXPECT_EQ(InventoryIds(inventory.items),
              (std::vector<std::string>{"fire", "stone", "hero", "shark", "pig"}))
        << "owned items come back in catalogue order";
}

// The store and the catalogue live outside both worlds. The store carries the save over the
// restart, and the shared catalogue lets the pointer checks at the end compare the very same item
// objects.
TEST(PlayerInventoryRestart, EverythingOwnedSelectedLockedAndWonSurvivesARestart) {
    engine::MemorySettingsStore store;
    SmallCatalogue c;
    {
        test::World world;
        // The outer store must replace the world's own before Place, or the progress would end
        // with the inner world.
        engine::PlayerPrefs::SetStore(&store);
        PlayerInventory& inventory = Place(c);
        inventory.AddElementOnPoint();    // ice
        inventory.AddSkinOnPoint(false);  // shark, worn
        inventory.AddSkinOnPoint(true);   // pig, locked
        inventory.SelectItemByType(*c.ice);
    }
    test::World world;
    // The second world needs the same replacement, again ahead of Place, to find what the first
    // one saved.
    engine::PlayerPrefs::SetStore(&store);
    std::vector<std::string> added;
    // Added ahead of Place so that a starter granted a second time would show up here.
    PlayerInventory::OnItemAdded().Add(&added, [&](std::string id) { added.push_back(std::move(id)); });
    PlayerInventory& inventory = Place(c);
    EXPECT_TRUE(added.empty()) << "the starter items are owned already";
    EXPECT_EQ(InventoryIds(inventory.items),
              (std::vector<std::string>{"fire", "stone", "ice", "hero", "shark", "pig"}));
    EXPECT_EQ(Selected(inventory, ItemType::Skins), "shark") << "the starter skin does not take it back";
    EXPECT_EQ(Selected(inventory, ItemType::Elements), "ice");
    EXPECT_TRUE(StateOf("pig").locked);
    // The pointers survive too. Ice was won, so light is next; shark and pig were both taken, so
    // no skin is left and the answer is null.
    EXPECT_EQ(ItemsManager::Instance().GetItemOnPointer(ItemType::Elements), c.light);
    EXPECT_EQ(ItemsManager::Instance().GetItemOnPointer(ItemType::Skins), nullptr);
}

// One bad record must not cost the player the others: what can be read is kept, each dropped
// record is logged, and the starters are granted as usual.
TEST(PlayerInventoryDamagedSave, KeepsTheGoodRecordsAndSaysWhatItLeftOut) {
    // The opening of a saved value; each case adds its own list and the closing brace.
    const std::string v = R"({"m_Version":"0.1","m_Value":)";
    struct Case {
        const char* what;
        std::string inventory;
        std::vector<std::string> owned;
        std::vector<std::string> logged;
    };
    // Indexes in the messages count from 0 over the saved list, dropped entries included. In the
    // second case the shark is [0] and light [4], and the three between them are left out. Flags
    // missing from a record do not make it bad, as the shark with only an id and a type shows.
    const Case cases[] = {
        {"an item this build does not list",
         v + R"([{"id":"dragon","itemType":1,"isSelected":true},{"id":"shark","itemType":1}]})",
         {"fire", "stone", "hero", "shark"},
         {"'dragon' is not in the catalogue"}},
        {"records of the wrong form",
         v + R"([{"id":"shark","itemType":1},{"id":7,"itemType":1},"pig",{"id":"ice","isSelected":"yes"},)" +
             R"({"id":"light","itemType":0}]})",
         {"fire", "stone", "light", "hero", "shark"},
         {"inventory record [1] left out", "inventory record [2] left out", "inventory record [3] left out"}},
        {"an unknown item type, an empty id and a repeated item",
         v + R"([{"id":"ice","itemType":5},{"id":"","itemType":0},{"id":"pig","itemType":1},)" +
             R"({"id":"pig","itemType":1,"isSelected":true}]})",
         {"fire", "stone", "hero", "pig"},
         {"item type 5 is not known", "names no item", "[3] left out: its item is owned already"}},
        {"not a list at all", v + R"({"id":"shark"}})", {"fire", "stone", "hero"}, {"has the wrong form"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test::World world;
        // Written before Place, so that the inventory starts from this text.
        world.store.SetString("Inventory", k.inventory);
        SmallCatalogue c;
        PlayerInventory& inventory = Place(c);
        EXPECT_EQ(InventoryIds(inventory.items), k.owned);
        for (const std::string& line : k.logged) EXPECT_TRUE(world.log.Contains(line)) << line;
        // The hero still has a skin to wear, and the selection stays with the player's own record.
        EXPECT_EQ(Selected(inventory, ItemType::Skins), "hero");
    }
}

// The unknown skin is absent from the live inventory but stays among the records.
TEST(PlayerInventoryDamagedSave, AnItemNoLongerInTheCatalogueStaysInTheSave) {
    test::World world;
    PlayerData::Instance().inventory.SetValue({{"dragon", false, false, false, ItemType::Skins}});
    SmallCatalogue c;
    PlayerInventory& inventory = Place(c);
    // This grant makes the inventory write its records again, which is the moment an unknown one
    // could get lost.
    inventory.AddSkinOnPoint(false);
    EXPECT_EQ(inventory.GetAllSkins(), (std::vector<ESkin>{ESkin::Hero, ESkin::Shark}));
    EXPECT_NE(world.store.GetString("Inventory").find(R"("id":"dragon")"), std::string::npos)
        << "a later version may bring it back";
}

// Positions count from 0 over the items still to win. Elements lose their record at -4 and start
// again at ice. Skins keep position 1, the pig; the repeated record with position 0 would have
// given the shark.
TEST(PlayerInventoryDamagedSave, ABadPointerRecordIsDroppedAndItsCategoryStartsAgain) {
    test::World world;
    world.store.SetString("ItemsCategoriesData",
                          R"({"m_Version":"0.1","m_Value":[{"itemType":0,"pointerPosition":-4},)"
                          R"({"itemType":1,"pointerPosition":1},{"itemType":1,"pointerPosition":0}]})");
    SmallCatalogue c;
    Place(c);
    EXPECT_EQ(ItemsManager::Instance().GetItemOnPointer(ItemType::Elements), c.ice);
    EXPECT_EQ(ItemsManager::Instance().GetItemOnPointer(ItemType::Skins), c.pig) << "the first record counts";
    EXPECT_TRUE(world.log.Contains("item pointer [0] left out: the position -4 is negative"));
    EXPECT_TRUE(world.log.Contains("item pointer [2] left out: its item type has a pointer already"));
}

}  // namespace
