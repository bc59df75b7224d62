/*
 * Feeds palettes and layouts to the loader and checks both what it reads and what it refuses.
 * UiFolder writes a palette and one layout to a temporary folder and loads them in the order the
 * code needs, palette first, because layouts name their colours through it. The refusal tests run
 * tables of bad JSON and look for the file and the field in the error. The last test runs the
 * loader over the shipped content.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "scenes/UiLayoutFile.h"
#include "support/StoreTestDir.h"

namespace {

// One colour has six hex digits and one has eight; the last pair of the longer form is the alpha.
constexpr const char* kPalette = R"({"colors": {"ink": "#ffffff", "night": "#10203080"}})";

// A content folder holding a palette and one layout called "screen".
struct UiFolder {
    StoreTestDir dir;
    explicit UiFolder(const std::string& layout, const std::string& palette = kPalette) {
        // The folder comes first because the streams do not create it. Each stream is a temporary
        // that closes at the end of its statement, so both files are complete on disk before Load
        // reads them.
        std::filesystem::create_directories(dir.Path() / "ui");
        std::ofstream(dir.Path() / UiPalette::kFile) << palette;
        std::ofstream(dir.Path() / "ui" / "screen.json") << layout;
    }
    bool Load(UiLayoutFile& out, std::string& error) const {
        UiPalette palette;
        // A bad palette stops here with its own error and the layout is not read, so palette cases
        // can be told apart by the file named in the error.
        if (!UiPalette::Load(dir.Path(), palette, error)) return false;
        return UiLayoutFile::Load(dir.Path(), "screen", palette, out, error);
    }
};

// Builds a chain of nodes, one inside the other, with the root counted as a level. Deep(2) gives
// {"root": {"name": "n0", "children": [{"name": "n1"}]}}: the first loop opens each child, the
// second closes them, and the last two braces close n0 and the document.
std::string Deep(int levels) {
    std::string json = R"({"name": "n0")";
    for (int i = 1; i < levels; ++i) json += R"(, "children": [{"name": "n)" + std::to_string(i) + "\"";
    for (int i = 1; i < levels; ++i) json += "}]";
    return R"({"root": )" + json + "}}";
}

// Builds a root with this many children side by side, so the layout holds one node more than the
// argument: Wide(255) has 256 nodes.
std::string Wide(int nodes) {
    std::string json = R"({"root": {"name": "top", "children": [)";
    for (int i = 0; i < nodes; ++i)
        json += std::string(i ? "," : "") + R"({"name": "c)" + std::to_string(i) + "\"}";
    return json + "]}}";
}

}  // namespace

TEST(UiLayoutFile, ReadsATreeOfNamedNodesWithPaletteColours) {
    const UiFolder folder(R"({"root": {
        "name": "panel", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
        "image": {"color": "night", "cornerRadius": 30},
        "children": [
            {"name": "bar", "active": false,
             "image": {"color": "ink", "fill": "horizontal", "fillAmount": 0.25, "fillOrigin": 1}},
            {"name": "go", "pivot": [0, 1], "position": [10, -20], "size": [300, 120],
             "text": {"text": "Go", "size": 60, "color": "ink", "align": "upperLeft", "bold": true, "wrap": false},
             "button": {"pressedScale": 0.9}},
            {"name": "fire", "image": {"icon": "Fire"}},
            {"name": "hero", "image": {"icon": "Hero"}}
        ]}})");
    UiLayoutFile layout;
    std::string error;
    ASSERT_TRUE(folder.Load(layout, error)) << error;
    EXPECT_EQ(layout.name, "screen");
    const UiNodeDesc& root = layout.root;
    EXPECT_EQ(root.name, "panel");
    EXPECT_EQ(root.anchorMax, glm::vec2(1, 1));
    ASSERT_TRUE(root.image);
    // "night" is #10203080: blue is 0x30 = 48, about 0.188, and alpha is 0x80 = 128, about 0.502.
    EXPECT_NEAR(root.image->color.b, 0x30 / 255.f, 1e-6f);
    EXPECT_NEAR(root.image->color.a, 0x80 / 255.f, 1e-6f);
    // Fatal on a mismatch, since the lines below index the children directly.
    ASSERT_EQ(root.children.size(), 4u);
    const UiNodeDesc& bar = root.children[0];
    EXPECT_FALSE(bar.active);
    EXPECT_EQ(bar.image->fill, UiFill::Horizontal);
    EXPECT_FLOAT_EQ(bar.image->fillAmount, 0.25f);
    EXPECT_EQ(bar.image->fillOrigin, 1);
    EXPECT_EQ(bar.size, glm::vec2(100, 100)) << "left out, a node keeps the default size";
    const UiNodeDesc& go = root.children[1];
    // Both parts are optional in a node and are dereferenced below, so a missing one has to stop
    // the test here.
    ASSERT_TRUE(go.text && go.button);
    EXPECT_EQ(go.text->align, UiTextAlign::UpperLeft);
    EXPECT_TRUE(go.text->bold);
    EXPECT_FALSE(go.text->wrap);
    EXPECT_FLOAT_EQ(go.button->pressedScale, 0.9f);
    EXPECT_EQ(go.position, glm::vec2(10, -20));
    EXPECT_EQ(root.children[2].image->icon, "Fire");
}

TEST(UiLayoutFile, RefusesBadLayoutsNamingTheFileAndTheField) {
    struct Case {
        // Owns its text, because Deep, Wide and the long-text case build their JSON at run time
        // and a bare pointer into those temporaries would dangle.
        std::string layout;
        const char* error;  // after the file's name
    };
    const Case cases[] = {
        {R"({"root": {"name": "a", "colour": "ink"}})", "root.colour: unknown field"},
        {R"({"root": {"name": "a"}, "extra": 1})", "extra: unknown field"},
        {R"({"root": {"name": "a", "image": {"color": "gold"}}})",
         "root.image.color: no colour 'gold' in the palette"},
        {R"({"root": {"name": "a", "image": {"color": [1, 1, 1, 1]}}})", "root.image.color"},
        {R"({"root": {"name": "a", "text": {"text": "tiny", "size": 12}}})",
         "root.text.size: must be from 28"},
        {R"({"root": {"name": "a", "text": {"align": "centre"}}})", "root.text.align: must be one of"},
        {R"({"root": {"name": "a", "image": {"icon": "Banana"}}})", "root.image.icon: no icon 'Banana'"},
        {R"({"root": {"name": "a", "image": {"fill": "radial", "cornerRadius": 4}}})",
         "root.image.cornerRadius"},
        {R"({"root": {"name": "a", "image": {"fillAmount": 2}}})",
         "root.image.fillAmount: must be from 0 to 1"},
        {R"({"root": {"name": "a", "button": {"pressedScale": 0.1}}})", "root.button.pressedScale"},
        {R"({"root": {"name": "a", "size": [1e9, 10]}})", "root.size[0]: must be from -10000 to 10000"},
        {R"({"root": {"name": "a", "anchorMax": [1, 1.5]}})", "root.anchorMax[1]: must be from 0 to 1"},
        {R"({"root": {"name": "a", "anchorMin": [0, 0, 0]}})", "root.anchorMin"},
        {R"({"root": {"name": "a b"}})", "root.name: 'a b' is not a node name"},
        {R"({"root": {"size": [1, 1]}})", "root.name: missing"},
        {R"({"root": {"name": "a", "children": [{"name": "a"}]}})",
         "root.children[0].name: 'a' names another node"},
        {R"({"root": {"name": "a", "children": {"name": "b"}}})", "root.children: expected an array"},
        {R"({"root": {"name": "a", "text": {"text": ")" + std::string(230, 'x') + R"("}}})",
         "root.text.text: at most 200"},
        {Deep(13), "deep inside each other"},
        {Wide(300), "at most 256 nodes"},
        {R"({"root": )", "screen.json"},
        {R"({})", "root"},
    };
    for (const Case& c : cases) {
        const UiFolder folder(c.layout);
        UiLayoutFile layout;
        // The layout in the folder is called "screen", so a loader that filled in the result
        // before it found the fault would overwrite this name.
        layout.name = "kept";
        std::string error;
        // Cut to 120 characters, since the generated layouts would otherwise flood the failure
        // message.
        EXPECT_FALSE(folder.Load(layout, error)) << c.layout.substr(0, 120);
        EXPECT_NE(error.find("screen.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.layout.substr(0, 120) << "\n" << error;
        EXPECT_EQ(layout.name, "kept") << "a refused file changes nothing";
    }
    // At the limits themselves a layout still loads.
    for (const std::string& fine : {Deep(12), Wide(255)}) {
        // Twelve levels pass where thirteen are refused above, and 255 children plus the root make
        // exactly the 256 nodes allowed.
        const UiFolder folder(fine);
        UiLayoutFile layout;
        std::string error;
        EXPECT_TRUE(folder.Load(layout, error)) << error;
    }
}

TEST(UiLayoutFile, RefusesABadPaletteAndALayoutNameThatLeavesTheFolder) {
    struct Case {
        const char* palette;
        const char* error;
    };
    const Case cases[] = {
        {R"({"colors": {"ink": "white"}})", "colors.ink: 'white' is not a colour"},
        {R"({"colors": {"ink": "#ffff"}})", "colors.ink"},
        {R"({"colors": {"ink": "#gg0000"}})", "colors.ink"},
        {R"({"colors": {"ink": 7}})", "colors.ink: expected a string"},
        {R"({"colors": {"my ink": "#ffffff"}})", "colors.my ink"},
        {R"({"colours": {}})", "colours: unknown field"},
        {R"({})", "colors"},
    };
    for (const Case& c : cases) {
        // The layout is valid and uses no colours, so a refusal can only come from the palette.
        const UiFolder folder(R"({"root": {"name": "a"}})", c.palette);
        UiLayoutFile layout;
        std::string error;
        EXPECT_FALSE(folder.Load(layout, error)) << c.palette;
        EXPECT_NE(error.find("palette.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.palette << "\n" << error;
    }
    // Upper-case digits are read too. FF gives exactly 1 and 80 gives 128 / 255, the same division
    // as in the expected value, so exact comparison holds.
    EXPECT_EQ(UiPalette::ParseHex("#FF000080"), glm::vec4(1, 0, 0, 128 / 255.f));

    const UiFolder folder(R"({"root": {"name": "a"}})");
    UiPalette palette;
    std::string error;
    ASSERT_TRUE(UiPalette::Load(folder.dir.Path(), palette, error)) << error;
    UiLayoutFile layout;
    // The palette has loaded by now, so the layout name is what gets refused. The error has to
    // speak of the ui layout, while the plain name below, which has no file, is reported by its
    // file name.
    EXPECT_FALSE(UiLayoutFile::Load(folder.dir.Path(), "../screen", palette, layout, error));
    EXPECT_NE(error.find("ui layout"), std::string::npos) << error;
    EXPECT_FALSE(UiLayoutFile::Load(folder.dir.Path(), "missing", palette, layout, error));
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}

TEST(UiLayoutFile, EveryShippedLayoutLoads) {
    std::vector<std::string> errors;
    UiLayoutFile::Validate(STORMSTRIDE_SOURCE_CONTENT, errors);
    // Each problem becomes a failure of its own, so one run lists all that Validate collected.
    for (const std::string& e : errors) ADD_FAILURE() << e;
    const auto names = UiLayoutFile::LayoutNames(STORMSTRIDE_SOURCE_CONTENT);
    // These four layouts have to be present by name, whatever else the folder holds.
    for (const char* needed : {"banner", "interstitial", "rate_app", "rewarded"})
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
}
