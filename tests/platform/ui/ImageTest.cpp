/*
 * Checks the mesh an image generates by its geometry instead of by rendered pixels: the area its
 * triangles cover, whether chosen points lie inside them, and the uv and alpha at the vertices.
 * The fixture hangs one image under a canvas, and the tests change its properties and ask for a
 * new mesh, without stepping a frame in between. Rounded images add a fading rim, so their tests
 * measure the full-strength triangles apart from the whole mesh. The last test asks the image
 * directly whether a point hits it.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "support/World.h"

using namespace engine;

namespace {

// Members are initialised in the order they are declared, so the world exists before the objects
// are created in it, and the canvas object before the constructor makes it the parent.
struct ImageFixture : ::testing::Test {
    test::World world;
    GameObject& canvasObject = GameObject::Create("canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    GameObject& go = GameObject::Create("bar");
    Image& image = go.AddComponent<Image>();
    ImageFixture() {
        go.transform().SetParent(&canvasObject.transform());
        auto& rt = go.AddComponent<RectTransform>();
        // The rectangle is centred on the local origin: x runs from -100 to 100 and y from -50 to
        // 50. The points and areas in the tests rely on these numbers.
        rt.SetSizeDelta({200, 100});
    }
    // Starts from an empty mesh on each call, so triangles from earlier settings never add to the
    // area.
    UIMesh Mesh() const {
        UIMesh m;
        image.PopulateMesh(m);
        return m;
    }
};

}  // namespace

TEST_F(ImageFixture, FilledImagesCoverTheirAmountOfTheRectangle) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        float coveredFraction;
        glm::vec2 mustCover;     // a point inside the filled part
        glm::vec2 mustNotCover;  // a point outside it
    };
    // Horizontal from origin 0 at 0.25 fills x from -100 to -50, so -90 is covered and 0 is not.
    // Vertical from origin 1 at 0.1 fills only y from 40 to 50. Radial from origin 2 starts at the
    // top, so three quarters clockwise leave the upper-left quarter empty. The last row has no
    // point to cover, and its far-off one is skipped below.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, 0.25f, {-90, 0}, {0, 0}},
        {FillMethod::Horizontal, 1, 0.25f, 0.25f, {90, 0}, {0, 0}},
        {FillMethod::Vertical, 0, 0.5f, 0.5f, {0, -25}, {0, 25}},
        {FillMethod::Vertical, 1, 0.1f, 0.1f, {0, 48}, {0, 0}},
        // A sweep from the bottom, clockwise: first the lower-left quarter.
        {FillMethod::Radial360, 0, 0.25f, 0.25f, {-50, -25}, {50, -25}},
        {FillMethod::Radial360, 0, 0.5f, 0.5f, {-50, 25}, {50, 25}},
        {FillMethod::Radial360, 2, 0.75f, 0.75f, {-50, -25}, {-50, 25}},
        {FillMethod::Radial360, 0, 0.f, 0.f, {1e6f, 1e6f}, {-50, -25}},
    };
    image.SetType(ImageType::Filled);
    for (const Case& c : cases) {
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillAmount(c.amount);
        const UIMesh m = Mesh();
        EXPECT_NEAR(m.Area(), 200.f * 100.f * c.coveredFraction, 1.f)
            << static_cast<int>(c.method) << " " << c.amount;
        auto covers = [&](glm::vec2 p) {
            for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                const glm::vec2 a = m.vertices[m.indices[i]].position,
                                b = m.vertices[m.indices[i + 1]].position,
                                d = m.vertices[m.indices[i + 2]].position;
                // Twice the signed area of the triangle p0, p1, q: the sign tells on which side of
                // the edge q lies, and zero means on its line.
                auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 q) {
                    return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
                };
                const float s0 = side(a, b, p), s1 = side(b, d, p), s2 = side(d, a, p);
                // Accepts both windings, and counts a point on an edge as inside.
                if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
            }
            return false;
        };
        if (c.amount > 0.f) EXPECT_TRUE(covers(c.mustCover)) << static_cast<int>(c.method) << " " << c.amount;
        EXPECT_FALSE(covers(c.mustNotCover)) << static_cast<int>(c.method) << " " << c.amount;
    }
    // The same quarter swept the other way still covers 5000 of the 20000 square units.
    image.SetFillMethod(FillMethod::Radial360);
    image.SetFillClockwise(false);
    image.SetFillOrigin(0);
    image.SetFillAmount(0.25f);
    EXPECT_NEAR(Mesh().Area(), 5000.f, 1.f);
    // An amount above 1 is held at 1, so it reads back as 1 and fills the whole rectangle.
    image.SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.f);
    EXPECT_NEAR(Mesh().Area(), 20000.f, 1.f);
}

TEST_F(ImageFixture, FilledUvsFollowTheSpriteRectAndColourCarriesGroupAlpha) {
    auto atlas = std::make_shared<Texture2D>(100, 100);
    // The sprite takes x from 50 to 100 of an atlas 100 wide, so its u runs from 0.5 to 1, and the
    // left half of it ends at 0.75.
    image.SetSprite(std::make_shared<Sprite>(atlas, glm::vec4(50, 0, 50, 100)));
    image.SetType(ImageType::Filled);
    image.SetFillMethod(FillMethod::Horizontal);
    image.SetFillAmount(0.5f);
    image.SetColor({1, 0, 0, 0.8f});
    // The group sits on the parent, so its alpha has to reach the image from above: 0.8 × 0.5 =
    // 0.4.
    canvasObject.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    const UIMesh m = Mesh();
    // Each starts at the opposite end of the range, so that real vertices replace both.
    float maxU = 0.f, minU = 1.f;
    for (const UIVertex& v : m.vertices) {
        maxU = std::max(maxU, v.uv.x);
        minU = std::min(minU, v.uv.x);
        EXPECT_FLOAT_EQ(v.color.a, 0.4f);
    }
    EXPECT_FLOAT_EQ(minU, 0.5f);
    EXPECT_FLOAT_EQ(maxU, 0.75f) << "half of the sprite's half of the atlas";
    EXPECT_EQ(image.mainTexture(), atlas.get());
}

// A square sprite in a 200 × 100 rectangle is limited by the height: it becomes 100 × 100, with x
// from -50 to 50.
TEST_F(ImageFixture, PreserveAspectCentresTheSpriteInsideTheRectangle) {
    image.SetSprite(std::make_shared<Sprite>(std::make_shared<Texture2D>(10, 10)));
    image.SetPreserveAspect(true);
    const UIMesh m = Mesh();
    EXPECT_NEAR(m.Area(), 100.f * 100.f, 0.5f);
    for (const UIVertex& v : m.vertices) EXPECT_LE(std::abs(v.position.x), 50.f + 1e-4f);
}

namespace {

// The area of the triangles drawn at full strength (the fan), leaving out the soft edge.
float SolidArea(const UIMesh& m) {
    float area = 0.f;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const UIVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                       &c = m.vertices[m.indices[i + 2]];
        // One faded vertex is enough to count a triangle as soft edge. The image's own colour must
        // therefore be opaque, or nothing would be counted.
        if (a.color.a < 1.f || b.color.a < 1.f || c.color.a < 1.f) continue;
        area += std::abs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                         (c.position.x - a.position.x) * (b.position.y - a.position.y)) *
                0.5f;
    }
    return area;
}

}  // namespace

TEST_F(ImageFixture, RoundedCornersCutTheRightAreaAtAnySizeAndFillsKeepThem) {
    constexpr float kPi = 3.14159265f;
    struct Case {
        float radius;
        ImageType type;
        float amount;
        float area;       // of the 200 × 100 rectangle, corners rounded
        float maxSolidX;  // no full-strength point beyond this
    };
    // Each corner loses a square of side r less a quarter circle, so four lose (4 - π)r², about
    // 343 at radius 20. The quarter bar has only two round corners and keeps about 5000 - 172 =
    // 4828.
    const float corners20 = (4.f - kPi) * 400.f;
    const Case cases[] = {
        {20.f, ImageType::Simple, 1.f, 20000.f - corners20, 100.f},
        // More than half the short side: the ends become half circles.
        {500.f, ImageType::Simple, 1.f, 100.f * 100.f + kPi * 50.f * 50.f, 100.f},
        // A quarter of a bar from the left keeps its two left corners round.
        {20.f, ImageType::Filled, 0.25f, 5000.f - corners20 * 0.5f, -50.f},
        {20.f, ImageType::Filled, 0.f, 0.f, -100.f},
    };
    for (const Case& c : cases) {
        image.SetCornerRadius(c.radius);
        image.SetType(c.type);
        image.SetFillMethod(FillMethod::Horizontal);
        image.SetFillAmount(c.amount);
        const UIMesh m = Mesh();
        // The corners are facets of a circle: a little under the true curve.
        EXPECT_NEAR(SolidArea(m), c.area, c.area * 0.01f + 0.5f) << c.radius << " " << c.amount;
        for (const UIVertex& v : m.vertices) {
            if (v.color.a < 1.f) continue;
            EXPECT_LE(v.position.x, c.maxSolidX + 1e-3f) << c.radius << " " << c.amount;
            // Inside the rounded shape: near each corner, within the radius of its circle's centre.
            const float r = std::min(c.radius, 50.f);
            // The nearest point of the rectangle inset by r. By a corner that is the centre of its
            // circle, by a straight side the point r further in: with r = 20, (100, 0) gives (80,
            // 0). At r = 50 the inset shrinks to a line along y = 0.
            const glm::vec2 centre =
                glm::clamp(v.position, glm::vec2(-100 + r, -50 + r), glm::vec2(100 - r, 50 - r));
            EXPECT_LE(glm::distance(centre, v.position), r + 1e-3f) << c.radius;
        }
    }
    // The soft edge fades out: some vertices are clear, all of them just outside the solid shape.
    image.SetType(ImageType::Simple);
    image.SetCornerRadius(20.f);
    const UIMesh m = Mesh();
    int clear = 0;
    for (const UIVertex& v : m.vertices) clear += v.color.a == 0.f ? 1 : 0;
    EXPECT_GT(clear, 8);
    EXPECT_GT(m.Area(), SolidArea(m));
    // The outline is at most 600 units long, so the fading rim may add no more than 900 square
    // units.
    EXPECT_LT(m.Area(), SolidArea(m) + 2.f * (200.f + 100.f) * 1.5f) << "an edge about a pixel wide";
}

TEST_F(ImageFixture, ARoundedImageIsNotPressedInItsCutCorners) {
    // The circle of the upper-right corner is centred at (60, 10). The point (99, 49) is about 55
    // away, outside the radius of 40, while (70, 30) is about 22 away.
    image.SetCornerRadius(40.f);
    EXPECT_TRUE(image.HitTest({0, 0}));
    EXPECT_TRUE(image.HitTest({99, 0})) << "the straight edge";
    EXPECT_FALSE(image.HitTest({99, 49})) << "the corner outside the curve";
    EXPECT_TRUE(image.HitTest({70, 30})) << "inside the curve";
    // A negative radius is stored as 0, which makes the corners square and pressable again.
    image.SetCornerRadius(-5.f);
    EXPECT_EQ(image.cornerRadius(), 0.f);
    EXPECT_TRUE(image.HitTest({99, 49}));
}
