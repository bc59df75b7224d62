#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screenshot/Pixels.h"
#include "screenshot/TestWindow.h"
#include "support/World.h"

using engine::Canvas;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;

namespace {

constexpr int kWidth = shots::kWindowWidth, kHeight = shots::kWindowHeight;

::testing::AssertionResult Near(glm::vec3 a, glm::vec3 b, float tol = 0.03f) {
    if (std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << a.r << ", " << a.g << ", " << a.b << "), want (" << b.r
                                         << ", " << b.g << ", " << b.b << ")";
}

// The interface alone over a black camera, in the test window.
class InterfaceShot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shots::StartRenderer(renderer, world.engine));
        GameObject::Create("camera").AddComponent<engine::Camera>().backgroundColor = {0, 0, 0, 1};
    }
    void TearDown() override { shots::StopRenderer(renderer, world.engine); }
    shots::Image Frame(int frames) {
        world.Step(frames);
        shots::Image img;
        renderer.ReadPixels(img.rgba, img.width, img.height);
        shots::Window()->Swap();
        return img;
    }
    // A node of the test's canvas, at `at` from its middle.
    GameObject& Child(const char* name, glm::vec2 at, glm::vec2 size) {
        if (!_canvas) {
            _canvas = &GameObject::Create("canvas");
            _canvas->AddComponent<Canvas>();
        }
        GameObject& go = GameObject::Create(name);
        go.transform().SetParent(&_canvas->transform());
        RectTransform& rect = go.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(at);
        rect.SetSizeDelta(size);
        return go;
    }
    glm::vec3 Centre(const shots::Image& img) const {
        return img.Mean(img.width / 2 - 4, img.height / 2 - 4, img.width / 2 + 4, img.height / 2 + 4);
    }

    test::World world;
    engine::GlRenderer renderer;

private:
    GameObject* _canvas = nullptr;
};

}  // namespace

// A backdrop over the whole screen draws apart from the labels and small shapes on it, and in the
// same colours: half of it over the background, the label's white and a small square's red on top,
// each in the order they stand, and a small plain shape beside a label joins the label's call.
TEST_F(InterfaceShot, AFullScreenBackdropDrawsInItsOwnCallUnderWhatStandsOnIt) {
    GameObject& backdrop = Child("backdrop", {0, 0}, {0, 0});
    backdrop.GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    backdrop.AddComponent<engine::Image>().SetColor({0, 0, 1, 0.5f});
    Text& label = Child("label", {0, 100}, {220, 120}).AddComponent<Text>();
    label.SetFontSize(100);
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetText("OK");
    Child("square", {0, -100}, {40, 40}).AddComponent<engine::Image>().SetColor({1, 0, 0, 1});

    const shots::Image img = Frame(2);
    EXPECT_TRUE(Near(img.At(10, 10), {0, 0, 0.5f})) << "half the backdrop over the black";
    EXPECT_TRUE(Near(Centre(img), {0, 0, 0.5f}));
    EXPECT_TRUE(Near(img.At(kWidth / 2, kHeight / 2 + 100), {1, 0, 0})) << "the square over the backdrop";
    const auto white = [](glm::vec3 c) { return c.r > 0.8f && c.g > 0.8f; };
    EXPECT_GT(img.Fraction(0, kHeight / 2 - 160, kWidth, kHeight / 2 - 40, white), 0.05f)
        << "the label over the backdrop";
    const int withBackdrop = renderer.lastFrame().drawCalls;
    backdrop.SetActive(false);
    const shots::Image bare = Frame(2);
    EXPECT_EQ(renderer.lastFrame().drawCalls, withBackdrop - 1) << "the label and the square in one call";
    EXPECT_TRUE(Near(bare.At(10, 10), {0, 0, 0}));
    EXPECT_TRUE(Near(bare.At(kWidth / 2, kHeight / 2 + 100), {1, 0, 0}));
}

// An opaque backdrop over the whole screen hides the scene, which is then not drawn at all, and
// what stands under the backdrop in the interface neither; one that lets the scene through, or
// leaves a strip of it, does not.
TEST_F(InterfaceShot, AnOpaqueFullScreenBackdropLeavesTheSceneUndrawn) {
    Child("under", {0, -100}, {40, 40}).AddComponent<engine::Image>().SetColor({1, 0, 0, 1});
    GameObject& backdrop = Child("backdrop", {0, 0}, {0, 0});
    backdrop.GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    engine::Image& shade = backdrop.AddComponent<engine::Image>();
    Child("over", {0, 100}, {40, 40}).AddComponent<engine::Image>().SetColor({0, 1, 0, 1});

    struct Case {
        const char* what;
        glm::vec4 color;
        glm::vec2 size;  // added to the screen's
        bool sceneDrawn;
    };
    const Case cases[] = {
        {"opaque over the whole screen", {0, 0, 1, 1}, {0, 0}, false},
        {"opaque and larger than the screen", {0, 0, 1, 1}, {40, 40}, false},
        {"see-through", {0, 0, 1, 0.94f}, {0, 0}, true},
        {"a strip of the scene left", {0, 0, 1, 1}, {0, -20}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shade.SetColor(c.color);
        backdrop.GetComponent<RectTransform>()->SetSizeDelta(c.size);
        const shots::Image img = Frame(2);
        EXPECT_EQ(renderer.lastFrame().cameras, c.sceneDrawn ? 1 : 0);
        // Rows run down the picture: the interface's +100 is 100 rows above the middle.
        EXPECT_TRUE(Near(img.At(kWidth / 2, kHeight / 2 - 100), {0, 1, 0})) << "what stands on the backdrop";
        EXPECT_EQ(img.At(kWidth / 2, kHeight / 2 + 100).r > 0.03f, c.color.a < 1.f)
            << "what stands under it shows only through a see-through one";
        if (!c.sceneDrawn) EXPECT_TRUE(Near(img.At(10, kHeight / 2), {0, 0, 1}));
    }
}
