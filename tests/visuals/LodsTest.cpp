#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "support/World.h"
#include "visuals/CopyPose.h"
#include "visuals/Lods.h"
#include "visuals/LodsController.h"

using namespace engine;

namespace {

constexpr float kUnwritten = std::numeric_limits<float>::quiet_NaN();

// A group at the origin whose own Lods has one base and one drawn object per level, all drawn
// objects sharing one material as scenery does, and a main camera out along +z.
struct LodGroup {
    test::World world;
    std::shared_ptr<Material> shared = std::make_shared<Material>();
    std::shared_ptr<Mesh> mesh = Mesh::Box({1.f, 1.f, 1.f});
    GameObject& camera = GameObject::Create("Main Camera");
    GameObject& group = GameObject::Create("Group");
    std::vector<GameObject*> baseObjects, meshObjects;

    LodGroup() {
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>();
    }

    Lods& AddLods(GameObject& on, std::size_t levels) {
        auto& lods = on.AddComponent<Lods>();
        for (std::size_t i = 0; i < levels; ++i) {
            GameObject& base = Child(on, "Base" + std::to_string(i));
            GameObject& drawn = Child(on, "Mesh" + std::to_string(i));
            drawn.AddComponent<MeshFilter>().mesh = mesh;
            drawn.AddComponent<MeshRenderer>().SetSharedMaterial(shared);
            baseObjects.push_back(&base);
            meshObjects.push_back(&drawn);
            lods.lods.push_back({{Ref<GameObject>(base)}, {Ref<GameObject>(drawn)}, false, false});
        }
        return lods;
    }
    GameObject& Child(GameObject& parent, const std::string& name) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetParent(&parent.transform(), false);
        return go;
    }
    // Levels at 0 and 20, the far one fading in over 5: the example the LOD edge cases use.
    LodsController& TwoLevels(bool initiateOnAwake = true) {
        auto& controller = AddController(group, {{0.f, 0.f}, {20.f, 5.f}}, initiateOnAwake);
        return controller;
    }
    LodsController& AddController(GameObject& on, std::vector<LodsController::LodData> levels,
                                  bool initiateOnAwake) {
        BuildScope scope;  // the controller wakes once its Lods stand, as in a prefab
        auto& controller = on.AddComponent<LodsController>();
        controller.lods = std::move(levels);
        controller.initiateOnAwake = initiateOnAwake;
        return controller;
    }
    void CameraAt(float distance) {
        camera.transform().SetPosition({0.f, 0.f, distance});
        world.Step();
    }
    // The fade a level's drawn object was given, NaN when none was written.
    float Fade(std::size_t level) const {
        const auto material = meshObjects[level]->GetComponent<MeshRenderer>()->sharedMaterial();
        return material->HasFloat(Lods::LodFade) ? material->GetFloat(Lods::LodFade) : kUnwritten;
    }
    bool Shown(std::size_t level) const {
        return baseObjects[level]->activeSelf() && meshObjects[level]->activeSelf();
    }
    bool Hidden(std::size_t level) const {
        return !baseObjects[level]->activeSelf() && !meshObjects[level]->activeSelf();
    }
};

void ExpectFade(float actual, float expected, const std::string& what) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what << " was given " << actual;
    else
        EXPECT_NEAR(actual, expected, 1e-5f) << what;
}

struct LodCase {
    const char* name;
    std::vector<float> cameraDistances;  // visited in order; the last is checked
    bool shown0, shown1;
    float fade0, fade1;  // "_LodFade" of each level's material
};

// ctest lists a case by its printed value; the name says it.
void PrintTo(const LodCase& c, std::ostream* os) { *os << c.name; }

class LodSwitch : public ::testing::TestWithParam<LodCase> {};

TEST_P(LodSwitch, LevelsAndFadesFollowTheCameraDistance) {
    const LodCase& c = GetParam();
    LodGroup g;
    g.AddLods(g.group, 2);
    LodsController& controller = g.TwoLevels();
    ASSERT_TRUE(controller.IsInitiated());
    for (float d : c.cameraDistances) g.CameraAt(d);

    EXPECT_EQ(g.Shown(0), c.shown0);
    EXPECT_EQ(g.Hidden(0), !c.shown0);
    EXPECT_EQ(g.Shown(1), c.shown1);
    EXPECT_EQ(g.Hidden(1), !c.shown1);
    ExpectFade(g.Fade(0), c.fade0, "level 0");
    ExpectFade(g.Fade(1), c.fade1, "level 1");
    // Each renderer fades its own copy; the material the scenery shares is never touched.
    EXPECT_FALSE(g.shared->HasFloat(Lods::LodFade));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LodSwitch,
    ::testing::Values(
        // Handing over, before the next level's fade zone: the fade value is (10 - 15) / 5 = -1.
        LodCase{"NearLevelOnlyAndOverFaded", {10.f}, true, false, 2.f, kUnwritten},
        // Inside the fade zone both show, faded by the same value 0.4.
        LodCase{"BothLevelsCrossFade", {17.f}, true, true, 0.6f, 0.6f},
        LodCase{"FarLevelOnlyUnfaded", {25.f}, false, true, kUnwritten, 1.f},
        // Leaving the fade zone must not leave the far level half dithered away.
        LodCase{"FarLevelShownWholeAfterTheFade", {17.f, 25.f}, false, true, 0.6f, 1.f},
        LodCase{"BackToTheNearLevel", {25.f, 17.f, 10.f}, true, false, 2.f, 0.6f},
        // Exactly at a level's distance the nearer level still holds.
        LodCase{"AtTheBoundary", {20.f}, true, true, 0.f, 0.f},
        // Small steps, each too short to cross a boundary from where it began, add up to crossings.
        LodCase{"CreepingInFromFarOff", {40.f, 30.f, 26.f, 24.f, 22.f, 21.f, 19.f}, true, true, 0.2f, 0.2f},
        LodCase{"CreepingOutToFarOff", {17.f, 19.f, 19.9f, 20.1f, 25.f, 40.f}, false, true, 0.02f, 1.f}),
    [](const ::testing::TestParamInfo<LodCase>& info) { return std::string(info.param.name); });

