/*
 * Reads the item catalogue from JSON, checks it and hands the result to the two manager objects.
 * ItemCatalogueReader takes the categories first, because they fill the id map against which the
 * starter pack is resolved. The item type of a category picks the field table for its items, and
 * an Entry carries the values from there into an ItemDataSkins or ItemDataElements. Categories and
 * starter pack share the same item objects. Validate applies the same rules without painting
 * icons, while PlaceManagers goes on to create the managers even when loading failed.
 */
#include "scenes/ItemsFactory.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "common/EElementNames.h"
#include "inventory/ItemDataElements.h"
#include "inventory/ItemDataSkins.h"
#include "inventory/ItemsManager.h"
#include "inventory/PlayerInventory.h"
#include "platform/content/AssetName.h"
#include "platform/content/FieldTable.h"
#include "platform/content/JsonReader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "scenes/GeneratedIcons.h"
#include "scenes/SkinFactory.h"

namespace {

namespace fs = std::filesystem;
using engine::JsonReader;
using engine::Key;
using Json = JsonReader::Json;
template <class R>
using Fields = engine::FieldTable<R>;
constexpr auto Field = &JsonReader::Field;
constexpr auto Item = &JsonReader::Item;

// Exact, case-sensitive match. An empty result marks an unknown name, so it cannot be mistaken for
// an element.
std::optional<EElement> ParseElement(std::string_view name) {
    for (const auto& [element, text] : kElementNames)
        if (name == text) return element;
    return std::nullopt;
}
// A value the table lacks gives "None" and not null, because the result is appended to a
// std::string in messages.
const char* ElementName(EElement e) {
    for (const auto& [element, text] : kElementNames)
        if (element == e) return text;
    return "None";
}

// A generated icon as a content file names it: "element:<Element>" or "skin:<Skin>", with
// ":outlined" for the variant the inventory's cells show.
struct IconRef {
    // Set for an element icon only; when it is empty, `skin` says what to paint.
    std::optional<EElement> element;
    ESkin skin = ESkin::Hero;
    bool outlined = false;
};

// Takes the suffix off first, then splits at the first colon: "skin:Pig:outlined" sets `outlined`,
// shrinks to "skin:Pig" and gives the kind "skin" and the name "Pig".
std::optional<IconRef> ParseIcon(std::string_view text) {
    IconRef ref;
    constexpr std::string_view kOutlined = ":outlined";
    // The size test is strict, so a text that is nothing but ":outlined" keeps its suffix; it then
    // splits into an empty kind and is refused below.
    if (text.size() > kOutlined.size() && text.substr(text.size() - kOutlined.size()) == kOutlined) {
        ref.outlined = true;
        text.remove_suffix(kOutlined.size());
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view kind = text.substr(0, colon), name = text.substr(colon + 1);
    if (kind == "element") {
        ref.element = ParseElement(name);
        return ref.element ? std::optional(ref) : std::nullopt;
    }
    // ParseSkin writes into ref.skin while ref.element stays empty, which is how Paint tells the
    // two kinds apart.
    if (kind == "skin" && SkinFactory::ParseSkin(name, ref.skin)) return ref;
    return std::nullopt;
}

std::shared_ptr<engine::Sprite> Paint(const IconRef& ref) {
    if (ref.element)
        return ref.outlined ? GeneratedIcons::ElementOutlined(*ref.element)
                            : GeneratedIcons::Element(*ref.element);
    return ref.outlined ? GeneratedIcons::SkinOutlined(ref.skin) : GeneratedIcons::Skin(ref.skin);
}

// Checks that the text parses but keeps it as text. Painting waits for ItemCatalogueReader::Icon,
// so a file can be checked without making any sprite.
bool ReadIcon(JsonReader& r, const Json& v, const std::string& at, std::string& out) {
    if (!r.Text(v, at, out)) return false;
    if (ParseIcon(out)) return true;
    return r.Fail(at,
                  "'" + out +
                      "' names no icon: write \"element:<Element>\" or \"skin:<Skin>\", with \":outlined\" "
                      "for the outlined one");
}

bool ReadId(JsonReader& r, const Json& v, const std::string& at, std::string& out) {
    if (!r.Text(v, at, out)) return false;
    // Saves keep the id: it must stay short and plain.
    const std::string problem = engine::AssetName::Problem(out);
    // An empty problem means the id is acceptable; otherwise Fail records the reason and its false
    // becomes the result.
    return problem.empty() || r.Fail(at, problem);
}

bool ReadItemType(JsonReader& r, const Json& v, const std::string& at, ItemType& out) {
    std::string name;
    if (!r.Text(v, at, name)) return false;
    if (name == "Elements") {
        out = ItemType::Elements;
    } else if (name == "Skins") {
        out = ItemType::Skins;
    } else {
        return r.Fail(at, "unknown item type '" + name + "' (Elements or Skins)");
    }
    return true;
}

// One item as the file writes it; the fields it may have depend on its category.
struct Entry {
    std::string id;
    std::string itemName;
    std::string icon;
    std::string iconOutlined;
    bool isDefaultSelected = false;
    // Filled by ElementTable alone, as `skin` and `isRewarded` are by SkinTable alone. In an entry
    // of the other type they hold only these initial values, so look at the item type before using
    // them.
    EElement elementType = EElement::None;
    ESkin skin = ESkin::Hero;
    bool isRewarded = false;
};

// The table is built on the first call and reused for each later item. It has no key for `skin` or
// `isRewarded`, which belong to skins.
const Fields<Entry>& ElementTable() {
    static const Fields<Entry> table{
        Key("id", &Entry::id).With(ReadId),
        Key("itemName", &Entry::itemName),
        Key("elementType", &Entry::elementType)
            .With([](JsonReader& r, const Json& v, const std::string& at, EElement& out) {
                std::string name;
                if (!r.Text(v, at, name)) return false;
                const auto element = ParseElement(name);
                if (!element) return r.Fail(at, "unknown element '" + name + "'");
                out = *element;
                return true;
            }),
        Key("icon", &Entry::icon).With(ReadIcon),
        Key("iconOutlined", &Entry::iconOutlined).With(ReadIcon),
        Key("isDefaultSelected", &Entry::isDefaultSelected).Optional(),
    };
    return table;
}

const Fields<Entry>& SkinTable() {
    static const Fields<Entry> table{
        Key("id", &Entry::id).With(ReadId),
        Key("itemName", &Entry::itemName),
        Key("skin", &Entry::skin).With([](JsonReader& r, const Json& v, const std::string& at, ESkin& out) {
            std::string name;
            if (!r.Text(v, at, name)) return false;
            return SkinFactory::ParseSkin(name, out) || r.Fail(at, "unknown skin '" + name + "'");
        }),
        Key("icon", &Entry::icon).With(ReadIcon),
        Key("iconOutlined", &Entry::iconOutlined).With(ReadIcon),
        Key("isDefaultSelected", &Entry::isDefaultSelected).Optional(),
        Key("isRewarded", &Entry::isRewarded).Optional(),
    };
    return table;
}

struct Category {
    std::string itemName;
    ItemType itemType = ItemType::Elements;
    std::string icon;
    // Both lists are kept as pointers into the parsed document, because their items cannot be read
    // until `itemType` is known. The document must stay alive until ReadItems has gone through
    // them.
    const Json* defaultItemsData = nullptr;
    const Json* itemsData = nullptr;
};

const Fields<Category>& CategoryTable() {
    static const Fields<Category> table{
        Key("itemName", &Category::itemName),        Key("itemType", &Category::itemType).With(ReadItemType),
        Key("icon", &Category::icon).With(ReadIcon), Key("defaultItemsData", &Category::defaultItemsData),
        Key("itemsData", &Category::itemsData),
    };
    return table;
}

// Holding both parts as raw JSON lets Read choose the order: categories come before the starter
// pack, whichever stands first in the file.
struct Top {
    const Json* categories = nullptr;
    const Json* starterPack = nullptr;
};

const Fields<Top>& TopTable() {
    static const Fields<Top> table{
        Key("categories", &Top::categories),
        Key("starterPack", &Top::starterPack),
    };
    return table;
}

// Reads the whole file against the catalogue's rules, remembering where each item stands so a
// repeated id, element or skin names both places.
class ItemCatalogueReader {
public:
    // Keeps a reference to the JsonReader, which must outlive this object. The maps below are
    // never cleared, so use a fresh reader for each file.
    ItemCatalogueReader(JsonReader& r, bool withIcons) : r(r), _withIcons(withIcons) {}

    // On failure `out` may already hold some categories. Load passes a local catalogue, so its own
    // caller never sees a half-read one.
    bool Read(const Json& root, ItemsFactory::Catalogue& out) {
        Top top;
        if (!TopTable().Read(r, root, "", top) || !r.Array(*top.categories, "categories")) return false;
        for (std::size_t i = 0; i < top.categories->size(); ++i)
            if (!ReadCategory((*top.categories)[i], Item("categories", i), out.categories)) return false;
        // Together with the check for repeats in ReadCategory this leaves exactly one category of
        // each of the two types. An empty array fails here, on Elements.
        for (ItemType type : {ItemType::Elements, ItemType::Skins})
            if (!_categoryAt.count(type))
                return r.Fail("categories", std::string("no category of item type ") + TypeName(type));
        return ReadStarterPack(*top.starterPack, "starterPack", out.starterPack);
    }

private:
    static const char* TypeName(ItemType type) { return type == ItemType::Skins ? "Skins" : "Elements"; }

    bool ReadCategory(const Json& v, const std::string& at, std::vector<ItemsStack>& out) {
        Category category;
        if (!CategoryTable().Read(r, v, at, category)) return false;
        // emplace leaves an existing entry alone, so on a repeat `it` still holds the path of the
        // first category for the message.
        if (auto [it, fresh] = _categoryAt.emplace(category.itemType, at); !fresh)
            return r.Fail(Field(at, "itemType"), std::string("a category of item type ") +
                                                     TypeName(category.itemType) + " is given already at " +
                                                     it->second);
        ItemsStack stack;
        stack.itemName = category.itemName;
        stack.itemType = category.itemType;
        stack.icon = Icon(category.icon);
        // The chain stops at the first list that fails, and the comma expression adds the stack
        // only after both lists were read. Both calls use the same maps, so an item may stand in
        // the default list or the ordinary one, but not in both.
        return ReadItems(*category.defaultItemsData, Field(at, "defaultItemsData"), category.itemType,
                         stack.defaultItemsData) &&
               ReadItems(*category.itemsData, Field(at, "itemsData"), category.itemType, stack.itemsData) &&
               (out.push_back(std::move(stack)), true);
    }

    bool ReadItems(const Json& v, const std::string& at, ItemType type, ItemList& out) {
        if (!r.Array(v, at)) return false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string itemAt = Item(at, i);
            Entry entry;
            if (!(type == ItemType::Skins ? SkinTable() : ElementTable()).Read(r, v[i], itemAt, entry))
                return false;
            // Ids are unique across both categories and both of their lists, because the starter
            // pack names an item by its id alone.
            if (auto [it, fresh] = _itemAt.emplace(entry.id, itemAt); !fresh)
                return r.Fail(Field(itemAt, "id"),
                              "'" + entry.id + "' is the id of " + it->second + " already");
            // Each branch makes the derived type and fills its own fields while the exact type is
            // at hand; the common fields are set once, after the branches.
            std::shared_ptr<ItemData> item;
            if (type == ItemType::Skins) {
                // A second item for the same skin is refused even when its id differs.
                if (auto [it, fresh] = _skinAt.emplace(entry.skin, itemAt); !fresh)
                    return r.Fail(Field(itemAt, "skin"), std::string("skin ") +
                                                             SkinFactory::SkinName(entry.skin) +
                                                             " is given already by " + it->second);
                auto skin = std::make_shared<ItemDataSkins>();
                skin->skin = entry.skin;
                skin->isRewarded = entry.isRewarded;
                item = std::move(skin);
            } else {
                if (auto [it, fresh] = _elementAt.emplace(entry.elementType, itemAt); !fresh)
                    return r.Fail(Field(itemAt, "elementType"), std::string("element ") +
                                                                    ElementName(entry.elementType) +
                                                                    " is given already by " + it->second);
                auto element = std::make_shared<ItemDataElements>();
                element->elementType = entry.elementType;
                item = std::move(element);
            }
            item->id = entry.id;
            item->itemType = type;
            item->itemName = entry.itemName;
            item->icon = Icon(entry.icon);
            item->iconOutlined = Icon(entry.iconOutlined);
            item->isDefaultSelected = entry.isDefaultSelected;
            // Stores another pointer to the same object, not a copy of the item. It must come
            // before the push below, which moves `item` away and leaves it null.
            _items.emplace(item->id, item);
            out.push_back(std::move(item));
        }
        return true;
    }

    // Turns ids into the items read earlier, so it relies on `_items` being complete. The order of
    // the list in the file is kept.
    bool ReadStarterPack(const Json& v, const std::string& at, StarterPack& out) {
        if (!r.Array(v, at)) return false;
        std::map<std::string, std::string> listedAt;
        bool wearsSkin = false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string itemAt = Item(at, i);
            std::string id;
            if (!r.Text(v[i], itemAt, id)) return false;
            const auto found = _items.find(id);
            if (found == _items.end())
                return r.Fail(itemAt, "'" + id + "' is not the id of any item of the catalogue");
            // A list such as ["a", "b", "a"] fails at its third entry, and the message names the
            // first.
            if (auto [it, fresh] = listedAt.emplace(id, itemAt); !fresh)
                return r.Fail(itemAt, "'" + id + "' is listed already at " + it->second);
            const ItemData& item = *found->second;
            // Only a skin counts: an element with isDefaultSelected does not, nor does a selected
            // skin that the pack leaves out. An empty pack therefore fails below.
            wearsSkin = wearsSkin || (item.itemType == ItemType::Skins && item.isDefaultSelected);
            out.items.push_back(found->second);
        }
        // The hero is dressed in the selected skin from the very first level.
        if (!wearsSkin)
            return r.Fail(at,
                          "holds no skin with isDefaultSelected, so a new player would have no skin to wear");
        return true;
    }

