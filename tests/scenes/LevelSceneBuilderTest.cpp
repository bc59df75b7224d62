/*
 * Builds the test level and compares the live scene with the level file it came from: managers,
 * road, placed objects, boss, light and scenery, then what registration refuses. Expected
 * positions are worked out from the current path, so the helpers need an open level. Objects found
 * by type are matched to file entries by index, which relies on creation order following the file.
 * Shader globals are shared beyond one scene, so the light tests clear them before they build
 * anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "character/AdrenalinLifter.h"
#include "character/CameraController.h"
#include "character/CharInput.h"
#include "character/ConstantCharModifier.h"
#include "character/MoneyLifter.h"
#include "character/OneOffCharModifier.h"
#include "combat/EnemiesListManager.h"
#include "combat/Enemy.h"
#include "common/GameEventManager.h"
#include "common/PathManager.h"
#include "flow/EnemySpawn.h"
#include "flow/FinishController.h"
#include "flow/GameController.h"
#include "flow/PlayerSpawn.h"
#include "flow/PlayerSpawnController.h"
#include "hud/CanvasManager.h"
#include "hud/UILayer.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "scenes/CharacterFactory.h"
#include "scenes/LevelSceneBuilder.h"
#include "scenes/Prefabs.h"
#include "support/TestLevelFixture.h"
#include "visuals/Atmosphere.h"
#include "visuals/CameraPostProcess.h"
#include "visuals/CharVisualManager.h"
#include "visuals/ElementsLibrary.h"
#include "visuals/Lods.h"
#include "visuals/LodsController.h"
#include "visuals/SkinManager.h"
#include "visuals/SkinsLibrary.h"
#include "visuals/VFXLayer.h"

namespace {

using scenario::TestLevelTest;

// The ground under a point beside the path: its height above the path, or nothing.
std::optional<float> GroundAt(float distance, float offsetRight) {
    // Needs an open level, since the path comes from PathManager.
    const glm::vec3 p = PathManager::GetPositionOnPath(distance);
    glm::vec3 right = engine::Rotation::Right(PathManager::GetRotationOnPath(distance));
    right.y = 0.f;
    // Normalized after flattening, so the offset is a true horizontal distance even where the
    // path's right vector tilts.
    const glm::vec3 at = p + glm::normalize(right) * offsetRight;
    engine::RaycastHit hit;
    // The ray starts 10 above the path and reaches 90 below it. Only the ground layer is tested,
    // so objects on other layers cannot pass for road.
    if (!engine::Physics::Raycast(at + glm::vec3(0.f, 10.f, 0.f), {0.f, -1.f, 0.f}, 100.f,
                                  engine::Physics::LayerBit(Prefabs::kGroundLayer), hit))
        return std::nullopt;
    // Relative to the path, not to the world: a ramp shows up as a height here because the path
    // does not climb with it.
    return hit.point.y - p.y;
}

// Where a placement puts an object: the path point, then right (flattened) and up.
glm::vec3 PlacedAt(const LevelPlacement& at) {
    // The flattened vector is not normalized here, unlike in GroundAt; the two agree as long as
    // the path's right vector is level.
    glm::vec3 right = engine::Rotation::Right(PathManager::GetRotationOnPath(at.distance));
    right.y = 0.f;
    return PathManager::GetPositionOnPath(at.distance) + right * at.offset + glm::vec3(0.f, at.height, 0.f);
}

TEST_F(TestLevelTest, TheLevelSceneHoldsTheManagersEveryLevelHas) {
    OpenLevel();
    EXPECT_NE(GameController::Instance(), nullptr);
    EXPECT_NE(FinishController::Instance(), nullptr);
    EXPECT_NE(PlayerSpawnController::Instance(), nullptr);
    EXPECT_NE(CharInput::Instance(), nullptr);
    EXPECT_NE(VFXLayer::LayerTransform(), nullptr);
    ASSERT_NE(PathManager::CurrentPath(), nullptr);
    EXPECT_FLOAT_EQ(PathManager::CurrentPath()->length(), Level().path.length());
    std::shared_ptr<const SkinSetup> skin;
    // A successful lookup shows that the library was filled, not merely that it exists.
    EXPECT_TRUE(SkinsLibrary::TryGetSkin(ESkin::Hero, skin));
    ASSERT_NE(ElementsLibrary::Instance(), nullptr);
    std::vector<std::shared_ptr<const CharLayerPreset>> presets;
    EXPECT_TRUE(
        ElementsLibrary::Instance()->TryGetElementSetup({EElement::Stone, EElement::Energy}, presets));
    ASSERT_NE(CameraController::Instance(), nullptr);
    // The camera follows the root of the same hero the fixture holds.
    EXPECT_EQ(CameraController::Instance()->Target(), hero->Root());
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView, Level().camera.fieldOfView);
    EXPECT_NE(CanvasManager::mainCanvas(), nullptr);
    EXPECT_NE(CanvasManager::UiHelpersLayer(), nullptr);
    EXPECT_NE(UILayer::RectTransform(), nullptr);
    EXPECT_TRUE(GameEventManager::IsExist());

    // The hub belongs to the level and goes with it.
    const engine::AsyncOperation unload =
        engine::SceneManager::UnloadSceneAsync(engine::SceneManager::GetActiveScene());
    // Unloading finishes over later frames, so the world is stepped, at most 10 times, before the
    // instances are checked.
    ASSERT_TRUE(world.StepUntil([&] { return unload.isDone(); }, 10));
    EXPECT_FALSE(GameEventManager::IsExist());
    EXPECT_EQ(GameController::Instance(), nullptr);
}

TEST_F(TestLevelTest, TheRoadIsGroundWhereItsPiecesLieAndNowhereElse) {
    OpenLevel();
    struct Case {
        // An empty height means that no ground is expected at that point.
        float distance, offset;
        std::optional<float> height;
    };
    // Offsets 3.9 and 4.2 lie on either side of the edge at 4, half of the 8 width. At distance
    // 120 the ground is 3 high on the right and 0 on the left, so a mirrored offset would fail.
    // Both ramps are sampled at 0.75, half of the raised road's 1.5.
    const Case cases[] = {
        {10.f, 0.f, 0.f},           {10.f, 3.9f, 0.f},
        {10.f, 4.2f, std::nullopt},  // a road 8 wide
        {95.f, 0.f, 0.75f},          // halfway up the ramp
        {120.f, 0.f, 1.5f},         {120.f, 3.f, 3.f},
        {120.f, -3.f, 0.f},                                      // raised road between ledges
        {145.f, 0.f, 0.75f},                                     // down again
        {206.f, 0.f, std::nullopt}, {206.f, 3.f, std::nullopt},  // the gap
        {250.f, 0.f, 0.f},          {480.f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " offset " << c.offset);
        const std::optional<float> ground = GroundAt(c.distance, c.offset);
        // Has to stop the test on a mismatch: the line below dereferences both once the ground is
        // known to be there.
        ASSERT_EQ(ground.has_value(), c.height.has_value());
        if (ground) EXPECT_NEAR(*ground, *c.height, 0.02f);
    }
}

TEST_F(TestLevelTest, WhatTheFilePlacesStandsWhereItSays) {
    OpenLevel();
    const LevelFile& level = Level();
    auto near = [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 0.05f; };

    const auto money = engine::FindObjectsOfType<MoneyLifter>();
    const auto adrenalin = engine::FindObjectsOfType<AdrenalinLifter>();
    // Each pickup in the file becomes one lifter of either kind. The assert also guards the
    // indexing below.
    ASSERT_EQ(money.size() + adrenalin.size(), level.pickups.size());
    EXPECT_EQ(money[0]->amountReceived, level.pickups[0].amountReceived);
    // In creation order, the money lifters are the file's pickups 0, 1 and 2; the second one
    // stands off the centre line.
    EXPECT_TRUE(near(money[1]->transform().position(), PlacedAt(level.pickups[1].at)));
    // The second adrenalin lifter is the file's pickup 6, so reordering the pickups in the test
    // level means changing these indexes too.
    EXPECT_TRUE(near(adrenalin[1]->transform().position(), PlacedAt(level.pickups[6].at)));
    EXPECT_EQ(engine::FindObjectsOfType<ConstantCharModifier>().size(), level.zones.size());
    const auto obstacles = engine::FindObjectsOfType<OneOffCharModifier>();
    ASSERT_EQ(obstacles.size(), level.obstacles.size());
    // The first obstacle carries its own reset time from the file, which shows the setup was
    // filled per entry.
    EXPECT_EQ(obstacles[0]->setup->resetTime, level.obstacles[0].resetTime);

    // Enemy spawns put their enemy in their place and switch off.
    const auto enemies = engine::FindObjectsOfType<Enemy>();
    ASSERT_EQ(enemies.size(), level.enemies.size());
    // The plain search skips inactive objects and finds no spawns; the one with `true` still finds
    // one for each enemy, so they were switched off, not destroyed.
    EXPECT_TRUE(engine::FindObjectsOfType<EnemySpawn>().empty());
    EXPECT_EQ(engine::FindObjectsOfType<EnemySpawn>(true).size(), level.enemies.size());
    // The second enemy is looked up by index, so enemies too must be created in file order.
    EXPECT_TRUE(near(enemies[1]->transform().position(), PlacedAt(level.enemies[1].at)));

    const std::vector<PlayerSpawn*> spawns = engine::FindObjectsOfType<PlayerSpawn>();
    ASSERT_EQ(spawns.size(), level.spawnPoints.size());
    for (const PlayerSpawn* s : spawns)
        EXPECT_FALSE(s->bound->enabled()) << "outlines hide when the level runs";

    // The finish: its line, the boss ten past it, the fight spot before the boss.
    const FinishController& finish = *FinishController::Instance();
    EXPECT_FLOAT_EQ(finish.FinishDistance(), level.finish.distance);
    EXPECT_FLOAT_EQ(finish.TargetDistance(), level.FightDistance());
    // Asserted because the boss is dereferenced from here on.
    ASSERT_NE(finish.Enemy(), nullptr);
    world.Step(30);  // the boss must stay where it was put
    // The boss stands on the path itself, without offset or height, so the bare path point is
    // enough.
    EXPECT_TRUE(
        near(finish.Enemy()->transform().position(), PathManager::GetPositionOnPath(level.BossDistance())));
    // A dot product of unit vectors below -0.99 allows about 8 degrees away from exactly opposite.
    EXPECT_LT(glm::dot(finish.Enemy()->transform().forward(),
                       engine::Rotation::Forward(PathManager::GetRotationOnPath(level.BossDistance()))),
              -0.99f);  // facing back down the path, towards the hero
    // Visible from the first frame, dressed by its driver in the roster's boss skin: a body of
    // drawn parts under the fighter.
    const CharVisualManager* bossLook = finish.Enemy()->charVisualManager.get();
    ASSERT_NE(bossLook, nullptr);
    ASSERT_NE(EnemiesListManager::Instance(), nullptr);
    // The skin is compared with the roster's current one rather than a fixed name, so a changed
    // roster does not break the test.
    EXPECT_EQ(bossLook->defaultSkin, EnemiesListManager::Instance()->GetCurrentEnemySkin());
    ASSERT_NE(bossLook->Skin(), nullptr) << "the boss has no body to see";
    EXPECT_FALSE(bossLook->Skin()->gameObject().GetComponentsInChildren<engine::MeshRenderer>().empty());
    EXPECT_EQ(finish.finishParticles.size(), 2u);
    ASSERT_NE(finish.CameraTarget(), nullptr);
}

TEST_F(TestLevelTest, TheAtmosphereLightsTheLevelAndTheCameraGradesIt) {
    // Values left by an earlier test could otherwise satisfy the checks below.
    engine::Shader::ClearGlobals();
    OpenLevel();
    ASSERT_TRUE(Level().atmosphere.has_value());
    const LevelAtmosphere& look = *Level().atmosphere;
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The sky and sun colours are read through a dereference, so the test level's atmosphere has
    // to give both.
    EXPECT_EQ(camera->backgroundColor, *look.skyColor);
    const auto* post = camera->GetComponent<CameraPostProcess>();
    ASSERT_NE(post, nullptr);
    ASSERT_NE(post->material, nullptr);
    // The same material object, not an equal one: what the component changes on it is what the
    // camera draws with.
    EXPECT_EQ(camera->postProcessMaterial, post->material);
    EXPECT_EQ(post->material->shaderName(), engine::Shader::PostProcess);
    EXPECT_EQ(engine::FindObjectOfType<engine::Light>()->color, *look.sunColor);

    const glm::vec4 light = engine::Shader::GetGlobalColor("_IndirectLight");
    // The expected light is colour times intensity, so a channel of 0.4 at intensity 1.5 should
    // arrive as 0.6. The length covers all four channels, alpha included.
    EXPECT_NEAR(glm::length(light - look.indirectLightColor * look.indirectLightIntensity), 0.f, 1e-5f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_PPExposure"), look.exposure);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_PPContrast"), look.contrast);

    // The level's light goes with it.
    const engine::AsyncOperation unload =
        engine::SceneManager::UnloadSceneAsync(engine::SceneManager::GetActiveScene());
    ASSERT_TRUE(world.StepUntil([&] { return unload.isDone(); }, 10));
    // With the level gone the light reads as opaque black and the exposure as a neutral 1, so the
    // next scene does not inherit this look.
    EXPECT_EQ(engine::Shader::GetGlobalColor("_IndirectLight"), glm::vec4(0.f, 0.f, 0.f, 1.f));
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_PPExposure"), 1.f);
    // Leaves no globals behind for the tests that follow.
    engine::Shader::ClearGlobals();
}

TEST_F(TestLevelTest, ALevelWithoutAtmosphereKeepsTheLightItFinds) {
    engine::Shader::ClearGlobals();
    // A copy, so the fixture's level keeps its atmosphere; the new scene name lets it be
    // registered as a scene of its own.
    LevelFile plain = Level();
    plain.sceneName = "Plain";
    plain.atmosphere.reset();
    std::string error;
    ASSERT_TRUE(builder.Register(plain, 2, error)) << error;
    // Loaded additively, so it joins what is already open and has to be made the active scene by
    // hand.
    engine::SceneManager::SetActiveScene(
        engine::SceneManager::LoadScene("Plain", engine::LoadSceneMode::Additive));
    world.Step();

    EXPECT_EQ(engine::FindObjectOfType<Atmosphere>(), nullptr);
    glm::vec4 light;
    // Asks whether the global was set at all. Reading its value could not tell an unset light from
    // one set to black.
    EXPECT_FALSE(engine::Shader::TryGetGlobalVector(Atmosphere::IndirectLight, light));
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // A freshly constructed camera supplies the default colour, so the test does not repeat the
    // number.
    EXPECT_EQ(camera->backgroundColor, engine::Camera().backgroundColor);
    EXPECT_NE(camera->postProcessMaterial, nullptr)
        << "the grade is there, reading whatever globals there are";
}

TEST_F(TestLevelTest, SceneryStandsBesideTheRoadInLevelsOfDetail) {
    OpenLevel();
    const LevelFile& level = Level();
    const auto controllers = engine::FindObjectsOfType<LodsController>();
    ASSERT_EQ(controllers.size(), level.scenery.size());
    // The test needs two neighbours to compare at the front and another entry far away at the
    // back.
    ASSERT_GE(level.scenery.size(), 3u);
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        EXPECT_TRUE(controllers[i]->IsInitiated()) << i;
        // Controllers are matched to scenery entries by index, so the order of the file has to
        // survive the build.
        EXPECT_LT(glm::length(controllers[i]->transform().position() - PlacedAt(level.scenery[i].at)), 0.05f)
            << i;
    }
    // Level of detail 0 is the near, detailed one and 1 the far one; the first mesh object stands
    // for its whole level.
    auto meshOf = [](const Lods& lods, std::size_t lod) -> engine::GameObject& {
        return *lods.LodsData()[lod].meshObjects[0];
    };
    const Lods& first = *controllers.front()->GetComponent<Lods>();
    const Lods& last = *controllers.back()->GetComponent<Lods>();
    // Seen from the start: the first trees close by in detail, the onlookers at the far end not at all.
    EXPECT_TRUE(meshOf(first, 0).activeInHierarchy());
    EXPECT_FALSE(meshOf(first, 1).activeInHierarchy());
    // Both levels off means the object is beyond even its far range, not merely drawn in less
    // detail.
    EXPECT_FALSE(meshOf(last, 0).activeInHierarchy());
    EXPECT_FALSE(meshOf(last, 1).activeInHierarchy());

    // Repeated near parts share mesh and material, so they are drawn together; far copies fade on
    // materials of their own.
    const Lods& other = *controllers[1]->GetComponent<Lods>();
    // The sharing checks mean something only if the first two entries use the same prefab.
    ASSERT_EQ(level.scenery[0].prefab, level.scenery[1].prefab);
    auto renderer = [&](const Lods& lods, std::size_t lod) {
        return meshOf(lods, lod).GetComponent<engine::MeshRenderer>();
    };
    // Pointers are compared: equal-looking copies would fail, since only the same object can be
    // drawn together.
    EXPECT_EQ(renderer(first, 0)->sharedMaterial(), renderer(other, 0)->sharedMaterial());
    EXPECT_EQ(renderer(first, 0)->mesh(), renderer(other, 0)->mesh());
    EXPECT_EQ(renderer(first, 1)->mesh(), renderer(other, 1)->mesh());
    EXPECT_NE(renderer(first, 1)->sharedMaterial(), renderer(other, 1)->sharedMaterial());

    // Walking the camera along the road brings the far end's onlookers in, detailed when close.
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    camera->transform().SetParent(nullptr, true);  // out of the rig's reach
    const glm::vec3 crowd = controllers.back()->transform().position();
    // 5 units away falls in the near range and 80 in the far range. From the start of the level
    // neither was active, so the three distances cover near, far and hidden.
    camera->transform().SetPosition(crowd + glm::vec3(0.f, 0.f, 5.f));
    // The controllers choose their level during a step, so moving the camera alone changes nothing
    // yet.
    world.Step();
    EXPECT_TRUE(meshOf(last, 0).activeInHierarchy());
    EXPECT_FALSE(meshOf(last, 1).activeInHierarchy());
    camera->transform().SetPosition(crowd + glm::vec3(0.f, 0.f, 80.f));
    world.Step();
    EXPECT_FALSE(meshOf(last, 0).activeInHierarchy());
    EXPECT_TRUE(meshOf(last, 1).activeInHierarchy());
}

TEST_F(TestLevelTest, RegisteringRefusesWhatCannotBeBuilt) {
    // A copy of the valid level with one field spoiled, so the refusal can only come from the boss
    // character.
    LevelFile other = Level();
    other.sceneName = "Other";
    other.bossCharacter = "hero";
    std::string error;
    EXPECT_FALSE(builder.Register(other, 2, error));
    EXPECT_NE(error.find("boss.character"), std::string::npos) << error;
    // A refused level must not leave its scene name registered.
    EXPECT_FALSE(engine::SceneManager::IsRegistered("Other"));

    std::string scene;
    // Cleared so that the text checked next comes from this call.
    error.clear();
    EXPECT_FALSE(builder.RegisterFile("/nonexistent/Nowhere.json", 2, scene, error));
    EXPECT_NE(error.find("Nowhere.json"), std::string::npos) << error;

    // Same engine and a level the fixture's own builder accepts, so the missing content is the
    // only reason left to refuse.
    LevelSceneBuilder empty(world.engine);  // no content loaded
    error.clear();
    EXPECT_FALSE(empty.Register(Level(), 2, error));
    EXPECT_NE(error.find("content"), std::string::npos) << error;
}

}  // namespace
