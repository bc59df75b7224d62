/*
 * Checks the rectangles that a RectTransform derives from its parent's area, anchors, pivot,
 * anchored position and size delta. The root has no rect parent, so its area comes from
 * SetRootSize, and children take theirs from the chain above them. One test runs a table of
 * layouts, one resizes the root under nested children, and one covers a parent without a
 * RectTransform.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "support/World.h"

using namespace engine;

namespace {

// Compares field by field, so a failure shows which of the four numbers is off; the label tells
// which case it was.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-4f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-4f) << what;
}

// Returns a reference to a component the caller does not own. The tests here keep a test::World
// alive around each call.
RectTransform& MakeRect(const char* name, Transform* parent = nullptr) {
    GameObject& go = GameObject::Create(name);
    if (parent) go.transform().SetParent(parent, false);
    return go.AddComponent<RectTransform>();
}

// A 400 x 800 screen-sized root, stretched over the whole area: its rectangle is (-200,-400)..(200,400).
RectTransform& MakeScreen() {
    RectTransform& screen = MakeRect("screen");
    // With anchors at 0 and 1 and a zero size delta, the rectangle equals the root size exactly.
    screen.SetRootSize({400, 800});
    screen.SetAnchors({0, 0}, {1, 1});
    screen.SetSizeDelta({0, 0});
    return screen;
}

// The local rectangle is measured from the element's own pivot; the one in the parent is the same
// size, moved to where the pivot lands in the parent's coordinates.
struct RectCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect local;     // rect()
    Rect inParent;  // rectInParent()
};

// clang-format off
const RectCase kRectCases[] = {
    {"fixed size at the centre, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 50},
     {-50, -25, 100, 50}, {-40, -5, 100, 50}},
    {"stretched with margins of 10 and 20", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40},
     {-190, -380, 380, 760}, {-190, -380, 380, 760}},
    {"pinned to the lower-left corner with a corner pivot", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {30, 40},
     {0, 0, 30, 40}, {-195, -395, 30, 40}},
    {"a top bar stretched across, hanging 10 below the edge", {0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {0, 100},
     {-200, -100, 400, 100}, {-200, 290, 400, 100}},
    {"pinned to the lower-right corner, pivot there", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 60},
     {-50, 0, 50, 60}, {140, -390, 50, 60}},
    {"stretched horizontally only, pivot off-centre", {.25f, .5f}, {.75f, .5f}, {0, .5f}, {0, 0}, {0, 40},
     {0, -20, 200, 40}, {-100, -20, 200, 40}},
};
// clang-format on

TEST(RectTransform, LaysOutInsideTheParentRectangleByAnchorsAndPivot) {
    test::World world;
    RectTransform& screen = MakeScreen();
    ExpectRect(screen.rect(), {-200, -400, 400, 800}, "screen");
    for (const RectCase& c : kRectCases) {
        RectTransform& rt = MakeRect(c.name, &screen.transform());
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.anchoredPosition);
        rt.SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(rt.parentRect(), &screen) << c.name;
        // Take the top bar: both y anchors are at 1, the parent's top edge at 400, and the
        // position moves the pivot to 390. The height is 0 + 100 and the pivot is at the top, so
        // locally y starts at -100 and in the parent at 390 - 100 = 290.
        ExpectRect(rt.rect(), c.local, c.name);
        ExpectRect(rt.rectInParent(), c.inParent, c.name);
    }
}

TEST(RectTransform, StretchedChildrenFollowTheirParentsWhenTheRootResizes) {
    test::World world;
    RectTransform& screen = MakeScreen();
    RectTransform& panel = MakeRect("panel", &screen.transform());
    panel.SetAnchors({0, 0}, {1, .5f});  // the lower half
    panel.SetSizeDelta({0, 0});
    RectTransform& inner = MakeRect("inner", &panel.transform());
    inner.SetAnchors({0, 0}, {1, 1});
    inner.SetSizeDelta({-10, -10});
    // The panel is the lower 400 x 400 of the screen; less 10 each way the inner one is 390, or
    // 195 either side of its pivot.
    ExpectRect(inner.rect(), {-195, -195, 390, 390}, "before");

    // Only the root is changed and no frame is stepped, so both descendants must give new
    // rectangles straight away.
    screen.SetRootSize({1000, 2000});
    ExpectRect(panel.rectInParent(), {-500, -1000, 1000, 1000}, "panel after");
    ExpectRect(inner.rect(), {-495, -495, 990, 990}, "inner after");
}

TEST(RectTransform, WithoutARectParentItUsesItsOwnRootArea) {
    test::World world;
    // This parent has a plain Transform and no RectTransform, so there is no rectangle to anchor
    // to.
    GameObject& plain = GameObject::Create("plain parent");
    RectTransform& rt = MakeRect("child", &plain.transform());
    EXPECT_EQ(rt.parentRect(), nullptr);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    // Full stretch over an area of zero gives an empty rectangle rather than an error.
    ExpectRect(rt.rect(), {0, 0, 0, 0}, "no root area yet");
    rt.SetRootSize({300, 100});
    // The element's own root size now takes the parent's place: 300 x 100 around the centre.
    ExpectRect(rt.rectInParent(), {-150, -50, 300, 100}, "root area");
}

}  // namespace