    // Without icons each sprite stays null and GeneratedIcons is not called, so no atlas is
    // needed.
    std::shared_ptr<engine::Sprite> Icon(const std::string& name) const {
        if (!_withIcons) return nullptr;
        const auto ref = ParseIcon(name);  // checked as it was read
        return ref ? Paint(*ref) : nullptr;
    }

    JsonReader& r;
    bool _withIcons;
    // This map and the three after it hold the path where each type, id, element or skin was first
    // seen; they serve the checks for repeats and their messages.
    std::map<ItemType, std::string> _categoryAt;
    std::map<std::string, std::string> _itemAt;
    std::map<EElement, std::string> _elementAt;
    std::map<ESkin, std::string> _skinAt;
    std::map<std::string, std::shared_ptr<ItemData>> _items;
};

}  // namespace

bool ItemsFactory::Load(const fs::path& file, Catalogue& out, std::string& error, bool withIcons) {
    JsonReader r(file.string());
    const auto json = r.Open(file);
    Catalogue read;
    ItemCatalogueReader reader(r, withIcons);
    // The null test must come first, since Read is given the dereferenced document. Either failure
    // is reported through `r`.
    if (!json || !reader.Read(*json, read)) {
        error = r.error();
        return false;
    }
    // Replaces the caller's catalogue only after the whole file has passed; on failure it keeps
    // what it held.
    out = std::move(read);
    return true;
}

