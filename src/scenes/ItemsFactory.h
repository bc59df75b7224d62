#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/ItemsStack.h"
#include "inventory/StarterPack.h"

// Builds the item catalogue and the starter items from content/assets/items.json: the categories
// in tab order, each with the items that are never won and those won one after the other, and the
// ids every new player owns. Icons name generated ones ("element:Fire", "skin:Hero:outlined").
// A bad file gives false and a message naming the file and the field; nothing half-read is kept.
class ItemsFactory {
public:
    static constexpr std::string_view File = "assets/items.json";

    struct Catalogue {
        std::vector<ItemsStack> categories;
        StarterPack starterPack;
    };

    // The icons are painted only with `withIcons`: they need a running engine, checking does not.
    static bool Load(const std::filesystem::path& file, Catalogue& out, std::string& error,
                     bool withIcons = true);
    static bool LoadFromContent(const std::filesystem::path& contentDir, Catalogue& out, std::string& error);
    // What --validate-content runs for the items.
    static bool Validate(const std::filesystem::path& contentDir, std::vector<std::string>& errors);

    // Puts the catalogue and the player's inventory into the scene being built, the catalogue
    // first, so the inventory finds it when it sets itself up. A bad file is logged and leaves
    // both empty.
    static void PlaceManagers(const std::filesystem::path& contentDir);
    // The same with a catalogue at hand.
    static void Place(Catalogue catalogue);
};
