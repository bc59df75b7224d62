/*
 * Checks how the camera rig follows its target, turns, blows wind and places its eye, one frame at
 * a time. A test builds a runner level first, then a rig with the camera on a child, lets a frame
 * run where start-up matters, aims the rig and compares its transform after further steps.
 * SetTarget snaps to the target, whereas SetPointTarget glides to it. In each frame a leash box
 * around the target limits how far the rig may lag before smoothing takes over. Adrenaline and the
 * frame step reach the controller through the event hub.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/CameraController.h"
#include "character/PlayerControllerFixture.h"
#include "common/GameEventManager.h"
#include "platform/core/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"
#include "platform/render/ParticleSystem.h"
#include "support/AdsTestSdk.h"

using controltest::RunnerLevel;

namespace {

constexpr float kFrame = test::World::kFrame;

// Compares axis by axis, so a failure tells which coordinate is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// The camera rig of a level: the controller on the rig, the camera itself on a child.
CameraController& MakeRig(const glm::vec3& at, glm::vec2 box = {-1.f, 1.f},
                          glm::vec3 offset = {0.f, 4.f, -6.f}) {
    // The scope stays open until the function returns, so the fields and the child are set up
    // within it.
    engine::BuildScope scope;
    engine::GameObject& rig = engine::GameObject::Create("camera rig");
    rig.transform().SetPosition(at);
    auto& camera = rig.AddComponent<CameraController>();
    engine::GameObject& eye = engine::GameObject::Create("camera");
    eye.transform().SetParent(&rig.transform(), false);
    // Starting place of the eye inside the rig. The test of the camera offset adds to these
    // numbers.
    eye.transform().SetLocalPosition({0.f, 3.f, -5.f});
    camera.secondaryTransform = &eye.transform();
    camera.cameraOffset = offset;
    camera.xMinMaxOffset = box;
    camera.yMinMaxOffset = box;
    // The leash is twice as long in depth: the default box of ±1 gives ±2 on z.
    camera.zMinMaxOffset = box * 2.f;
    return camera;
}

engine::Transform& MakePoint(const char* name, const glm::vec3& at, const glm::vec3& euler = {}) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.transform().SetPositionAndRotation(at, engine::Rotation::Euler(euler));
    return go.transform();
}

// Heading in degrees. Differences between headings go through DeltaAngle, so that 359 and 1 count
// as two apart.
float Yaw(const glm::quat& q) { return engine::Rotation::ToEuler(q).y; }

// The snap applies at any distance, even inside the leash, where following alone would have
// smoothed the camera there.
TEST(CameraController, StandsExactlyOnTheTargetRightAfterSetTarget) {
    struct Case {
        const char* name;
        glm::vec3 camera, target;
        int framesBefore;  // 0: before the first frame, when no frame time has passed yet
    };
    const Case cases[] = {
        {"far away, before the first frame", {50.f, 20.f, -30.f}, {1.f, 2.f, 3.f}, 0},
        {"far away, during play", {50.f, 20.f, -30.f}, {-4.f, 0.5f, 80.f}, 3},
        {"inside the leash", {0.2f, 0.f, 0.f}, {0.f, 0.f, 0.f}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunnerLevel level;
        CameraController& camera = MakeRig(c.camera);
        engine::Transform& target = MakePoint("target", c.target);
        level.world.Step(c.framesBefore);
        camera.SetTarget(&target);
        // Exact equality, because the position is taken over from the target and not computed
        // towards it.
        EXPECT_EQ(camera.transform().position(), c.target);
        level.world.Step();
        ExpectNear(camera.transform().position(), c.target);  // no velocity left over from the snap
    }
}

TEST(CameraController, ATargetOutsideTheLeashPullsTheCameraToTheBoxEdgeThenItSmoothsOn) {
    struct Case {
        const char* name;
        glm::vec3 jump;
        // Worked for the second case: the camera stays at the origin while the target drops to y
        // -6 and z -9. It is then 6 above and 9 ahead, and the box cuts that to 1 and 2.
        glm::vec3 edge;  // where the leash puts the camera before smoothing, relative to the target
    };
    // Box: x and y within ±1 of the target, z within ±2.
    const Case cases[] = {
        {"far to the right", {10.f, 0.f, 0.f}, {-1.f, 0.f, 0.f}},
        {"far back and down", {0.f, -6.f, -9.f}, {0.f, 1.f, 2.f}},
        {"ahead on every axis", {3.f, 3.f, 30.f}, {-1.f, -1.f, -2.f}},
        {"inside the box: no jump, only smoothing", {0.5f, 0.f, -1.5f}, {-0.5f, 0.f, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunnerLevel level;
        CameraController& camera = MakeRig({0.f, 0.f, 0.f});
        engine::Transform& target = MakePoint("target", {0.f, 0.f, 0.f});
        level.world.Step();
        // Rig and target are both at the origin, so this leaves the camera at rest there and the
        // jump below starts from a known state.
        camera.SetTarget(&target);
        target.SetPosition(c.jump);

        level.world.Step();
        glm::vec3 velocity(0.f);
        // Repeats the controller's step by hand: start at the leash edge with zero velocity and
        // smooth for one frame. The smoothing time is counted in frames, hence the product with
        // the frame length.
        const glm::vec3 expected =
            engine::Mathf::SmoothDamp(c.jump + c.edge, c.jump, velocity, camera.smoothTime * kFrame, kFrame);
        const glm::vec3 first = camera.transform().position();
        ExpectNear(first, expected);
        // Smoothed from the edge: past it, yet not on the target.
        EXPECT_LT(glm::length(first - c.jump), glm::length(c.edge));
        EXPECT_GT(glm::length(first - c.jump), 1e-4f);

        level.world.Step();
        const glm::vec3 second = camera.transform().position();
        EXPECT_LT(glm::length(second - c.jump), glm::length(first - c.jump));
        // After the two checked frames, 30 more bring the camera to within the tolerance of the
        // target.
        level.world.Step(30);
        ExpectNear(camera.transform().position(), c.jump);
    }
}

TEST(CameraController, OnTheRunItFacesAlongThePathThirteenAheadOfTheHeroLevelWithTheGround) {
    // Straight for 10, then a climbing bend to the right.
    RunnerLevel level({{0, 0, 0}, {0, 0, 10}, {20, 6, 30}, {60, 6, 30}});
    const float ahead = Yaw(PathManager::GetRotationOnPath(13.f));
    // These two checks are about the path itself: unless it turns and climbs enough at 13, the
    // camera could pass the test without looking ahead or levelling out.
    ASSERT_GT(std::fabs(engine::Mathf::DeltaAngle(Yaw(PathManager::GetRotationOnPath(0.f)), ahead)), 20.f);
    ASSERT_GT(std::fabs(engine::Mathf::DeltaAngle(
                  0.f, engine::Rotation::ToEuler(PathManager::GetRotationOnPath(13.f)).x)),
              3.f);

    CameraController& camera = MakeRig({0.f, 0.f, 0.f});
    level.world.Step();
    camera.SetTarget(level.hero->Root());
    level.world.Step();
    // The turn is gradual: two frame times' share of the way per frame.
    const float firstTurn = engine::Mathf::DeltaAngle(0.f, Yaw(camera.transform().rotation()));
    EXPECT_GT(std::fabs(firstTurn), 0.f);
    // Upper bound for a single frame: a camera that jumped to the new heading would exceed a tenth
    // of the turn.
    EXPECT_LT(std::fabs(firstTurn), std::fabs(ahead) * 0.1f);

    // The turn slows down as it nears its goal, so it is given many frames before the result is
    // compared.
    level.world.Step(600);
    const glm::vec3 euler = engine::Rotation::ToEuler(camera.transform().rotation());
    EXPECT_NEAR(engine::Mathf::DeltaAngle(euler.y, ahead), 0.f, 0.1f);
    // The path climbs at this point, yet pitch and roll must be zero: the heading is the only part
    // taken from it.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(euler.x, 0.f), 0.f, 1e-3f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(euler.z, 0.f), 0.f, 1e-3f);
}

TEST(CameraController, AtTheFightItFollowsTheCameraPointAndTakesItsRotation) {
    RunnerLevel level;
    // A wider box than the default, ±2 and thus ±4 in depth.
    CameraController& camera = MakeRig({0.f, 0.f, 0.f}, {-2.f, 2.f});
    level.world.Step();
    camera.SetTarget(level.hero->Root());
    level.world.Step(5);

    engine::Transform& point = MakePoint("fight view", {1.f, 3.f, 3.f}, {25.f, 200.f, 0.f});
    const glm::vec3 before = camera.transform().position();
    camera.SetPointTarget(&point);
    EXPECT_EQ(camera.transform().position(), before);  // no snap
    EXPECT_TRUE(camera.UsesTargetRotation());
    level.world.Step();
    // The first frame must move the camera without bringing it all the way, which rules out both a
    // stuck camera and a delayed snap.
    EXPECT_GT(glm::length(camera.transform().position() - before), 0.f);
    EXPECT_GT(glm::length(camera.transform().position() - point.position()), 1e-3f);

    level.world.Step(600);
    ExpectNear(camera.transform().position(), point.position());
    // Measures the whole rotation, so the point's pitch of 25 degrees has to be taken over as
    // well, unlike on the run.
    EXPECT_LT(engine::Rotation::Angle(camera.transform().rotation(), point.rotation()), 0.1f);
}

TEST(CameraController, WindBlowsAboveNinetyPercentAdrenaline) {
    RunnerLevel level;
    CameraController& camera = MakeRig({0.f, 0.f, 0.f});
    std::vector<engine::ParticleSystem*> winds;
    for (const char* name : {"wind left", "wind right"}) {
        engine::BuildScope scope;
        auto& wind = engine::GameObject::Create(name).AddComponent<engine::ParticleSystem>();
        // Keeps the particles from starting by themselves, so that emission can be put down to the
        // controller.
        wind.playOnAwake = false;
        camera.windParticles.emplace_back(&wind);
        winds.push_back(&wind);
    }
    level.world.Step();
    camera.SetTarget(level.hero->Root());

    struct Case {
        float adrenalin;
        bool wind;
    };
    // One camera goes through the list in order, so it covers turning on, staying on and turning
    // off again. The limit is strict: 0.9 is calm and 0.91 is windy.
    const Case cases[] = {{0.9f, false}, {0.95f, true}, {0.97f, true}, {0.5f, false},
                          {0.91f, true}, {0.9f, false}, {1.f, true},   {0.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adrenalin);
        GameEventManager::Instance().OnPlayerAdrenalinUpdated(c.adrenalin);
        // The level is announced first and its effect is read after a frame has run.
        level.world.Step();
        EXPECT_EQ(camera.IsWindEnabled(), c.wind);
        for (const engine::ParticleSystem* wind : winds) EXPECT_EQ(wind->isEmitting(), c.wind);
    }
}

TEST(CameraController, TheCameraOffsetIsAppliedOnlyWithoutTheElementsHud) {
    struct Case {
        int isUseElementsHud;
        glm::vec3 local;
    };
    // The first row is the eye's own (0, 3, -5) plus the offset (0.5, 4, -6), which makes (0.5, 7,
    // -11). The second is the eye's place unchanged.
    const Case cases[] = {{0, {0.5f, 7.f, -11.f}}, {1, {0.f, 3.f, -5.f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isUseElementsHud);
        RunnerLevel level;
        adstest::TempDir dir;
        engine::SdkOptions options = adstest::Options();
        // The setting comes from this file, so it is written before the SDK starts, and the SDK
        // starts before the rig exists.
        options.remoteConfigFile =
            dir.Write("remote.json", "{\"isUseElementsHud\": " + std::to_string(c.isUseElementsHud) + "}");
        adstest::StartSdk(options);

        CameraController& camera = MakeRig({0.f, 0.f, 0.f}, {-1.f, 1.f}, {0.5f, 4.f, -6.f});
        // Three frames instead of one: an offset added anew each frame would have drifted past the
        // expected place.
        level.world.Step(3);
        ExpectNear(camera.secondaryTransform->localPosition(), c.local);
    }
}

TEST(CameraController, StepsOncePerFrameHoweverOftenItIsAimedAndLeavesTheHubWhenDestroyed) {
    RunnerLevel level;
    level.world.Step();
    GameEventManager& hub = GameEventManager::Instance();
    // Baseline taken once the level has run a frame, as its own objects may listen to the hub too.
    // The checks below look at the difference.
    const std::size_t frameHandlers = hub.AfterUpdated.Count();
    const std::size_t adrenalinHandlers = hub.PlayerAdrenalinUpdated.Count();

    CameraController& camera = MakeRig({0.f, 0.f, 0.f});
    engine::Transform& target = MakePoint("target", {0.f, 0.f, 0.f});
    camera.SetTarget(&target);
    camera.SetTarget(level.hero->Root());
    // Aimed twice, yet one handler was added. A second one would step the camera twice in a frame.
    EXPECT_EQ(hub.AfterUpdated.Count(), frameHandlers + 1);
    EXPECT_EQ(hub.PlayerAdrenalinUpdated.Count(), adrenalinHandlers + 1);
    EXPECT_EQ(camera.Target(), level.hero->Root());

    engine::Destroy(camera.gameObject());
    // The handlers are counted after a further frame, which gives the destruction time to take
    // effect.
    level.world.Step();
    EXPECT_EQ(hub.AfterUpdated.Count(), frameHandlers);
    EXPECT_EQ(hub.PlayerAdrenalinUpdated.Count(), adrenalinHandlers);
}

}  // namespace