bool ItemsFactory::LoadFromContent(const fs::path& contentDir, Catalogue& out, std::string& error) {
    return Load(contentDir / File, out, error);
}

// The catalogue read here is thrown away. A bad file adds one message to `errors` and leaves those
// already there in place.
bool ItemsFactory::Validate(const fs::path& contentDir, std::vector<std::string>& errors) {
    Catalogue catalogue;
    std::string error;
    if (Load(contentDir / File, catalogue, error, false)) return true;
    errors.push_back(error);
    return false;
}

void ItemsFactory::PlaceManagers(const fs::path& contentDir) {
    Catalogue catalogue;
    std::string error;
    // Load writes only on success, so after an error the catalogue is still empty and the managers
    // are placed with no categories and no starter pack.
    if (!LoadFromContent(contentDir, catalogue, error))
        engine::Log::Error(error + "; the game runs without an item catalogue");
    Place(std::move(catalogue));
}

// Takes the catalogue by value, so both lists can be moved into the components without copying.
void ItemsFactory::Place(Catalogue catalogue) {
    // Made inactive and filled before they wake: each sets itself up from its design data.
    engine::GameObject& items = engine::GameObject::Create("ItemsManager");
    items.SetActive(false);
    items.AddComponent<ItemsManager>().itemsCategories = std::move(catalogue.categories);
    engine::GameObject& inventory = engine::GameObject::Create("PlayerInventory");
    inventory.SetActive(false);
    inventory.AddComponent<PlayerInventory>().starterPack = std::move(catalogue.starterPack);
    // Both components have their data before either object is activated, and the items manager is
    // activated first.
    items.SetActive(true);
    inventory.SetActive(true);
}
