/*
 * Checks the item catalogue from file to running game: what the shipped file holds, what a new
 * player gets from it, how broken files are refused, and what happens when there is none. The
 * first and third tests call the loader directly. The other two go through the persistent scene,
 * which must be registered before it is loaded by name and which sets up the inventory and item
 * managers. The refusal cases damage the shipped JSON one field at a time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "inventory/ItemDataElements.h"
#include "inventory/ItemDataSkins.h"
#include "inventory/ItemsManager.h"
#include "inventory/PlayerInventory.h"
#include "persistence/PlayerData.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "scenes/GeneratedIcons.h"
#include "scenes/ItemsFactory.h"
#include "scenes/PersistentScene.h"
#include "support/StoreTestDir.h"
#include "support/World.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Reads the file anew on each call, so a caller may change the result without touching what the
// next caller gets.
Json Shipped() {
    std::ifstream in(fs::path(STORMSTRIDE_SOURCE_CONTENT) / ItemsFactory::File);
    return Json::parse(in);
}

// Keeps the order of the list, so a comparison with the result checks the order as well as the
// contents.
std::vector<std::string> Ids(const ItemList& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item->id);
    return ids;
}

// The reference cast throws std::bad_cast for an item of another class, so callers first make sure
// the item is an element.
EElement ElementOf(const ItemData& item) { return dynamic_cast<const ItemDataElements&>(item).ElementType(); }

TEST(ItemsFactory, TheShippedCatalogueHoldsEveryElementAndSkinEachWithBothIcons) {
    test::World world;
    ItemsFactory::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(ItemsFactory::LoadFromContent(STORMSTRIDE_SOURCE_CONTENT, catalogue, error)) << error;
    ASSERT_EQ(catalogue.categories.size(), 2u);
    // The sets drop repeats. Their sizes at the end therefore show that all fifteen elements and
    // six skins turn up, however the items are spread over the two lists of a category.
    std::set<EElement> elements;
    std::set<ESkin> skins;
    for (const ItemsStack& category : catalogue.categories) {
        EXPECT_NE(category.icon, nullptr) << category.itemName;
        for (const auto& item : category.AllItemsData()) {
            EXPECT_EQ(item->itemType, category.itemType) << item->id;
            EXPECT_NE(item->icon, nullptr) << item->id;
            EXPECT_NE(item->iconOutlined, nullptr) << item->id;
            EXPECT_NE(item->icon, item->iconOutlined) << item->id;
            // The pointer cast gives null for anything but a skin. What is left goes to the else
            // branch, where ElementOf would throw if the item were not an element either.
            if (const auto* skin = dynamic_cast<const ItemDataSkins*>(item.get())) {
                skins.insert(skin->Skin());
                EXPECT_EQ(item->icon, GeneratedIcons::Skin(skin->Skin())) << item->id;
            } else {
                elements.insert(ElementOf(*item));
                EXPECT_EQ(item->icon, GeneratedIcons::Element(ElementOf(*item))) << item->id;
            }
        }
    }
    EXPECT_EQ(elements.size(), 15u);
    EXPECT_EQ(skins.size(), 6u);
    // What a new player starts with: Fire and Stone to gather, dressed as the hero.
    EXPECT_EQ(Ids(catalogue.starterPack.items),
              (std::vector<std::string>{"element_fire", "element_stone", "skin_hero"}));
}

TEST(ItemsFactory, ANewPlayerOwnsTheStarterItemsWearsTheHeroAndWinsIceFirst) {
    test::World world;
    // Registration comes first because the scene is then loaded by its name.
    RegisterPersistentScene();
    engine::SceneManager::LoadScene(PersistentSceneName());
    PlayerInventory& inventory = PlayerInventory::Instance();
    std::vector<EElement> owned;
    for (const auto& item : inventory.items)
        if (item->itemType == ItemType::Elements) owned.push_back(ElementOf(*item));
    // Compared as a vector, so the starter items must also arrive in the order of the starter
    // pack.
    EXPECT_EQ(owned, (std::vector<EElement>{EElement::Fire, EElement::Stone}));
    EXPECT_EQ(inventory.GetAllSkins(), (std::vector<ESkin>{ESkin::Hero}));
    const auto worn = inventory.GetSelectedItemByType(ItemType::Skins);
    // Must be fatal, as the next line dereferences the pointer.
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(dynamic_cast<const ItemDataSkins&>(*worn).Skin(), ESkin::Hero);
    const auto next = ItemsManager::Instance().GetItemOnPointer(ItemType::Elements);
    ASSERT_NE(next, nullptr);
    // Fire and Stone are owned from the start, so the first element still to be won is Ice, which
    // leads the itemsData list of the elements category.
    EXPECT_EQ(ElementOf(*next), EElement::Ice);
    // The managers are found where the persistent scene put them, not made anew.
    EXPECT_EQ(ItemsManager::Instance().gameObject().scene().name(), PersistentSceneName());
    EXPECT_EQ(inventory.gameObject().scene().name(), PersistentSceneName());
}

TEST(ItemsFactory, ABrokenCatalogueIsRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* what;
        std::function<void(Json&)> breakIt;
        std::string says;  // after "<file>: "
    };
    // The indices follow from the shipped file. Its starter pack has three entries, so an id
    // pushed onto it lands at starterPack[3], and erase(2) takes out skin_hero, leaving no skin to
    // wear. Where a value is given twice, the message names both places: the later one as the
    // fault and the earlier one as the owner.
    const Case cases[] = {
        {"an id used twice", [](Json& j) { j["categories"][1]["itemsData"][0]["id"] = "element_fire"; },
         "categories[1].itemsData[0].id: 'element_fire' is the id of categories[0].defaultItemsData[0] "
         "already"},
        {"an unknown element", [](Json& j) { j["categories"][0]["itemsData"][0]["elementType"] = "Plasma"; },
         "categories[0].itemsData[0].elementType: unknown element 'Plasma'"},
        {"an element given twice", [](Json& j) { j["categories"][0]["itemsData"][1]["elementType"] = "Ice"; },
         "categories[0].itemsData[1].elementType: element Ice is given already by "
         "categories[0].itemsData[0]"},
        {"an unknown skin", [](Json& j) { j["categories"][1]["itemsData"][0]["skin"] = "Ninja"; },
         "categories[1].itemsData[0].skin: unknown skin 'Ninja'"},
        {"a starter item not in the catalogue", [](Json& j) { j["starterPack"].push_back("element_ghost"); },
         "starterPack[3]: 'element_ghost' is not the id of any item of the catalogue"},
        {"a starter item listed twice", [](Json& j) { j["starterPack"].push_back("element_fire"); },
         "starterPack[3]: 'element_fire' is listed already at starterPack[0]"},
        {"no skin to wear from the start", [](Json& j) { j["starterPack"].erase(2); },
         "starterPack: holds no skin with isDefaultSelected"},
        {"a category missing", [](Json& j) { j["categories"].erase(1); },
         "categories: no category of item type Skins"},
        {"a category given twice", [](Json& j) { j["categories"][1]["itemType"] = "Elements"; },
         "categories[1].itemType: a category of item type Elements is given already at categories[0]"},
        {"a misspelt field", [](Json& j) { j["categories"][0]["itemsData"][0]["isDefaultSelcted"] = true; },
         "categories[0].itemsData[0].isDefaultSelcted: unknown field"},
        {"a skin field on an element", [](Json& j) { j["categories"][0]["itemsData"][0]["skin"] = "Pig"; },
         "categories[0].itemsData[0].skin: unknown field"},
        {"an icon that is a file", [](Json& j) { j["categories"][1]["icon"] = "../hero.png"; },
         "categories[1].icon: '../hero.png' names no icon"},
        {"an id that could not be saved plainly",
         [](Json& j) { j["categories"][1]["itemsData"][0]["id"] = "a/b"; },
         "categories[1].itemsData[0].id: "},
        {"an item type that is no type", [](Json& j) { j["categories"][0]["itemType"] = 0; },
         "categories[0].itemType: expected a string"},
    };
    StoreTestDir dir;
    const fs::path file = dir.Path() / "items.json";
    for (const Case& c : cases) {
        // Adds the case's name to any failure below, as the checks themselves do not print it.
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so the damage does not add up.
        Json json = Shipped();
        c.breakIt(json);
        WriteBytes(file, json.dump(2));
        ItemsFactory::Catalogue catalogue;
        std::string error;
        EXPECT_FALSE(ItemsFactory::Load(file, catalogue, error, false));
        // rfind with position 0 can match at the very start and nowhere else. The error must
        // therefore begin with the file, a colon and the expected text; finding these somewhere in
        // the middle is not enough.
        EXPECT_EQ(error.rfind(file.string() + ": " + c.says, 0), 0u) << error;
        EXPECT_TRUE(catalogue.categories.empty()) << "nothing half-read is kept";
    }
}

TEST(ItemsFactory, WithoutItsCatalogueThePersistentSceneStillLoadsAndSaysWhy) {
    // Declared before the world, so the folder is destroyed after it.
    StoreTestDir dir;
    test::World world;
    // A content folder without items.json: the managers are placed empty and say why.
    RegisterPersistentScene();
    engine::Application::SetContentPath(dir.Path());
    engine::SceneManager::LoadScene(PersistentSceneName());
    // The content path is shared by the whole program. It is put back straight after the load,
    // before any check, so that later tests do not read from the temporary folder.
    engine::Application::SetContentPath(STORMSTRIDE_SOURCE_CONTENT);
    EXPECT_TRUE(world.log.Contains("items.json"));
    EXPECT_TRUE(world.log.Contains("the game runs without an item catalogue"));
    // The managers must still exist and answer without a catalogue: an empty inventory and a null
    // next item, not a crash.
    EXPECT_TRUE(PlayerInventory::Instance().items.empty());
    EXPECT_EQ(ItemsManager::Instance().GetItemOnPointer(ItemType::Elements), nullptr);
}

}  // namespace
