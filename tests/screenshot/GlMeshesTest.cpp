/*
 * Runs the mesh cache and the renderer against the real GL context of the shared test window.
 * GlMeshesTest calls Get and Collect directly and compares the returned pointers and the number of
 * copies. GlBatching places objects in a World, steps it one frame and checks the renderer's
 * counters and the pixels read back. The two are linked: alike meshes resolve to one GPU copy,
 * which is what lets objects built separately go into one draw call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/trigonometric.hpp>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/gl/GlMeshes.h"
#include "platform/render/gl/GlRenderer.h"
#include "screenshot/Pixels.h"
#include "screenshot/TestWindow.h"
#include "support/World.h"

using namespace engine;

namespace {

class GlMeshesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shots::Window()) << "the screenshot tests need a display (they run under xvfb-run)";
        glGenBuffers(1, &instances);
        meshes = std::make_unique<GlMeshes>(instances);
    }
    void TearDown() override {
        // The cache was built on the instance buffer, so it goes before the buffer is deleted.
        meshes.reset();
        glDeleteBuffers(1, &instances);
    }
    GLuint instances = 0;
    std::unique_ptr<GlMeshes> meshes;
};

// The second argument of Get is the frame in which the mesh is used; Collect later judges a copy's
// age by it.
TEST_F(GlMeshesTest, AlikeMeshesShareOneCopyAndOthersGetTheirOwn) {
    auto a = Mesh::Box({1, 2, 3}), b = Mesh::Box({1, 2, 3}), other = Mesh::Box({1, 2, 4});
    const GlMeshes::Gpu* ga = meshes->Get(*a, 1);
    ASSERT_NE(ga, nullptr);
    EXPECT_EQ(meshes->Get(*b, 1), ga);
    EXPECT_NE(meshes->Get(*other, 1), ga);
    EXPECT_EQ(meshes->copyCount(), 2u);

    // Once edited, a mesh no longer shares what it was like.
    b->positions[0].x += 0.5f;
    // The positions were edited in place, so the cache has to be told. The count then rises from 2
    // to 3, because a still holds the copy it shared with b.
    b->MarkChanged();
    const GlMeshes::Gpu* gb = meshes->Get(*b, 2);
    EXPECT_NE(gb, ga);
    EXPECT_EQ(meshes->Get(*a, 2), ga);
    EXPECT_EQ(meshes->copyCount(), 3u);
}

TEST_F(GlMeshesTest, ACopyGoesWhenNoMeshDrawnLatelyUsesIt) {
    auto a = Mesh::Sphere(1.f), b = Mesh::Sphere(1.f), c = Mesh::Cone(1.f, 2.f);
    meshes->Get(*a, 1);
    meshes->Get(*b, 1);
    meshes->Get(*c, 1);
    ASSERT_EQ(meshes->copyCount(), 2u);
    meshes->Get(*a, 100);
    // At frame 100 with a limit of 50, b and c, last used at frame 1, are too old. The sphere's
    // copy survives through a, used just now; by frame 200 that use is 100 frames old too.
    meshes->Collect(100, 50);
    EXPECT_EQ(meshes->copyCount(), 1u) << "the sphere is still drawn through a, the cone is not";
    meshes->Collect(200, 50);
    EXPECT_EQ(meshes->copyCount(), 0u);
}

TEST_F(GlMeshesTest, MeshesWithNothingToDrawOrBadIndicesGetNoCopy) {
    Mesh empty;
    EXPECT_EQ(meshes->Get(empty, 1), nullptr);
    auto bad = Mesh::Box({1, 1, 1});
    // An index equal to the vertex count is the first one out of range, so this tests the exact
    // boundary.
    bad->indices[4] = static_cast<std::uint32_t>(bad->positions.size());
    bad->MarkChanged();
    EXPECT_EQ(meshes->Get(*bad, 1), nullptr);
    EXPECT_EQ(meshes->copyCount(), 0u);
}

// The third argument is the size on screen in pixels; left out, it gives the full mesh. The switch
// lies between 9 and 8 pixels, and smaller sizes get coarser copies still.
TEST_F(GlMeshesTest, SmallOnScreenADetailedMeshDrawsCoarseAndASimpleOneStaysWhole) {
    auto sphere = Mesh::Sphere(1.f, 48, 32);
    const GlMeshes::Gpu* full = meshes->Get(*sphere, 1);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(meshes->Get(*sphere, 1, 500.f), full);
    EXPECT_EQ(meshes->Get(*sphere, 1, 9.f), full) << "cells of a coarse copy would show at this size";
    std::vector<GLsizei> counts;
    for (float pixels : {8.f, 4.f, 2.f}) {
        const GlMeshes::Gpu* g = meshes->Get(*sphere, 1, pixels);
        ASSERT_NE(g, nullptr);
        counts.push_back(g->indexCount);
    }
    EXPECT_LE(counts[0], full->indexCount * 3 / 4);
    EXPECT_LT(counts[1], counts[0]);
    EXPECT_LT(counts[2], counts[1]);
    EXPECT_GT(counts[2], 0);

    auto box = Mesh::Box({1, 1, 1});
    const GlMeshes::Gpu* whole = meshes->Get(*box, 1);
    // A box has too few triangles to be worth reducing, so even at 2 pixels the same copy comes
    // back.
    EXPECT_EQ(meshes->Get(*box, 1, 2.f), whole);
}

class GlBatching : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shots::Window()) << "the screenshot tests need a display (they run under xvfb-run)";
        Shader::ClearGlobals();
        std::string error;
        ASSERT_TRUE(renderer.Init(error)) << error;
        const glm::ivec2 size = shots::Window()->drawableSize();
        renderer.SetDrawableSize(size.x, size.y);
        world.engine.AddSystem(&renderer);
        GameObject::Create("camera").AddComponent<Camera>().backgroundColor = {0.f, 0.f, 0.f, 1.f};
    }
    void TearDown() override {
        // The engine was given a pointer to the renderer, which as the later member is destroyed
        // before the world, so it is taken out first.
        world.engine.RemoveSystem(&renderer);
        Shader::ClearGlobals();
    }
    shots::Image Frame() {
        world.Step(1);
        shots::Image img;
        // Read before the swap, since the back buffer's contents are undefined afterwards.
        renderer.ReadPixels(img.rgba, img.width, img.height);
        shots::Window()->Swap();
        return img;
    }
    void Place(std::shared_ptr<Mesh> mesh, glm::vec3 at) {
        GameObject& go = GameObject::Create("thing");
        go.transform().SetPosition(at);
        go.AddComponent<MeshFilter>().mesh = std::move(mesh);
        // All objects share one material, so the mesh alone decides what can be batched.
        go.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    }
    test::World world;
    GlRenderer renderer;
    std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Unlit);
        m->SetColor({1, 1, 0, 1});
        return m;
    }();
};

TEST_F(GlBatching, SeparatelyBuiltAlikeMeshesDrawInOneCall) {
    // Eight columns by five rows, and a newly built mesh for each place.
    for (int i = 0; i < 40; ++i)
        Place(Mesh::Cylinder(0.2f, 0.1f),
              {static_cast<float>(i % 8) - 4.f, static_cast<float>(i / 8) - 2.f, 12.f});
    Frame();
    EXPECT_EQ(renderer.lastFrame().renderers, 40);
    EXPECT_EQ(renderer.lastFrame().drawCalls, 1);
    Place(Mesh::Cylinder(0.3f, 0.1f), {0.f, 0.f, 12.f});
    Frame();
    EXPECT_EQ(renderer.lastFrame().drawCalls, 2);
}

TEST_F(GlBatching, AFarDetailedMeshDrawsCoarseAtTheSizeAndColourItHas) {
    // About 7 pixels across at this distance (60 degrees over 320 pixels): the 16-cell copy.
    const float distance = 80.f;
    auto sphere = Mesh::Sphere(1.f, 64, 48);
    Place(sphere, {0.f, 0.f, distance});
    const shots::Image img = Frame();
    EXPECT_LT(renderer.lastFrame().triangles, static_cast<int>(sphere->triangleCount()) / 2);
    auto yellow = [](glm::vec3 c) { return c.r > 0.9f && c.g > 0.9f && c.b < 0.1f; };
    const float pixels =
        img.Fraction(0, 0, img.width, img.height, yellow) * static_cast<float>(img.width * img.height);
    // The view is 2 * tan(30°) * 80 = 92.4 units high at this distance, so a sphere 2 units wide
    // covers 2 / 92.4 * 320 = 6.9 pixels. That makes a disc of about 38 pixels, with 12 either way
    // for the coarse outline.
    const float across =
        2.f / (2.f * std::tan(glm::radians(30.f)) * distance) * static_cast<float>(img.height);
    EXPECT_NEAR(pixels, 3.14159f * across * across / 4.f, across * across * 0.25f);
    // Its neighbourhood stays the background.
    EXPECT_EQ(img.Fraction(0, 0, img.width / 2 - 8, img.height, yellow), 0.f);
}

}  // namespace
