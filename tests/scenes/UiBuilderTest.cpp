/*
 * Turns JSON layouts into live UI nodes under a canvas and checks the result by node name and by
 * position on screen. The first test writes its own palette and layout, then inspects the
 * components, the hidden nodes, the geometry and a load that fails. The second builds each shipped
 * layout at four screen sizes and measures every node. Both step the world before they measure,
 * and both use OnScreen to turn a node's own rectangle into pixels.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <glm/mat3x3.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PressedLook.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "scenes/UiBuilder.h"
#include "support/StoreTestDir.h"
#include "support/World.h"

using engine::GameObject;

namespace {

// Puts the screen back for the tests that follow.
struct ScreenSize {
    ScreenSize(int w, int h) { engine::Screen::SetSize(w, h); }
    // Goes back to the default size, not to the size found on construction, so one of these inside
    // the scope of another would lose the outer one's size.
    ~ScreenSize() { engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }
};

// Where the node's rectangle lies on the screen, in pixels.
engine::Rect OnScreen(const engine::RectTransform& rt, const engine::Canvas& canvas) {
    const glm::mat3 m = engine::RectTransformUtility::ElementToScreen(rt, canvas);
    const engine::Rect r = rt.rect();
    // The bounds start inverted, lo far above and hi far below any screen position, so the first
    // corner replaces both.
    glm::vec2 lo(1e9f), hi(-1e9f);
    // All four corners are mapped, not just min and max, so the box still encloses the node if the
    // matrix turns it.
    for (const glm::vec2 corner : {r.min(), r.max(), glm::vec2(r.x, r.max().y), glm::vec2(r.max().x, r.y)}) {
        // The third component of 1 makes the matrix's translation apply to the corner.
        const glm::vec2 p(m * glm::vec3(corner, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

TEST(UiBuilder, BuildsTheNodesWithTheirLookAndFindsThemByName) {
    test::World world;
    StoreTestDir dir;
    std::filesystem::create_directories(dir.Path() / "ui");
    // The layout below names its colours "sea" and "ink", so the palette has to be in the same
    // content folder for the load to resolve them.
    std::ofstream(dir.Path() / UiPalette::kFile) << R"({"colors": {"ink": "#ffffff", "sea": "#2040a0"}})";
    std::ofstream(dir.Path() / "ui" / "menu.json") << R"({"root": {
        "name": "panel", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
        "children": [
            {"name": "play", "size": [400, 160], "position": [0, -300],
             "image": {"color": "sea", "cornerRadius": 80},
             "text": {"text": "Play", "size": 64, "color": "ink", "bold": true},
             "button": {"pressedScale": 0.9, "pressedTint": [0.5, 0.5, 0.5, 1]}},
            {"name": "label", "text": {"text": "Hello", "size": 40}},
            {"name": "hidden", "active": false, "children": [{"name": "inner", "image": {"icon": "Ice"}}]}
        ]}})";
    GameObject& canvas = UiBuilder::ScreenCanvas("menu canvas", 3);
    std::string error;
    engine::UILayout* layout = UiBuilder::Load(dir.Path(), "menu", canvas.transform(), error);
    ASSERT_NE(layout, nullptr) << error;
    EXPECT_EQ(canvas.GetComponent<engine::Canvas>()->sortingOrder(), 3);
    // The list holds parents before their children and siblings in file order, and it includes the
    // hidden node and the child beneath it.
    EXPECT_EQ(layout->Names(), (std::vector<std::string>{"panel", "play", "label", "hidden", "inner"}));
    EXPECT_EQ(layout->Find("nothing"), nullptr);

    auto* play = layout->Get<engine::Image>("play");
    ASSERT_NE(play, nullptr);
    EXPECT_FLOAT_EQ(play->cornerRadius(), 80.f);
    // "sea" is #2040a0, so its blue is 0xa0 = 160, and 160 / 255 is about 0.627.
    EXPECT_NEAR(play->color().b, 0xa0 / 255.f, 1e-6f);
    auto* look = layout->Get<engine::PressedLook>("play");
    ASSERT_NE(look, nullptr);
    ASSERT_NE(layout->Get<engine::Button>("play"), nullptr);
    EXPECT_EQ(look->target.get(), play) << "the press tints the button's face";
    EXPECT_FLOAT_EQ(look->pressedScale, 0.9f);
    auto* caption = layout->Get<engine::Text>("play");
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->bold());
    EXPECT_FALSE(caption->raycastTarget) << "the label does not take the button's press";
    EXPECT_EQ(layout->Get<engine::Text>("label")->fontSize(), 40);
    // This label has no button, so text lets presses through whether or not its node is one.
    EXPECT_FALSE(layout->Get<engine::Text>("label")->raycastTarget);
    // A node hidden in the file is built, and can be shown by name.
    GameObject* hidden = layout->Find("hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_NE(layout->Get<engine::Image>("inner")->sprite(), nullptr) << "the icon is drawn";
    // Only the parent is switched on. The inner node was not marked inactive itself, so it becomes
    // active in the hierarchy along with its parent.
    hidden->SetActive(true);
    EXPECT_TRUE(layout->Find("inner")->activeInHierarchy());

    // The play button sits 300 units under the middle of the 1080 × 1920 design; on the default
    // 540 × 1170 screen the width rule halves that.
    world.Step();
    const engine::Rect r =
        OnScreen(*layout->Get<engine::RectTransform>("play"), *canvas.GetComponent<engine::Canvas>());
    // The scale is 540 / 1080 = 0.5, so the width of 400 units becomes 200 pixels.
    EXPECT_NEAR(r.width, 200.f, 0.5f);
    // Half of 1170 is 585, and the offset of -300 units becomes -150 pixels, which puts the centre
    // at 435 with y counted upwards.
    EXPECT_NEAR(r.center().y, 585.f - 150.f, 0.5f);

    // A file that does not load builds nothing.
    std::ofstream(dir.Path() / "ui" / "broken.json")
        << R"({"root": {"name": "x", "image": {"color": "gold"}}})";
    // The canvas already holds the menu built above, so the count is compared before and after
    // instead of with zero.
    const std::size_t children = canvas.transform().children().size();
    EXPECT_EQ(UiBuilder::Load(dir.Path(), "broken", canvas.transform(), error), nullptr);
    EXPECT_NE(error.find("broken.json: root.image.color"), std::string::npos) << error;
    EXPECT_EQ(canvas.transform().children().size(), children);
}

TEST(UiBuilder, EveryShippedLayoutStaysInsideTheNarrowAndTheTallPhoneScreen) {
    const glm::ivec2 screens[] = {{540, 1170}, {1080, 1920}, {1080, 2340}, {720, 1280}};
    for (const glm::ivec2 size : screens) {
        // Declared before the world, so it is destroyed after it: the world lives its whole life
        // at this screen size.
        const ScreenSize screen(size.x, size.y);
        test::World world;
        UiPalette palette;
        std::string error;
        ASSERT_TRUE(UiPalette::Load(STORMSTRIDE_SOURCE_CONTENT, palette, error)) << error;
        for (const std::string& name : UiLayoutFile::LayoutNames(STORMSTRIDE_SOURCE_CONTENT)) {
            UiLayoutFile file;
            // A layout that fails to load ends the whole test here, so the layouts and screen
            // sizes after it are not measured in that run.
            ASSERT_TRUE(UiLayoutFile::Load(STORMSTRIDE_SOURCE_CONTENT, name, palette, file, error)) << error;
            // Each layout gets a canvas of its own, so its nodes are placed against the full
            // screen and not against another layout.
            GameObject& canvas = UiBuilder::ScreenCanvas(name, 0);
            engine::UILayout& layout = UiBuilder::Build(file, canvas.transform());
            world.Step();
            const auto& c = *canvas.GetComponent<engine::Canvas>();
            for (const std::string& node : layout.Names()) {
                // Names() also lists nodes that the file hides, so a panel that starts hidden has
                // to fit the screen too.
                const engine::Rect r = OnScreen(*layout.Get<engine::RectTransform>(node), c);
                // Half a pixel of slack on each side absorbs rounding in the scaling, so a node
                // that exactly fills the screen passes.
                EXPECT_GE(r.x, -0.5f) << name << "." << node << " at " << size.x << "x" << size.y;
                EXPECT_GE(r.y, -0.5f) << name << "." << node << " at " << size.x << "x" << size.y;
                EXPECT_LE(r.max().x, size.x + 0.5f)
                    << name << "." << node << " at " << size.x << "x" << size.y;
                EXPECT_LE(r.max().y, size.y + 0.5f)
                    << name << "." << node << " at " << size.x << "x" << size.y;
                // Font size is in design units, so it is scaled to pixels first. On the 540 wide
                // screen the factor is 0.5, so a size of 28 gives exactly the 14 pixels required.
                if (const auto* text = layout.Get<engine::Text>(node))
                    EXPECT_GE(text->fontSize() * c.scaleFactor(), 14.f)
                        << name << "." << node << ": text under 14 pixels does not read on a phone";
            }
        }
    }
}
