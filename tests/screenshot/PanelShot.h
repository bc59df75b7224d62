#pragma once
#include <gtest/gtest.h>

#include <glm/mat3x3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UILayout.h"
#include "scenes/UiBuilder.h"
#include "screenshot/Pixels.h"
#include "screenshot/TestWindow.h"
#include "support/World.h"

namespace shots {

struct Size {
    int width, height;
};

// Screens laid out from their files, drawn on a phone-sized window over a sky-coloured picture, and
// the means to say where their parts came out: a box per node in image pixels, and whether the boxes
// stay on the screen and apart.
class PanelShot : public ::testing::TestWithParam<Size> {
protected:
    static constexpr glm::vec4 kSky{0.56f, 0.76f, 0.95f, 1.f};

    // The window at the case's size, the renderer, a camera and a screen canvas to build under.
    void OpenScreen() {
        w = GetParam().width;
        h = GetParam().height;
        ASSERT_TRUE(ResizeWindow(w, h));
        ASSERT_TRUE(StartRenderer(renderer, world.engine));
        engine::GameObject::Create("camera").AddComponent<engine::Camera>().backgroundColor = kSky;
        canvas = &UiBuilder::ScreenCanvas("panels", 10);
    }
    void TearDown() override { StopRenderer(renderer, world.engine); }

    Image Frame(int frames, const char* name) {
        world.Step(frames);
        return Grab(renderer,
                    name ? std::string(name) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png"
                         : std::string());
    }
    // A node's rectangle in image pixels: x0, y0 from the top-left corner, x1, y1 past the end.
    glm::ivec4 Box(const engine::Component& node) {
        const auto* rt = node.GetComponent<engine::RectTransform>();
        const glm::mat3 m =
            engine::RectTransformUtility::ElementToScreen(*rt, *canvas->GetComponent<engine::Canvas>());
        const glm::vec2 lo(m * glm::vec3(rt->rect().min(), 1.f)), hi(m * glm::vec3(rt->rect().max(), 1.f));
        return {static_cast<int>(lo.x), h - static_cast<int>(hi.y), static_cast<int>(hi.x),
                h - static_cast<int>(lo.y)};
    }
    glm::ivec4 Box(const engine::GameObject& node) {
        return Box(*node.GetComponent<engine::RectTransform>());
    }
    bool Inside(const glm::ivec4& b) const {
        return b.x >= 0 && b.y >= 0 && b.z <= w && b.w <= h && b.z > b.x && b.w > b.y;
    }
    static bool Overlap(const glm::ivec4& a, const glm::ivec4& b) {
        return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
    }
    // Every box on the screen and clear of every other.
    void ExpectLaidOut(const std::vector<std::pair<const char*, glm::ivec4>>& boxes) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const auto& [name, b] = boxes[i];
            EXPECT_TRUE(Inside(b)) << name << " " << b.x << "," << b.y << " " << b.z << "," << b.w;
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(b, boxes[j].second)) << name << " overlaps " << boxes[j].first;
        }
    }
    // Rows of the box holding some of the colour: how tall what is drawn there stands.
    template <class P>
    static int Rows(const Image& img, const glm::ivec4& b, P pred) {
        int rows = 0;
        for (int y = b.y; y < b.w; ++y) rows += img.Fraction(b.x, y, b.z, y + 1, pred) > 0.01f ? 1 : 0;
        return rows;
    }
    engine::GameObject& Node(engine::GameObject& root, const char* name) {
        engine::GameObject* node = root.GetComponent<engine::UILayout>()->Find(name);
        if (node) return *node;
        ADD_FAILURE() << "no node " << name;
        return root;
    }

    int w = 0, h = 0;
    test::World world;
    engine::GlRenderer renderer;
    engine::GameObject* canvas = nullptr;
};

// Names a case by its size: Phones/…/540x1170.
inline std::string SizeName(const ::testing::TestParamInfo<Size>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

}  // namespace shots
