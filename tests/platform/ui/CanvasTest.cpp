#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "support/World.h"

using namespace engine;

namespace {

struct ScreenSize {
    ScreenSize(int w, int h) { Screen::SetSize(w, h); }
    ~ScreenSize() { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
};

}  // namespace

// Narrower than 9:16 the game matches the width, otherwise the height; either way the canvas keeps
// the reference size along the matched side, and the interface fits the screen.
TEST(CanvasScaler, TheMatchedSideKeepsItsReferenceSize) {
    struct Case {
        int w, h;
        float match;  // what the aspect rule picks for this screen
        float scale;
        glm::vec2 canvas;
    };
    const Case cases[] = {
        {540, 1170, 0.f, 0.5f, {1080, 2340}},  // the default window
        {1080, 2340, 0.f, 1.f, {1080, 2340}},  // a tall phone
        {1080, 1920, 1.f, 1.f, {1080, 1920}},  // exactly 9:16
        {720, 1280, 1.f, 2.f / 3.f, {1080, 1920}},
        {1200, 1600, 1.f, 1600.f / 1920.f, {1440, 1920}},  // a tablet: wider than the reference
        {2160, 1920, 0.5f, std::sqrt(2.f), {2160 / std::sqrt(2.f), 1920 / std::sqrt(2.f)}},
    };
    for (const Case& c : cases) {
        test::World world;
        ScreenSize screen(c.w, c.h);
        GameObject& go = GameObject::Create("canvas");
        auto& scaler = go.AddComponent<CanvasScaler>();
        scaler.matchWidthOrHeight = c.match;
        auto& canvas = go.AddComponent<Canvas>();
        world.Step();
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas.size().x, c.canvas.x, 0.05f) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas.size().y, c.canvas.y, 0.05f) << c.w << "x" << c.h;

        // A full-stretch child covers the whole screen.
        GameObject& panel = GameObject::Create("panel");
        panel.transform().SetParent(&go.transform());
        auto& rt = panel.AddComponent<RectTransform>();
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetSizeDelta({0, 0});
        const glm::mat3 m = RectTransformUtility::ElementToScreen(rt, canvas);
        const glm::vec3 lo = m * glm::vec3(rt.rect().min(), 1.f), hi = m * glm::vec3(rt.rect().max(), 1.f);
        EXPECT_NEAR(lo.x, 0.f, 0.01f);
        EXPECT_NEAR(lo.y, 0.f, 0.01f);
        EXPECT_NEAR(hi.x, static_cast<float>(c.w), 0.01f);
        EXPECT_NEAR(hi.y, static_cast<float>(c.h), 0.01f);
    }
}

TEST(Canvas, FollowsTheScreenAndPlacesScaledAndTurnedChildren) {
    test::World world;
    ScreenSize screen(1080, 1920);
    GameObject& go = GameObject::Create("canvas");
    go.AddComponent<CanvasScaler>().matchWidthOrHeight = 1.f;
    auto& canvas = go.AddComponent<Canvas>();
    world.Step();
    EXPECT_EQ(canvas.size(), glm::vec2(1080, 1920));

    Screen::SetSize(2160, 3840);
    world.Step();
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2.f);

    // A child in the upper-right corner, turned a quarter to the left and doubled.
    GameObject& child = GameObject::Create("badge");
    child.transform().SetParent(&go.transform());
    auto& rt = child.AddComponent<RectTransform>();
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetAnchoredPosition({-100, -100});
    rt.SetSizeDelta({40, 20});
    child.transform().SetLocalEulerAngles({0, 0, 90});
    child.transform().SetLocalScale({2, 2, 1});
    // The element's local +x corner (20, 0) ends up above its centre after the turn.
    const glm::vec3 p = RectTransformUtility::ElementToScreen(rt, canvas) * glm::vec3(20, 0, 1);
    EXPECT_NEAR(p.x, 2160 - 200, 0.01f);
    EXPECT_NEAR(p.y, 3840 - 200 + 80, 0.01f);
    glm::vec2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPoint(rt, canvas, {p.x, p.y}, local));
    EXPECT_NEAR(local.x, 20.f, 1e-3f);
    EXPECT_NEAR(local.y, 0.f, 1e-3f);
}

TEST(Canvas, RootCanvasesDrawInSortOrderAndNestedOnesAreNotRoots) {
    test::World world;
    GameObject& a = GameObject::Create("a");
    auto& ca = a.AddComponent<Canvas>();
    ca.SetSortingOrder(5);
    GameObject& b = GameObject::Create("b");
    auto& cb = b.AddComponent<Canvas>();
    cb.SetSortingOrder(-1);
    GameObject& inner = GameObject::Create("inner");
    inner.transform().SetParent(&a.transform());
    auto& ci = inner.AddComponent<Canvas>();
    EXPECT_FALSE(ci.isRootCanvas());
    EXPECT_EQ(ci.rootCanvas(), &ca);
    const auto order = Canvas::RootCanvasesInDrawOrder();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], &cb);
    EXPECT_EQ(order[1], &ca);
}
