#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/FrameDrawing.h"
#include "platform/render/MeshRenderer.h"
#include "support/PhysicsFixture.h"
#include "visuals/BlobShadow.h"

using namespace engine;

namespace {

constexpr int kGround = 8;

// A body's feet and hips, with the shadow under the feet, over a road from z 0 to 10 whose top is
// at height 1 (on the ground layer) and a wall beside it that is not ground.
class BlobShadowTest : public test::PhysicsTest {
protected:
    BlobShadowTest() {
        // As the renderer says when it starts; the run without a window has its own case below.
        Engine::Current().State<FrameDrawing>().drawn = true;
        road = &AddBox("Road", {0.f, 0.5f, 5.f}, {4.f, 1.f, 10.f}, kGround).gameObject();
        AddBox("NotGround", {0.f, 0.5f, 15.f}, {4.f, 1.f, 10.f}, 0);
        feet.transform().SetPosition({0.f, 1.f, 2.f});
        hips.transform().SetParent(&feet.transform(), false);
        shadowObject.transform().SetParent(&feet.transform(), false);
        shadow.groundMask = Physics::LayerBit(kGround);
        shadow.disc.Reset(&disc);
        shadow.feet.Reset(&feet.transform());
        shadow.sizeFrom.Reset(&hips.transform());
    }

    GameObject* road = nullptr;
    GameObject& feet = GameObject::Create("Root");
    GameObject& hips = GameObject::Create("Hips");
    GameObject& shadowObject = GameObject::Create("Shadow");
    MeshRenderer& disc = shadowObject.AddComponent<MeshRenderer>();
    BlobShadow& shadow = shadowObject.AddComponent<BlobShadow>();
};

TEST_F(BlobShadowTest, LiesOnTheGroundBelowTheFeetAndGoesOutWhereNothingBelowIsGround) {
    struct Case {
        const char* what;
        glm::vec3 feet;
        bool shown;
    };
    const Case cases[] = {
        {"standing on the road", {0.f, 1.f, 2.f}, true},
        {"a stride dipping into it", {0.f, 0.9f, 3.f}, true},
        {"flying a metre above it", {0.5f, 2.f, 4.f}, true},
        {"flying too high for it", {0.f, 3.f, 4.f}, false},
        {"over a gap", {0.f, 1.f, -8.f}, false},
        {"over something that is not ground", {0.f, 1.f, 15.f}, false},
        {"back on the road", {1.f, 1.2f, 8.f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        feet.transform().SetPosition(c.feet);
        world.Step();
        EXPECT_EQ(disc.enabled(), c.shown);
        if (!c.shown) continue;
        const glm::vec3 at = shadowObject.transform().position();
        EXPECT_NEAR(at.y, 1.f + shadow.lift, 1e-4f);
        EXPECT_NEAR(at.x, c.feet.x, 1e-4f);
        EXPECT_NEAR(at.z, c.feet.z, 1e-4f);
    }
}

TEST_F(BlobShadowTest, GrowsWithTheHipsAndLooksAgainOnlyWhenTheBodyMovesOrGrows) {
    world.Step();
    EXPECT_FLOAT_EQ(shadowObject.transform().localScale().x, 1.f);
    hips.transform().SetLocalScale(glm::vec3(1.9f));
    world.Step();
    EXPECT_FLOAT_EQ(shadowObject.transform().localScale().z, 1.9f);

    // The road goes while the body stands: the shadow keeps its place until the body moves.
    Destroy(*road);
    world.Step(2);
    EXPECT_TRUE(disc.enabled());
    feet.transform().SetPosition({0.f, 1.f, 2.5f});
    world.Step();
    EXPECT_FALSE(disc.enabled());
}

// Nobody draws a run without a window: the shadow stays as it was made and looks for no ground,
// and once frames are drawn it lies where it belongs.
TEST_F(BlobShadowTest, WithoutAWindowLooksForNoGroundUntilFramesAreDrawn) {
    Engine::Current().State<FrameDrawing>().drawn = false;
    disc.SetEnabled(false);
    const glm::vec3 madeAt = shadowObject.transform().position();
    world.Step(3);
    EXPECT_FALSE(disc.enabled());
    EXPECT_EQ(shadowObject.transform().position(), madeAt);

    Engine::Current().State<FrameDrawing>().drawn = true;
    world.Step();
    EXPECT_TRUE(disc.enabled());
    EXPECT_NEAR(shadowObject.transform().position().y, 1.f + shadow.lift, 1e-4f);
}

}  // namespace
