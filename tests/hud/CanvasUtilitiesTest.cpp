/*
 * Checks the helpers around the interface canvas: the choice between keeping its width or its
 * height, the static access to the current canvas and layers, and a tab that takes its size from
 * its content. Components are mostly built inside a BuildScope, so that their fields are set
 * before they wake. Resizing takes effect with a world step, while the tab is measured by explicit
 * layout passes.
 */
#include <gtest/gtest.h>

#include "hud/CanvasManager.h"
#include "hud/CanvasScaleController.h"
#include "hud/TabController.h"
#include "hud/UILayer.h"
#include "platform/core/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "support/World.h"

using namespace engine;

namespace {

// The border is a width to height ratio of 9:16, or 0.5625. 1080x2340 gives about 0.46 and matches
// the width (0); 1080x1920 lies exactly on the border and already matches the height (1).
TEST(CanvasScaleController, NarrowScreensMatchTheWidthOthersTheHeight) {
    struct Case {
        int w, h;
        float match;
    };
    const Case cases[] = {
        {1080, 2340, 0.f}, {540, 1170, 0.f}, {1080, 1920, 1.f}, {1536, 2048, 1.f}, {1920, 1080, 1.f}};
    for (const Case& c : cases) {
        EXPECT_EQ(CanvasScaleController::MatchFor(static_cast<float>(c.w), static_cast<float>(c.h)), c.match)
            << c.w << "x" << c.h;
        test::World world;
        // Set before the canvas is built: no frame runs in this test, so the controller has to
        // choose the match while it wakes at the end of the scope.
        Screen::SetSize(c.w, c.h);
        GameObject* canvas;
        {
            BuildScope scope;
            canvas = &GameObject::Create("canvas");
            // Neither of the two possible results, so a controller that did nothing would be
            // noticed.
            canvas->AddComponent<CanvasScaler>().matchWidthOrHeight = 0.5f;
            canvas->AddComponent<CanvasScaleController>();
        }
        EXPECT_EQ(canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
    }
    // The size is set through static calls, not on the world, so the default is put back for the
    // tests that follow.
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

// A window resized across 9:16 switches what the interface keeps, from the next frame's layout on.
TEST(CanvasScaleController, FollowsTheScreenWhenItIsResized) {
    test::World world;
    Screen::SetSize(1080, 2340);
    GameObject* go;
    {
        BuildScope scope;
        go = &GameObject::Create("canvas");
        go->AddComponent<Canvas>();
        go->AddComponent<CanvasScaler>();
        go->AddComponent<CanvasScaleController>();
    }
    const CanvasScaler& scaler = *go->GetComponent<CanvasScaler>();
    const Canvas& canvas = *go->GetComponent<Canvas>();
    struct Step {
        int w, h;
        float match;
        glm::vec2 canvasSize;  // the reference width or height is the one kept
    };
    // The kept side has its reference length, 1080 or 1920, and the other follows the screen's
    // shape. 1200x1600 keeps the height: the scale is 1600 / 1920 = 0.833 and the width 1200 /
    // 0.833 = 1440. 400x1600 keeps the width: 1600 * 1080 / 400 = 4320.
    const Step steps[] = {
        {1080, 2340, 0.f, {1080.f, 2340.f}},
        {1080, 1920, 1.f, {1080.f, 1920.f}},  // exactly 9:16 keeps the height
        {1080, 2340, 0.f, {1080.f, 2340.f}},
        {540, 1170, 0.f, {1080.f, 2340.f}},
        {1200, 1600, 1.f, {1440.f, 1920.f}},
        {400, 1600, 0.f, {1080.f, 4320.f}},
    };
    for (const Step& s : steps) {
        Screen::SetSize(s.w, s.h);
        // A single step has to do both: the controller writes the match first, then the canvas is
        // laid out with it. In the opposite order the size would lag one frame behind.
        world.Step();
        EXPECT_EQ(scaler.matchWidthOrHeight, s.match) << s.w << "x" << s.h;
        // The size comes out of a float division, hence the tolerance. The match is exactly 0 or 1
        // and is compared as such.
        EXPECT_NEAR(canvas.size().x, s.canvasSize.x, 0.5f) << s.w << "x" << s.h;
        EXPECT_NEAR(canvas.size().y, s.canvasSize.y, 0.5f) << s.w << "x" << s.h;
    }
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

TEST(CanvasManager, PublishesItsLayersAndTheLastOneWins) {
    test::World world;
    auto make = [](const char* name) {
        // Ends when the lambda returns, so the helpers layer is assigned before the manager wakes
        // and publishes it.
        BuildScope scope;
        GameObject& go = GameObject::Create(name);
        go.AddComponent<Canvas>();
        auto& m = go.AddComponent<CanvasManager>();
        GameObject& helpers = GameObject::Create(std::string(name) + "-helpers");
        helpers.transform().SetParent(&go.transform());
        m.uiHelpersLayer = &helpers.AddComponent<RectTransform>();
        return &m;
    };
    CanvasManager* first = make("first");
    EXPECT_EQ(CanvasManager::mainCanvas(), first->gameObject().GetComponent<Canvas>());
    CanvasManager* second = make("second");
    EXPECT_EQ(CanvasManager::mainCanvas(), second->gameObject().GetComponent<Canvas>());
    EXPECT_EQ(CanvasManager::UiHelpersLayer(), second->uiHelpersLayer.get());
    // Neither manager was given this layer, so the static access yields null instead of something
    // stale.
    EXPECT_EQ(CanvasManager::UiLayer(), nullptr);
}

TEST(UILayer, GivesTheScenesContainerOrNothing) {
    test::World world;
    EXPECT_EQ(UILayer::RectTransform(), nullptr);
    GameObject& go = GameObject::Create("floating texts");
    auto& rect = go.AddComponent<RectTransform>();
    go.AddComponent<UILayer>();
    // The container is the RectTransform on the UILayer's own object, found without passing a
    // reference around.
    EXPECT_EQ(UILayer::RectTransform(), &rect);
}

TEST(TabController, SizesItselfFromTheSecondLayoutPassOn) {
    test::World world;
    GameObject& tab = GameObject::Create("tab");
    auto& tabRect = tab.AddComponent<RectTransform>();
    auto& element = tab.AddComponent<LayoutElement>();
    tab.AddComponent<TabController>();
    GameObject& root = GameObject::Create("root");
    root.transform().SetParent(&tab.transform());
    auto& rootRect = root.AddComponent<RectTransform>();
    rootRect.SetSizeDelta({300, 50});
    // Different heights with the largest last: the expected 200 is the maximum, not the sum of
    // 400. The width of 300 is the root's own, as the children are only 10 wide.
    for (float h : {120.f, 80.f, 200.f}) {
        GameObject& child = GameObject::Create("child");
        child.transform().SetParent(&root.transform());
        child.AddComponent<RectTransform>().SetSizeDelta({10, h});
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(tabRect);
    EXPECT_EQ(element.minHeight, -1.f);  // the first pass only finds the root
    LayoutRebuilder::ForceRebuildLayoutImmediate(tabRect);
    EXPECT_EQ(element.minHeight, 200.f);
    EXPECT_EQ(element.minWidth, 300.f);
}

TEST(TabController, AnEmptyRootGivesZeroHeight) {
    test::World world;
    GameObject& tab = GameObject::Create("tab");
    auto& tabRect = tab.AddComponent<RectTransform>();
    auto& element = tab.AddComponent<LayoutElement>();
    tab.AddComponent<TabController>();
    GameObject& root = GameObject::Create("root");
    root.transform().SetParent(&tab.transform());
    root.AddComponent<RectTransform>();
    LayoutRebuilder::ForceRebuildLayoutImmediate(tabRect);
    LayoutRebuilder::ForceRebuildLayoutImmediate(tabRect);
    // Zero and not the -1 of an unmeasured tab: the second pass did measure, and found no
    // children.
    EXPECT_EQ(element.minHeight, 0.f);
}

}  // namespace
