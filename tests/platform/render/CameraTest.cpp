/*
 * Checks how a camera maps between world and screen space, and which camera counts as the main
 * one. The fixture places one tilted, off-centre camera in a fresh world, so a forgotten
 * translation or rotation shows up in the results. Expected pixels come from the screen size, or
 * from the target texture once one is set. The choice of main camera is tested outside the
 * fixture, whose own camera would already be a candidate.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "support/World.h"

using namespace engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct CameraFixture : ::testing::Test {
    test::World world;
    Camera* cam = nullptr;
    CameraFixture() {
        GameObject& go = GameObject::Create("cam");
        cam = &go.AddComponent<Camera>();
        go.transform().SetPosition({1, 5, -10});
        go.transform().SetEulerAngles({20, 15, 0});  // pitched down, turned right
    }
};

}  // namespace

TEST_F(CameraFixture, ScreenPointsGrowRightAndUpWithDepthAsDistance) {
    // A point 7 units along the view axis must land in the middle with z = 7: z is distance in
    // world units, not a depth of 0 to 1.
    const glm::vec3 ahead = cam->transform().position() + cam->transform().forward() * 7.f;
    ExpectNear(cam->WorldToScreenPoint(ahead), {Screen::width() * 0.5f, Screen::height() * 0.5f, 7.f}, 1e-3f,
               "centre");

    // The offsets use the camera's own axes; world axes would mix both screen directions because
    // the camera is rotated.
    const glm::vec3 right = ahead + cam->transform().right();
    const glm::vec3 up = ahead + cam->transform().up();
    EXPECT_GT(cam->WorldToScreenPoint(right).x, Screen::width() * 0.5f);
    EXPECT_GT(cam->WorldToScreenPoint(up).y, Screen::height() * 0.5f) << "origin is the lower-left corner";
}

TEST_F(CameraFixture, WorldToScreenAndBackIsTheSamePointAndTheRayPassesThroughIt) {
    struct Case {
        bool ortho;
        glm::vec3 world;
    };
    const Case cases[] = {
        {false, {0, 0, 0}}, {false, {3, -2, 14}}, {false, {-6, 8, 30}}, {true, {0, 0, 0}}, {true, {2, 1, 3}},
    };
    for (const Case& c : cases) {
        // The same camera is switched between projections, so a projection kept from the previous
        // case would fail here.
        cam->orthographic = c.ortho;
        const glm::vec3 screen = cam->WorldToScreenPoint(c.world);
        ExpectNear(cam->ScreenToWorldPoint(screen), c.world, 1e-3f, c.ortho ? "ortho" : "perspective");

        const Ray ray = cam->ScreenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
        // The direction has length 1, so the dot product is the distance along the ray to the spot
        // nearest the point. Comparing that spot with the point measures how far the ray misses
        // it, and a positive distance puts the point in front of the origin.
        const glm::vec3 toPoint = c.world - ray.origin;
        const float along = glm::dot(toPoint, ray.direction);
        EXPECT_GT(along, 0.f);
        ExpectNear(ray.GetPoint(along), c.world, 1e-3f, "ray");
    }
}

TEST_F(CameraFixture, ATargetTextureSetsThePixelSizeAndAspect) {
    cam->targetTexture = std::make_shared<RenderTexture>(256, 128);
    EXPECT_EQ(cam->pixelWidth(), 256);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
    const glm::vec3 ahead = cam->transform().position() + cam->transform().forward() * 3.f;
    ExpectNear(cam->WorldToScreenPoint(ahead), {128, 64, 3}, 1e-3f, "texture centre");
}

TEST(CameraMain, TheTaggedCameraWinsElseTheFirstScreenCamera) {
    test::World world;
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& capture = GameObject::Create("capture");
    capture.AddComponent<Camera>().targetTexture = std::make_shared<RenderTexture>(64, 64);
    EXPECT_EQ(Camera::main(), nullptr) << "a camera that renders into a texture is not the main one";
    GameObject& first = GameObject::Create("first");
    Camera& plain = first.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &plain);
    GameObject& tagged = GameObject::Create("main");
    tagged.SetTag("MainCamera");
    Camera& main = tagged.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &plain);
}