TEST(LodsController, ASingleLevelNeverInitiatesAndChangesNothing) {
    LodGroup g;
    Lods& lods = g.AddLods(g.group, 1);
    g.meshObjects[0]->SetActive(false);
    LodsController& controller = g.AddController(g.group, {{0.f, 5.f}}, true);
    controller.Initiate();
    for (float d : {0.f, 3.f, 50.f}) g.CameraAt(d);

    EXPECT_FALSE(controller.IsInitiated());
    EXPECT_FALSE(lods.IsInitiated());
    EXPECT_TRUE(g.baseObjects[0]->activeSelf());
    EXPECT_FALSE(g.meshObjects[0]->activeSelf());
    EXPECT_FALSE(g.meshObjects[0]->GetComponent<MeshRenderer>()->sharedMaterial()->HasFloat(Lods::LodFade));
}

TEST(LodsController, ALaterInitiateTakesInLodsAddedSince) {
    LodGroup g;
    LodsController& controller = g.TwoLevels();
    EXPECT_FALSE(controller.IsInitiated()) << "no Lods under it yet";

    GameObject& first = g.Child(g.group, "First");
    g.AddLods(first, 2);
    controller.Initiate();
    ASSERT_TRUE(controller.IsInitiated());
    g.CameraAt(25.f);
    EXPECT_TRUE(g.Hidden(0));
    EXPECT_TRUE(g.Shown(1));

    GameObject& second = g.Child(g.group, "Second");
    Lods& added = g.AddLods(second, 2);
    g.CameraAt(10.f);
    EXPECT_FALSE(added.IsInitiated());
    EXPECT_TRUE(g.Shown(2) && g.Shown(3)) << "not driven before it is taken in";

    controller.Initiate();
    g.CameraAt(10.f);
    EXPECT_TRUE(added.IsInitiated());
    EXPECT_TRUE(g.Shown(2));
    EXPECT_TRUE(g.Hidden(3));
    EXPECT_NEAR(g.Fade(2), 2.f, 1e-5f);
    EXPECT_TRUE(g.Shown(0) && g.Hidden(1)) << "the first one is still driven";
}

// A LOD'd character: its animator, pose copier and the copier's rig, switched by the levels.
struct Rigged {
    LodGroup g;
    Lods& lods;
    Animator& animator = g.group.AddComponent<Animator>();
    CopyPose& pose = g.group.AddComponent<CopyPose>();
    GameObject& armature = g.Child(g.group, "Armature");

    Rigged(std::vector<LodsController::LodData> levels) : lods(g.AddLods(g.group, levels.size())) {
        lods.animator.Reset(&animator);
        lods.copyPose.Reset(&pose);
        lods.copyPoseArmature.Reset(&armature);
        lods.lods[0].enableAnimator = lods.lods[0].enableCopyPose = true;
        g.AddController(g.group, std::move(levels), true);
    }
    void ExpectRunning(float distance, bool on) {
        g.CameraAt(distance);
        EXPECT_EQ(animator.enabled(), on) << "at " << distance;
        EXPECT_EQ(pose.enabled(), on) << "at " << distance;
        EXPECT_EQ(armature.activeSelf(), on) << "at " << distance;
    }
};

TEST(Lods, TheRigRunsWhileTheNearLevelShows) {
    Rigged r({{0.f, 0.f}, {10.f, 0.f}});
    r.ExpectRunning(5.f, true);
    r.ExpectRunning(20.f, false);
    r.ExpectRunning(5.f, true);
    EXPECT_FALSE(r.pose.IsEnabled()) << "the copier's own switch is left to the skin";
}

// Switched on when some level's activity equals its flag, hidden levels included: with a third
// level that does not want the rig, the hidden middle level already matches.
TEST(Lods, WithThreeLevelsAHiddenLevelWithoutTheFlagKeepsTheRigRunning) {
    Rigged r({{0.f, 0.f}, {10.f, 0.f}, {30.f, 0.f}});
    r.ExpectRunning(40.f, true);
    r.ExpectRunning(20.f, true);
}

TEST(LodsController, AGroupMovingItselfPastTheBoundarySwitchesLevels) {
    LodGroup g;
    g.AddLods(g.group, 2);
    g.TwoLevels();
    g.CameraAt(40.f);
    ASSERT_TRUE(g.Shown(1));
    for (float z : {10.f, 18.f, 22.f, 24.f, 25.f, 26.f}) {
        g.group.transform().SetPosition({0.f, 0.f, z});
        g.world.Step();
    }
    EXPECT_TRUE(g.Shown(0)) << "the camera is 14 away";
    EXPECT_TRUE(g.Hidden(1));
}

TEST(LodsController, WithoutAMainCameraNothingMoves) {
    LodGroup g;
    g.AddLods(g.group, 2);
    g.TwoLevels();
    g.CameraAt(25.f);
    DestroyImmediate(g.camera);
    g.world.Step();
    EXPECT_TRUE(g.Shown(1));
    EXPECT_TRUE(g.Hidden(0));
}

}  // namespace
