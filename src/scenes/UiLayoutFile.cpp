/*
 * Reads the colour palette and the layout files into plain descriptions, refusing anything out of
 * range with an error that names the place. UiPalette::Load must run first, since a layout's
 * colours are looked up in it by name. UiLayoutFile::Load then hands the root to a LayoutReader,
 * which walks the tree and reads each node through field tables. Failures collect in the shared
 * JsonReader, and the caller's object is replaced only when that reader is still ok. Validate
 * applies the same path to every layout in the folder.
 */
#include "scenes/UiLayoutFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "common/EElementNames.h"
#include "platform/content/AssetName.h"
#include "platform/content/FieldTable.h"
#include "platform/content/InputLimits.h"
#include "platform/content/JsonReader.h"
#include "platform/math/Mathf.h"

namespace {

using engine::FieldTable;
using engine::JsonReader;
using engine::Key;
using Json = JsonReader::Json;

// Must match the skin names UiBuilder can draw. A name listed only here would pass the check and
// then be built without a sprite.
constexpr std::array<const char*, 6> kSkinNames{"Hero", "Shark", "Brute", "Pig", "IronHand", "Clown"};

// Case matters: "Hero" is an icon name and "hero" is not.
bool IsIconName(const std::string& name) {
    for (const auto& [element, spelled] : kElementNames)
        if (name == spelled) return true;
    return std::find(kSkinNames.begin(), kSkinNames.end(), name) != kSkinNames.end();
}

// A colour is a palette name; a designer who wants a new colour adds it to the palette, so no
// screen drifts from the others.
auto PaletteColor(const UiPalette& palette) {
    // Holds the palette by reference, so a table using this setter must not outlive the palette.
    // That is why the tables that use it are members of LayoutReader rather than statics.
    return [&palette](JsonReader& r, const Json& v, const std::string& at, glm::vec4& out) {
        std::string name;
        if (!r.Text(v, at, name)) return false;
        const auto color = palette.Find(name);
        if (!color)
            return r.Fail(at, "no colour '" + engine::InputLimits::Excerpt(name) + "' in the palette");
        // The colour is stored by value, so a finished layout no longer needs the palette.
        out = *color;
        return true;
    };
}

// Makes a setter that maps a spelled word to its enum value. It keeps a reference to the array, so
// the array has to live as long as the table; kAligns and kFills are constants at namespace scope
// and do.
template <class E, std::size_t N>
auto OneOf(const std::array<std::pair<const char*, E>, N>& names) {
    return [&names](JsonReader& r, const Json& v, const std::string& at, E& out) {
        std::string text;
        if (!r.Text(v, at, text)) return false;
        for (const auto& [spelled, value] : names)
            if (text == spelled) {
                out = value;
                return true;
            }
        // Lists the choices in the message, which for kFills reads "must be one of horizontal,
        // vertical, radial, not ..." followed by the rejected word.
        std::string all;
        for (const auto& entry : names) all += std::string(all.empty() ? "" : ", ") + entry.first;
        return r.Fail(at, "must be one of " + all + ", not '" + engine::InputLimits::Excerpt(text) + "'");
    };
}

constexpr std::array<std::pair<const char*, UiTextAlign>, 9> kAligns{{
    {"upperLeft", UiTextAlign::UpperLeft},
    {"upperCenter", UiTextAlign::UpperCenter},
    {"upperRight", UiTextAlign::UpperRight},
    {"middleLeft", UiTextAlign::MiddleLeft},
    {"middleCenter", UiTextAlign::MiddleCenter},
    {"middleRight", UiTextAlign::MiddleRight},
    {"lowerLeft", UiTextAlign::LowerLeft},
    {"lowerCenter", UiTextAlign::LowerCenter},
    {"lowerRight", UiTextAlign::LowerRight},
}};

// UiFill::None has no spelling here, so a file cannot ask for it by name.
constexpr std::array<std::pair<const char*, UiFill>, 3> kFills{{
    {"horizontal", UiFill::Horizontal},
    {"vertical", UiFill::Vertical},
    {"radial", UiFill::Radial},
}};

// Shared by node names and colour names. The cast to unsigned char matters, because isalnum is
// undefined for negative values, which bytes of non-ASCII text can be where char is signed.
bool IsNodeName(const std::string& name) {
    if (name.empty() || name.size() > 40) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The node's own fields; its children are read afterwards, one level deeper.
struct NodeFields {
    UiNodeDesc node;
    // Points into the parsed document, so it is good only while that document lives. Null when the
    // node has no children key.
    const Json* children = nullptr;
};

// Reads one layout. The node count and the list of names run across the whole tree, so a second
// file needs a fresh reader. The tables are built on first use and capture this object or its
// palette, so a reader must stay where it is once it has begun.
class LayoutReader {
public:
    LayoutReader(JsonReader& r, const UiPalette& palette) : _r(r), _palette(palette) {}

    // Reads one node and then, by recursion, its children. The limits are tested before the node's
    // fields are read, so a file that is too deep or too large is stopped early. The result is
    // moved out only when the whole subtree has passed.
    bool Node(const Json& value, const std::string& at, std::size_t depth, UiNodeDesc& out) {
        // The root counts as depth 1 and its children as 2, so kMaxDepth is the number of levels
        // including the root.
        if (depth > UiLayoutFile::kMaxDepth)
            return _r.Fail(at, "nodes may sit at most " + std::to_string(UiLayoutFile::kMaxDepth) +
                                   " deep inside each other");
        // Counted before comparing, so a layout with exactly kMaxNodes nodes still passes and the
        // next one fails.
        if (++_nodes > UiLayoutFile::kMaxNodes)
            return _r.Fail(at,
                           "a layout holds at most " + std::to_string(UiLayoutFile::kMaxNodes) + " nodes");
        NodeFields read;
        if (!NodeTable().Read(_r, value, at, read)) return false;
        // Names must differ across the whole file, not just among siblings, since both UILayout
        // and FindDesc look a node up by name alone. The linear search stays short because
        // kMaxNodes bounds the list.
        if (std::find(_names.begin(), _names.end(), read.node.name) != _names.end())
            return _r.Fail(JsonReader::Field(at, "name"),
                           "'" + read.node.name + "' names another node already; code finds nodes by name");
        // Recorded before the children are read, so a child cannot reuse its parent's name.
        _names.push_back(read.node.name);
        // Involves two fields at once, so it waits until the table has read both; a range on a
        // single key could not express it. A radius of exactly 0 is accepted.
        if (read.node.image && read.node.image->fill == UiFill::Radial && read.node.image->cornerRadius > 0.f)
            return _r.Fail(JsonReader::Field(at, "image.cornerRadius"),
                           "a radial fill has no corners to round; leave cornerRadius out");
        if (read.children) {
            const std::string childrenAt = JsonReader::Field(at, "children");
            // The value's type is confirmed before it is counted and indexed below.
            if (!_r.Array(*read.children, childrenAt)) return false;
            for (std::size_t i = 0; i < read.children->size(); ++i) {
                UiNodeDesc child;
                // The index becomes part of the path, so an error deep in the tree tells which
                // child it came from.
                if (!Node((*read.children)[i], JsonReader::Item(childrenAt, i), depth + 1, child))
                    return false;
                read.node.children.push_back(std::move(child));
            }
        }
        out = std::move(read.node);
        return true;
    }

private:
    // Built once per reader, not once per program, because the colour setter refers to this
    // reader's palette.
    const FieldTable<UiImageDesc>& ImageTable() {
        if (!_image)
            _image.emplace(FieldTable<UiImageDesc>{
                Key("color", &UiImageDesc::color).Optional().With(PaletteColor(_palette)),
                Key("cornerRadius", &UiImageDesc::cornerRadius)
                    .Optional()
                    .Within(0, 1000, "must be from 0 to 1000 (canvas units)"),
                Key("icon", &UiImageDesc::icon)
                    .Optional()
                    .Then([](JsonReader& r, const std::string& at, const std::string& icon,
                             const UiImageDesc&) {
                        // Runs on the name already read. Catching a wrong name here matters
                        // because UiBuilder's lookup would return null for it and report nothing.
                        return IsIconName(icon) ||
                               r.Fail(at, "no icon '" + engine::InputLimits::Excerpt(icon) +
                                              "'; icons are element names (Fire, Ice, ...) and skin names "
                                              "(Hero, Shark, ...)");
                    }),
                Key("preserveAspect", &UiImageDesc::preserveAspect).Optional(),
                Key("raycastTarget", &UiImageDesc::raycastTarget).Optional(),
                Key("fill", &UiImageDesc::fill).Optional().With(OneOf(kFills)),
                Key("fillAmount", &UiImageDesc::fillAmount).Optional().Within(0, 1, "must be from 0 to 1"),
                Key("fillOrigin", &UiImageDesc::fillOrigin).Optional().Within(0, 3, "must be from 0 to 3"),
            });
        return *_image;
    }
    // Kept per reader for the same reason as the image table: its colour setter refers to the
    // palette.
    const FieldTable<UiTextDesc>& TextTable() {
        if (!_text)
            _text.emplace(FieldTable<UiTextDesc>{
                Key("text", &UiTextDesc::text)
                    .Optional()
                    .With([](JsonReader& r, const Json& v, const std::string& at, std::string& out) {
                        std::string read;
                        if (!r.Text(v, at, read, true)) return false;
                        // The limit counts bytes, not letters: in UTF-8 an accented Latin letter
                        // takes two and most Chinese characters take three.
                        if (read.size() > UiLayoutFile::kMaxTextBytes)
                            return r.Fail(at, "at most " + std::to_string(UiLayoutFile::kMaxTextBytes) +
                                                  " bytes of text");
                        out = std::move(read);
                        return true;
                    }),
                Key("size", &UiTextDesc::size)
                    .Optional()
                    .Within(UiLayoutFile::kMinTextSize, UiLayoutFile::kMaxTextSize,
                            "must be from " + std::to_string(UiLayoutFile::kMinTextSize) + " to " +
                                std::to_string(UiLayoutFile::kMaxTextSize) +
                                " (canvas units; smaller does not read on a phone)"),
                Key("color", &UiTextDesc::color).Optional().With(PaletteColor(_palette)),
                Key("align", &UiTextDesc::align).Optional().With(OneOf(kAligns)),
                Key("bold", &UiTextDesc::bold).Optional(),
                Key("wrap", &UiTextDesc::wrap).Optional(),
            });
        return *_text;
    }
    // A pressed scale of 1 keeps the size; anything below shrinks the button while it is held,
    // down to half.
    const FieldTable<UiButtonDesc>& ButtonTable() {
        if (!_button)
            _button.emplace(FieldTable<UiButtonDesc>{
                Key("pressedTint", &UiButtonDesc::pressedTint).Optional().Within(0, 1, "must be from 0 to 1"),
                Key("pressedScale", &UiButtonDesc::pressedScale)
                    .Optional()
                    .Within(0.5, 1, "must be from 0.5 to 1"),
            });
        return *_button;
    }
    const FieldTable<NodeFields>& NodeTable() {
        if (!_node) {
            // Adapts a table for a nested block into a setter for an optional member. It refers to
            // the table, which is fine because the tables live in this reader's members and the
            // setter is called on the spot.
            auto sub = [](auto& table) {
                return [&table](JsonReader& r, const Json& v, const std::string& at, auto& out) {
                    // Starts from the block's defaults and fills the optional only on success. An
                    // accepted block with no fields therefore still gives the node that part, with
                    // default values.
                    typename std::remove_reference_t<decltype(out)>::value_type read{};
                    if (!table.Read(r, v, at, read)) return false;
                    out = std::move(read);
                    return true;
                };
            };
            // Most keys name the same member, node, because their real targets lie one struct
            // deeper than a member pointer of NodeFields can reach. WithRecord hands each setter
            // the whole record, and the setter picks the field inside it.
            _node.emplace(FieldTable<NodeFields>{
                Key("name", &NodeFields::node)
                    .WithRecord([](JsonReader& r, const Json& v, const std::string& at, NodeFields& out) {
                        // The only required key of a node; the others are marked optional and keep
                        // their defaults.
                        std::string name;
                        if (!r.Text(v, at, name)) return false;
                        if (!IsNodeName(name))
                            return r.Fail(at, "'" + engine::InputLimits::Excerpt(name) +
                                                  "' is not a node name: 1 to 40 letters, digits or '_'");
                        out.node.name = std::move(name);
                        return true;
                    }),
                Key("anchorMin", &NodeFields::node).Optional().WithRecord(Vec2(&UiNodeDesc::anchorMin, 0, 1)),
                Key("anchorMax", &NodeFields::node).Optional().WithRecord(Vec2(&UiNodeDesc::anchorMax, 0, 1)),
                Key("pivot", &NodeFields::node).Optional().WithRecord(Vec2(&UiNodeDesc::pivot, 0, 1)),
                Key("position", &NodeFields::node)
                    .Optional()
                    .WithRecord(Vec2(&UiNodeDesc::position, -UiLayoutFile::kMaxCoordinate,
                                     UiLayoutFile::kMaxCoordinate)),
                Key("size", &NodeFields::node)
                    .Optional()
                    .WithRecord(
                        Vec2(&UiNodeDesc::size, -UiLayoutFile::kMaxCoordinate, UiLayoutFile::kMaxCoordinate)),
                Key("active", &NodeFields::node)
                    .Optional()
                    .WithRecord([](JsonReader& r, const Json& v, const std::string& at, NodeFields& out) {
                        return r.Bool(v, at, out.node.active);
                    }),
                Key("image", &NodeFields::node)
                    .Optional()
                    .WithRecord(
                        [this, sub](JsonReader& r, const Json& v, const std::string& at, NodeFields& out) {
                            // The image table is fetched when a node first has an image, so a
                            // layout without images never builds it.
                            return sub(ImageTable())(r, v, at, out.node.image);
                        }),
                Key("text", &NodeFields::node)
                    .Optional()
                    .WithRecord(
                        [this, sub](JsonReader& r, const Json& v, const std::string& at, NodeFields& out) {
                            return sub(TextTable())(r, v, at, out.node.text);
                        }),
                Key("button", &NodeFields::node)
                    .Optional()
                    .WithRecord(
                        [this, sub](JsonReader& r, const Json& v, const std::string& at, NodeFields& out) {
                            return sub(ButtonTable())(r, v, at, out.node.button);
                        }),
                Key("children", &NodeFields::children).Optional(),
            });
        }
        return *_node;
    }

    // Makes a setter for a two-number field, given which member to fill and the range both numbers
    // share. Limits are inclusive: with 0 and 1 an anchor may sit exactly on either edge.
    static std::function<bool(JsonReader&, const Json&, const std::string&, NodeFields&)> Vec2(
        glm::vec2 UiNodeDesc::*member, float low, float high) {
        return [member, low, high](JsonReader& r, const Json& v, const std::string& at, NodeFields& out) {
            float read[2];
            if (!r.Numbers(v, at, read)) return false;
            for (int i = 0; i < 2; ++i)
                if (read[i] < low || read[i] > high)
                    return r.Fail(JsonReader::Item(at, std::size_t(i)),
                                  "must be from " + engine::Mathf::FormatFloat(low) + " to " +
                                      engine::Mathf::FormatFloat(high));
            out.node.*member = {read[0], read[1]};
            return true;
        };
    }

    JsonReader& _r;
    const UiPalette& _palette;
    // Nodes begun so far, counted over the whole tree.
    std::size_t _nodes = 0;
    std::vector<std::string> _names;
    // Empty until the matching function is first called. They are optionals because their contents
    // depend on the palette or on this object.
    std::optional<FieldTable<UiImageDesc>> _image;
    std::optional<FieldTable<UiTextDesc>> _text;
    std::optional<FieldTable<UiButtonDesc>> _button;
    std::optional<FieldTable<NodeFields>> _node;
};

// The outermost object of a layout file. Only the place of its root is kept, as LayoutReader takes
// over from there.
struct LayoutDocument {
    const Json* root = nullptr;
};

}  // namespace

// Linear search with exact, case-sensitive names. An unknown name gives nullopt, which
// PaletteColor turns into an error at the field that used it.
std::optional<glm::vec4> UiPalette::Find(const std::string& name) const {
    for (const auto& [key, color] : colors)
        if (key == name) return color;
    return std::nullopt;
}

// Accepts #rrggbb and #rrggbbaa in either case. "#ff8000" gives red 255/255 = 1, green 128/255 =
// about 0.5 and blue 0, with alpha left at 1; "#ff800080" sets alpha to about 0.5 as well.
std::optional<glm::vec4> UiPalette::ParseHex(const std::string& text) {
    // The length is tested first, so text[0] is read only when there is a first character.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    glm::vec4 out(1.f);
    // Seven characters give 3 channels and nine give 4; with 3, alpha keeps the 1 it was
    // initialised with.
    const std::size_t channels = (text.size() - 1) / 2;
    for (std::size_t i = 0; i < channels; ++i) {
        int value = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            // Skips the '#': channel 1, green, takes characters 3 and 4.
            const char c = text[1 + 2 * i + k];
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0) return std::nullopt;
            // Two digits make one byte: "80" goes from 8 to 8 * 16 + 0 = 128.
            value = value * 16 + digit;
        }
        out[static_cast<int>(i)] = static_cast<float>(value) / 255.f;
    }
    return out;
}

