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
    glm::vec3 Centre(const shots::Image& img) const {
        return img.Mean(img.width / 2 - 4, img.height / 2 - 4, img.width / 2 + 4, img.height / 2 + 4);
    }

    test::World world;
    engine::GlRenderer renderer;
};

}  // namespace

// A backdrop over the whole screen draws apart from the labels and small shapes on it, and in the
// same colours: half of it over the background, the label's white and a small square's red on top,
// each in the order they stand, and a small plain shape beside a label joins the label's call.
TEST_F(InterfaceShot, AFullScreenBackdropDrawsInItsOwnCallUnderWhatStandsOnIt) {
    GameObject& canvas = GameObject::Create("canvas");
    canvas.AddComponent<Canvas>();
    auto child = [&](const char* name, glm::vec2 at, glm::vec2 size) -> GameObject& {
        GameObject& go = GameObject::Create(name);
        go.transform().SetParent(&canvas.transform());
        RectTransform& rect = go.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(at);
        rect.SetSizeDelta(size);
        return go;
    };
    GameObject& backdrop = child("backdrop", {0, 0}, {0, 0});
    backdrop.GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    backdrop.AddComponent<engine::Image>().SetColor({0, 0, 1, 0.5f});
    Text& label = child("label", {0, 100}, {220, 120}).AddComponent<Text>();
    label.SetFontSize(100);
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetText("OK");
    child("square", {0, -100}, {40, 40}).AddComponent<engine::Image>().SetColor({1, 0, 0, 1});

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
