/*
 * Builds the UI mesh of an Image at a known size and measures it: covered area, points inside and
 * outside the triangles, UVs and vertex colours. The tests change settings on one shared image and
 * then ask for a fresh mesh, so a result depends on the settings made before the call. Expected
 * numbers come from a 200 x 100 rectangle centred on the origin.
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

// The world comes first because members are initialised in order and the objects below are created
// while it exists.
struct ImageFixture : ::testing::Test {
    test::World world;
    GameObject& canvasObject = GameObject::Create("canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    GameObject& go = GameObject::Create("bar");
    Image& image = go.AddComponent<Image>();
    ImageFixture() {
        go.transform().SetParent(&canvasObject.transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.SetSizeDelta({200, 100});
    }
    // Fills a new mesh on each call, so triangles from earlier settings cannot add to the area.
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
    // A quarter of the width is 50, so Horizontal from origin 0 fills x -100..-50: -90 is inside,
    // 0 is not. Vertical from origin 1 at 0.1 fills the top 10, y 40..50, which holds 48.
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
        // Tests the point against each triangle in turn; one hit is enough.
        auto covers = [&](glm::vec2 p) {
            for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                const glm::vec2 a = m.vertices[m.indices[i]].position,
                                b = m.vertices[m.indices[i + 1]].position,
                                d = m.vertices[m.indices[i + 2]].position;
                // Twice the signed area of p0, p1, q: the sign tells on which side of the edge q
                // lies.
                auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 q) {
                    return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
                };
                const float s0 = side(a, b, p), s1 = side(b, d, p), s2 = side(d, a, p);
                // Equal signs on all three edges mean inside. Both signs are accepted, so winding
                // does not matter, and zero counts as inside.
                if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
            }
            return false;
        };
        // An amount of 0 covers nothing, so its mustCover point is a filler and is skipped.
        if (c.amount > 0.f) EXPECT_TRUE(covers(c.mustCover)) << static_cast<int>(c.method) << " " << c.amount;
        EXPECT_FALSE(covers(c.mustNotCover)) << static_cast<int>(c.method) << " " << c.amount;
    }
    image.SetFillMethod(FillMethod::Radial360);
    image.SetFillClockwise(false);
    image.SetFillOrigin(0);
    image.SetFillAmount(0.25f);
    // Turning the other way still fills a quarter, 20000 / 4 = 5000; this checks the area, not
    // which quarter it is.
    EXPECT_NEAR(Mesh().Area(), 5000.f, 1.f);
    image.SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.f);
    EXPECT_NEAR(Mesh().Area(), 20000.f, 1.f);
}

TEST_F(ImageFixture, FilledUvsFollowTheSpriteRectAndColourCarriesGroupAlpha) {
    auto atlas = std::make_shared<Texture2D>(100, 100);
    // The sprite is the right half of the atlas, so its u runs from 0.5 to 1, and filling half of
    // it stops at 0.75.
    image.SetSprite(std::make_shared<Sprite>(atlas, glm::vec4(50, 0, 50, 100)));
    image.SetType(ImageType::Filled);
    image.SetFillMethod(FillMethod::Horizontal);
    image.SetFillAmount(0.5f);
    image.SetColor({1, 0, 0, 0.8f});
    canvasObject.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    const UIMesh m = Mesh();
    float maxU = 0.f, minU = 1.f;
    for (const UIVertex& v : m.vertices) {
        maxU = std::max(maxU, v.uv.x);
        minU = std::min(minU, v.uv.x);
        // The group sits on the canvas above the image: 0.8 of the colour times 0.5 of the group
        // is 0.4.
        EXPECT_FLOAT_EQ(v.color.a, 0.4f);
    }
    EXPECT_FLOAT_EQ(minU, 0.5f);
    EXPECT_FLOAT_EQ(maxU, 0.75f) << "half of the sprite's half of the atlas";
    EXPECT_EQ(image.mainTexture(), atlas.get());
}

TEST_F(ImageFixture, PreserveAspectCentresTheSpriteInsideTheRectangle) {
    image.SetSprite(std::make_shared<Sprite>(std::make_shared<Texture2D>(10, 10)));
    image.SetPreserveAspect(true);
    const UIMesh m = Mesh();
    // A square sprite in 200 x 100 is limited by the height, giving 100 x 100 with x from -50 to
    // 50.
    EXPECT_NEAR(m.Area(), 100.f * 100.f, 0.5f);
    for (const UIVertex& v : m.vertices) EXPECT_LE(std::abs(v.position.x), 50.f + 1e-4f);
}