// Errors are noted in the reader rather than returned on the spot, and each later step asks r.ok()
// before going on. The palette is passed out only if nothing failed.
bool UiPalette::Load(const std::filesystem::path& contentDir, UiPalette& out, std::string& error) {
    const std::filesystem::path file = contentDir / kFile;
    JsonReader r(file.string());
    const auto json = r.Open(file);
    UiPalette read;
    if (json && r.Object(*json, "")) {
        // Anything beside "colors" is refused, so a misspelled key shows up as an error instead of
        // being passed over.
        for (auto it = json->begin(); r.ok() && it != json->end(); ++it)
            if (it.key() != "colors") r.Fail(it.key(), "unknown field");
        const Json* colors = r.ok() ? r.Get(*json, "", "colors", JsonReader::Required) : nullptr;
        if (colors && r.Object(*colors, "colors")) {
            // Failing here also keeps the loop below from running, since its condition tests
            // r.ok().
            if (colors->size() > kMaxColors)
                r.Fail("colors", "at most " + std::to_string(kMaxColors) + " colours");
            for (auto it = colors->begin(); r.ok() && it != colors->end(); ++it) {
                const std::string at = JsonReader::Field("colors", it.key());
                std::string hex;
                // Colours follow the same naming rule as nodes.
                if (!IsNodeName(it.key())) {
                    r.Fail(at, "a colour name is 1 to 40 letters, digits or '_'");
                } else if (r.Text(it.value(), at, hex)) {
                    if (const auto color = ParseHex(hex))
                        read.colors.emplace_back(it.key(), *color);
                    else
                        r.Fail(at, "'" + engine::InputLimits::Excerpt(hex) +
                                       "' is not a colour: write #rrggbb or #rrggbbaa");
                }
            }
        }
    }
    if (!json || !r.ok()) {
        error = r.error();
        return false;
    }
    out = std::move(read);
    return true;
}

