/*
 * Supplies the icons of elements and skins from two constant tables of name, glyph and colour. The
 * first request for a valid icon makes the Icons state, whose constructor adds the plain and
 * outlined icons to one atlas; later requests only index its arrays. The integer value of the
 * enumeration is the row number throughout, so the tables must follow the order of the
 * enumerations.
 */
#include "scenes/GeneratedIcons.h"

#include <array>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/IconAtlas.h"

namespace {

using engine::IconGlyph;

// The name goes only into the label handed to the atlas; icons are found by row, not by name.
struct Look {
    const char* name;
    IconGlyph glyph;
    glm::vec4 color;
};

// These size the tables and bound the range checks. Too few rows would still compile and leave the
// rest with a null name, which Icons would then append to a string, so change a count and its rows
// together.
constexpr std::size_t kElements = 15;
constexpr std::size_t kSkins = 6;

// Row 0 answers for element value 0 and row 14 for value 14; inserting a row in the middle shifts
// the icon and colour of those after it.
const std::array<Look, kElements> kElementLooks = {{
    {"Fire", IconGlyph::Flame, {1.00f, 0.42f, 0.10f, 1}},
    {"Stone", IconGlyph::Hexagon, {0.52f, 0.50f, 0.48f, 1}},
    {"Ice", IconGlyph::Snowflake, {0.40f, 0.72f, 1.00f, 1}},
    {"Lightning", IconGlyph::Bolt, {0.55f, 0.42f, 1.00f, 1}},
    {"Void", IconGlyph::Ring, {0.22f, 0.10f, 0.40f, 1}},
    {"Light", IconGlyph::Sun, {0.95f, 0.72f, 0.15f, 1}},
    {"Death", IconGlyph::Skull, {0.16f, 0.16f, 0.18f, 1}},
    {"Life", IconGlyph::Heart, {0.95f, 0.30f, 0.45f, 1}},
    {"Cancel", IconGlyph::Prohibited, {0.80f, 0.12f, 0.12f, 1}},
    {"Venom", IconGlyph::Drop, {0.10f, 0.55f, 0.30f, 1}},
    {"Poison", IconGlyph::Bubbles, {0.68f, 0.28f, 0.80f, 1}},
    {"Mechanical", IconGlyph::Gear, {0.33f, 0.43f, 0.58f, 1}},
    {"Wood", IconGlyph::Leaf, {0.50f, 0.33f, 0.16f, 1}},
    {"Mercury", IconGlyph::Crescent, {0.55f, 0.62f, 0.72f, 1}},
    {"Energy", IconGlyph::Diamond, {0.00f, 0.78f, 0.74f, 1}},
}};

const std::array<Look, kSkins> kSkinLooks = {{
    {"Hero", IconGlyph::Star, {0.20f, 0.50f, 0.95f, 1}},
    {"Shark", IconGlyph::Fin, {0.22f, 0.38f, 0.52f, 1}},
    {"Brute", IconGlyph::Dumbbell, {0.72f, 0.36f, 0.20f, 1}},
    {"Pig", IconGlyph::Snout, {1.00f, 0.58f, 0.68f, 1}},
    {"IronHand", IconGlyph::Hand, {0.42f, 0.42f, 0.48f, 1}},
    {"Clown", IconGlyph::Smile, {0.88f, 0.18f, 0.58f, 1}},
}};

// Adds 15 + 6 plain icons and as many outlined ones, 42 in all, so each new table row takes two
// more places in the atlas.
struct Icons {
    engine::IconAtlas atlas{64, 8, 6};
    std::array<std::shared_ptr<engine::Sprite>, kElements> elements, elementsOutlined;
    std::array<std::shared_ptr<engine::Sprite>, kSkins> skins, skinsOutlined;
    Icons() {
        for (std::size_t i = 0; i < kElements; ++i)
            elements[i] = atlas.Add(kElementLooks[i].glyph, kElementLooks[i].color,
                                    std::string("element ") + kElementLooks[i].name);
        for (std::size_t i = 0; i < kSkins; ++i)
            skins[i] = atlas.Add(kSkinLooks[i].glyph, kSkinLooks[i].color,
                                 std::string("skin ") + kSkinLooks[i].name);
        for (std::size_t i = 0; i < kElements; ++i)
            elementsOutlined[i] = atlas.Add(kElementLooks[i].glyph, kElementLooks[i].color,
                                            std::string("element ") + kElementLooks[i].name + " outlined",
                                            engine::IconAtlas::Style::Outlined);
        for (std::size_t i = 0; i < kSkins; ++i)
            skinsOutlined[i] = atlas.Add(kSkinLooks[i].glyph, kSkinLooks[i].color,
                                         std::string("skin ") + kSkinLooks[i].name + " outlined",
                                         engine::IconAtlas::Style::Outlined);
    }
};

// The atlas lives with the engine, so its texture never outlives the run that drew with it.
Icons& TheIcons() { return engine::Engine::Current().State<Icons>(); }

}  // namespace

// The range check comes before TheIcons(), so a bad value gives null without building the atlas:
// 14 is the last value accepted, 15 and -1 are refused.
std::shared_ptr<engine::Sprite> GeneratedIcons::Element(EElement element) {
    const auto i = static_cast<std::int32_t>(element);
    if (i < 0 || static_cast<std::size_t>(i) >= kElements) return nullptr;
    return TheIcons().elements[static_cast<std::size_t>(i)];
}

std::shared_ptr<engine::Sprite> GeneratedIcons::Skin(ESkin skin) {
    const auto i = static_cast<std::int32_t>(skin);
    if (i < 0 || static_cast<std::size_t>(i) >= kSkins) return nullptr;
    return TheIcons().skins[static_cast<std::size_t>(i)];
}

std::shared_ptr<engine::Sprite> GeneratedIcons::ElementOutlined(EElement element) {
    const auto i = static_cast<std::int32_t>(element);
    if (i < 0 || static_cast<std::size_t>(i) >= kElements) return nullptr;
    return TheIcons().elementsOutlined[static_cast<std::size_t>(i)];
}

// Outlined icons come from the same state as the plain ones, so the first request for either kind
// builds both.
std::shared_ptr<engine::Sprite> GeneratedIcons::SkinOutlined(ESkin skin) {
    const auto i = static_cast<std::int32_t>(skin);
    if (i < 0 || static_cast<std::size_t>(i) >= kSkins) return nullptr;
    return TheIcons().skinsOutlined[static_cast<std::size_t>(i)];
}

// Reads the table directly, so a colour can be had without a current engine or an atlas.
glm::vec4 GeneratedIcons::ElementColor(EElement element) {
    const auto i = static_cast<std::int32_t>(element);
    if (i < 0 || static_cast<std::size_t>(i) >= kElements) return {0.5f, 0.5f, 0.5f, 1.f};
    return kElementLooks[static_cast<std::size_t>(i)].color;
}
