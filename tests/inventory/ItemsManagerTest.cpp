/*
 * Checks the item catalogue and its pointers. For each category type PlayerData stores a position
 * into the items that can be won; ItemsManager looks up the item there, granting it moves the
 * position on by one, and set-up adds records that are absent. The tests set the pointers before
 * Place when a save must already exist, since Place runs that set-up. Results are read from the
 * manager, from the inventory and from the raw text in the store, which shows what was really
 * saved.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "inventory/ItemsManager.h"
#include "inventory/PlayerInventory.h"
#include "persistence/PlayerData.h"
#include "platform/core/Application.h"
#include "scenes/GeneratedIcons.h"
#include "support/InventoryFixture.h"
#include "support/World.h"

using inventorytest::Category;
using inventorytest::Element;
using inventorytest::Place;
using inventorytest::Skin;
using inventorytest::SmallCatalogue;

namespace {

std::vector<std::string> Ids(const ItemList& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item ? item->id : "<none>");
    return ids;
}

// The stored pointers as the save holds them, elements first.
std::string PointerRecord(int skins, int elements) {
    // The arguments are skins then elements while the text has elements first: PointerRecord(1, 2)
    // holds 2 for itemType 0 and 1 for itemType 1. The comparison is on exact text, so a change in
    // field order or spacing breaks it.
    return R"({"m_Version":")" + engine::Application::version() +
           R"(","m_Value":[{"itemType":0,"pointerPosition":)" + std::to_string(elements) +
           R"(},{"itemType":1,"pointerPosition":)" + std::to_string(skins) + "}]}";
}

class ItemsManagerTest : public ::testing::Test {
protected:
    std::string StoredPointers() { return world.store.GetString("ItemsCategoriesData"); }

    test::World world;
    SmallCatalogue c;
};

TEST(ItemsManagerPointer, NamesTheNextItemToWinAndNothingOnceItPassesTheEnd) {
    struct Case {
        int elementPointer;
        const char* expected;  // null: nothing to win
    };
    // Positions index the won items only: the default Fire and Stone never come out of the pointer.
    const Case cases[] = {{0, "ice"}, {1, "light"}, {2, "void"}, {3, nullptr}, {7, nullptr}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.elementPointer);
        // Each case gets its own world and catalogue, so no stored pointer reaches the next one.
        test::World world;
        SmallCatalogue c;
        // Only the elements have a record here; set-up adds the skins at 0, which is why their
        // pointer names the shark in every case.
        PlayerData::Instance().itemsCategoriesData.SetValue({{ItemType::Elements, k.elementPointer}});
        Place(c);
        const auto item = ItemsManager::Instance().GetItemOnPointer(ItemType::Elements);
        if (k.expected) {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->id, k.expected);
        } else {
            EXPECT_EQ(item, nullptr);
        }
        // The skins' pointer is its own.
        EXPECT_EQ(ItemsManager::Instance().GetItemOnPointer(ItemType::Skins), c.shark);
    }
}

TEST_F(ItemsManagerTest, WinsComeStrictlyInOrderAndThePointerKeepsMovingPastTheEnd) {
    PlayerInventory& inventory = Place(c);
    std::vector<std::string> won;
    for (int i = 0; i < 5; ++i) {
        // Read before the grant, because AddElementOnPoint moves the pointer on. Five grants leave
        // it at 5, though the last item to win is at position 2.
        const auto next = ItemsManager::Instance().GetItemOnPointer(ItemType::Elements);
        won.push_back(next ? next->id : "<none>");
        inventory.AddElementOnPoint();
    }
    EXPECT_EQ(won, (std::vector<std::string>{"ice", "light", "void", "<none>", "<none>"}));
    EXPECT_EQ(Ids(inventory.items),
              (std::vector<std::string>{"fire", "stone", "hero", "ice", "light", "void"}));
    // Not clamped: an exhausted category stays exhausted.
    EXPECT_EQ(StoredPointers(), PointerRecord(0, 5));
}

TEST_F(ItemsManagerTest, SetUpAddsAMissingCategoryAtZeroAndKeepsEveryPointerItHas) {
    // A save from before the skins existed: its element pointer must survive the new category.
    PlayerData::Instance().itemsCategoriesData.SetValue({{ItemType::Elements, 2}});
    Place(c);
    EXPECT_EQ(StoredPointers(), PointerRecord(0, 2)) << "stored at set-up";
    // Repeated set-up must neither add a second record for a type nor reset the one it has.
    ItemsManager::Instance().SetupItems();
    ItemsManager::Instance().SetupItems();
    EXPECT_EQ(PlayerData::Instance().itemsCategoriesData.Value().size(), 2u) << "no duplicate records";
    EXPECT_EQ(StoredPointers(), PointerRecord(0, 2));
    EXPECT_EQ(ItemsManager::Instance().GetItemOnPointer(ItemType::Elements), c.voidItem);
}

TEST_F(ItemsManagerTest, APointerWhoseRecordIsGoneStartsAgainAndOneAtTheEndOfIntStaysThere) {
    Place(c);
    ItemsManager& items = ItemsManager::Instance();
    items.MovePointer(ItemType::Elements, 2);
    // The debug reset clears the store under a running catalogue: it has won nothing since.
    PlayerData::ResetData();
    EXPECT_EQ(items.GetItemOnPointer(ItemType::Elements), c.ice);
    // With no record the pointer counts as 0, so this move creates one holding 1. The skins'
    // record stays absent, because a move touches only its own type.
    items.MovePointer(ItemType::Elements, 1);
    EXPECT_EQ(StoredPointers(), R"({"m_Version":")" + engine::Application::version() +
                                    R"(","m_Value":[{"itemType":0,"pointerPosition":1}]})");

    PlayerData::Instance().itemsCategoriesData.SetValue({{ItemType::Elements, INT_MAX}});
    // One more would overflow a signed int, which is undefined behaviour, so the pointer stays at
    // its maximum. That is still past the end, and nothing is left to win.
    items.MovePointer(ItemType::Elements, 1);
    EXPECT_EQ(PlayerData::Instance().itemsCategoriesData.Value()[0].pointerPosition, INT_MAX);
    EXPECT_EQ(items.GetItemOnPointer(ItemType::Elements), nullptr);
}

TEST_F(ItemsManagerTest, ATypeWithoutACategoryMovesNothingStoresNothingAndHasNoName) {
    Place({Category(ItemType::Elements, {c.fire}, {c.ice}, "First"),
           Category(ItemType::Elements, {}, {c.light}, "Second")},
          {c.fire});
    const std::string before = StoredPointers();
    // Place has already saved the pointers, so the log is emptied first; a "Save:" line found
    // below would then come from MovePointer.
    world.log.Clear();
    ItemsManager& items = ItemsManager::Instance();
    items.MovePointer(ItemType::Skins, 1);
    EXPECT_EQ(StoredPointers(), before);
    EXPECT_FALSE(world.log.Contains("Save:"));
    EXPECT_EQ(items.GetItemOnPointer(ItemType::Skins), nullptr);
    EXPECT_TRUE(items.GetItemsByType(ItemType::Skins).empty());
    EXPECT_EQ(items.GetCategoriesName(ItemType::Skins), "");
    // The last category of a type names it; the first one holds its items.
    EXPECT_EQ(items.GetCategoriesName(ItemType::Elements), "Second");
    EXPECT_EQ(Ids(items.GetItemsByType(ItemType::Elements)), (std::vector<std::string>{"fire", "ice"}));
}

TEST_F(ItemsManagerTest, ListsPutTheDefaultItemsFirstAndCategoriesInTabOrder) {
    auto categories = c.Categories();
    categories[0].icon = GeneratedIcons::Element(EElement::Fire);
    categories[1].icon = GeneratedIcons::Skin(ESkin::Hero);
    Place(categories, c.Starter());
    ItemsManager& items = ItemsManager::Instance();
    EXPECT_EQ(Ids(items.GetItemsByType(ItemType::Skins)), (std::vector<std::string>{"hero", "shark", "pig"}));
    EXPECT_EQ(Ids(items.GetAllItems()),
              (std::vector<std::string>{"fire", "stone", "ice", "light", "void", "hero", "shark", "pig"}));
    const auto icons = items.GetAllCategoriesIcons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0], GeneratedIcons::Element(EElement::Fire));
    EXPECT_EQ(icons[1], GeneratedIcons::Skin(ESkin::Hero));
    // A list handed out is the caller's: changing it leaves the catalogue alone.
    ItemList mine = items.GetItemsByType(ItemType::Skins);
    mine.clear();
    EXPECT_EQ(items.GetItemsByType(ItemType::Skins).size(), 3u);
}

TEST_F(ItemsManagerTest, GrantingOnThePointerOwnsTheItemAndTheTestOperationsActOnTheirType) {
    PlayerInventory& inventory = Place(c);
    ItemsManager& items = ItemsManager::Instance();
    // The shark is the item at skins position 0; the grant adds it to the owned items and moves
    // only the skins' pointer, to 1.
    items.AddItem(ItemType::Skins, true);
    EXPECT_EQ(Ids(inventory.items), (std::vector<std::string>{"fire", "stone", "hero", "shark"}));
    EXPECT_EQ(inventory.GetSelectedItemByType(ItemType::Skins), c.hero) << "isSelected changes nothing";
    EXPECT_EQ(StoredPointers(), PointerRecord(1, 0));

    items.testType = ItemType::Elements;
    items.TestSkipItem();  // ice is passed over
    world.log.Clear();
    // The skip took the pointer from 0 to 1 without granting anything, so this grants light, at
    // position 1, and leaves the pointer at 2.
    items.TestAddItem();
    EXPECT_TRUE(world.log.Contains("Items: fire, stone, hero, shark, light,")) << world.log.Texts().back();
    EXPECT_EQ(StoredPointers(), PointerRecord(1, 2));
}

TEST_F(ItemsManagerTest, CallersReachTheManagerMadeLast) {
    Place(c);
    ItemsManager& first = ItemsManager::Instance();
    engine::GameObject& second = engine::GameObject::Create("Another");
    ItemsManager& later = second.AddComponent<ItemsManager>();
    EXPECT_EQ(&ItemsManager::Instance(), &later);
    // Destroyed at once, with no frame in between, so Instance has to look past it on the very
    // next call and return to the first manager.
    engine::DestroyImmediate(second);
    EXPECT_EQ(&ItemsManager::Instance(), &first) << "a destroyed one counts as absent";
}

}  // namespace