// Expects a palette that is already loaded. The palette is needed only during the call, and the
// result keeps the file's name, which StartPanels uses in its messages.
bool UiLayoutFile::Load(const std::filesystem::path& contentDir, const std::string& name,
                        const UiPalette& palette, UiLayoutFile& out, std::string& error) {
    // Tested before the name is joined into a path, so a malformed name gets its own message
    // rather than a file error.
    if (!engine::AssetName::IsValid(name)) {
        error = "ui layout: " + engine::AssetName::Problem(name);
        return false;
    }
    const std::filesystem::path file = contentDir / kFolder / (name + ".json");
    JsonReader r(file.string());
    const auto json = r.Open(file);
    UiLayoutFile read;
    read.name = name;
    // Can be static, unlike the tables in LayoutReader, because it captures nothing. The root key
    // is not optional, and the dereference of doc.root below relies on that.
    static const FieldTable<LayoutDocument> kDocument{Key("root", &LayoutDocument::root)};
    LayoutDocument doc;
    if (json && kDocument.Read(r, *json, "", doc)) {
        LayoutReader nodes(r, palette);
        // The result is not needed here, because every failure is also recorded in the reader and
        // r.ok() is tested next.
        nodes.Node(*doc.root, "root", 1, read.root);
    }
    if (!json || !r.ok()) {
        error = r.error();
        return false;
    }
    out = std::move(read);
    return true;
}

// A folder that cannot be opened gives an empty list: the error code stops the loop before its
// first pass, and nothing is thrown.
std::vector<std::string> UiLayoutFile::LayoutNames(const std::filesystem::path& contentDir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(contentDir / kFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (p.extension() != ".json" || !it->is_regular_file(ec)) continue;
        const std::string stem = p.stem().string();
        // The palette shares the folder but has another structure, so it must not be read as a
        // layout.
        if (stem != "palette") names.push_back(stem);
    }
    // Directory order is unspecified, so sorting keeps the list, and the errors Validate makes
    // from it, in the same order on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

// Adds to the list without clearing it, so a caller can gather errors from several checks. Without
// a palette no layout can be read, so that failure is reported alone.
void UiLayoutFile::Validate(const std::filesystem::path& contentDir, std::vector<std::string>& errors) {
    UiPalette palette;
    std::string error;
    if (!UiPalette::Load(contentDir, palette, error)) {
        errors.push_back(error);
        return;
    }
    for (const std::string& name : LayoutNames(contentDir)) {
        UiLayoutFile layout;
        // A failing layout adds one error and the loop goes on, so a single run covers every file.
        if (!Load(contentDir, name, palette, layout, error)) errors.push_back(error);
    }
}
