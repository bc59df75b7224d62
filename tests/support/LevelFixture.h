#pragma once
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "character/CameraController.h"
#include "character/CharMovement.h"
#include "character/CharSetup.h"
#include "character/Character.h"
#include "character/PlayerController.h"
#include "common/GameEventManager.h"
#include "common/PathManager.h"
#include "flow/FinishController.h"
#include "flow/GameController.h"
#include "flow/PlayerSpawn.h"
#include "flow/PlayerSpawnController.h"
#include "persistence/PlayerData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/path/BezierPathComponent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PlayerPrefs.h"
#include "support/AdsTestSdk.h"
#include "support/PhysicsFixture.h"
#include "visuals/CharVisualManager.h"
#include "visuals/PathObjectPlacer.h"
#include "visuals/VFXLayer.h"

namespace leveltest {

constexpr int kGroundLayer = 0;
constexpr int kHeroLayer = 8;
constexpr int kTriggerLayer = 9;

// A fighter that runs 10 units a second and turns round quickly, with health enough for a fight.
inline std::shared_ptr<CharSetup> HeroSetup(float startPosition = 0.f) {
    auto setup = std::make_shared<CharSetup>();
    setup->acceleration = 100.f;
    setup->speed = 10.f;
    setup->axisSpeed = 1.f;
    setup->controllerAxisSpeed = 1.f;
    setup->levelWidth = 6.f;
    setup->startPosition = startPosition;
    setup->health = 100.f;
    setup->damage = 10.f;
    setup->attackSpeed = 0.5f;
    setup->adrenalinMultiplier = 2.f;
    return setup;
}

// The bare hero of a level: tagged "Player", a kinematic body with a capsule that triggers see,
// path movement that only counts the ground layer, and the character model. `extra` adds more
// (a driver) before the copy wakes up.
template <class Extra>
engine::Prefab HeroTemplate(std::shared_ptr<CharSetup> setup, Extra extra) {
    return engine::Prefab{"Hero", [setup, extra]() -> engine::GameObject& {
                              engine::GameObject& go = engine::GameObject::Create("Hero");
                              go.SetTag("Player");
                              go.SetLayer(kHeroLayer);
                              go.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
                              auto& capsule = go.AddComponent<engine::CapsuleCollider>();
                              capsule.SetRadius(0.4f);
                              capsule.SetHeight(1.8f);
                              capsule.SetCenter({0.f, 0.9f, 0.f});
                              auto& movement = go.AddComponent<CharMovement>();
                              movement.raycastLayer = engine::Physics::LayerBit(kGroundLayer);
                              auto& character = go.AddComponent<Character>();
                              character.movement.Reset(&movement);
                              character.charVisualManager.Reset(&go.AddComponent<CharVisualManager>());
                              character.characterSetup = setup;
                              extra(go);
                              return go;
                          }};
}
inline engine::Prefab HeroTemplate(std::shared_ptr<CharSetup> setup = HeroSetup()) {
    return HeroTemplate(std::move(setup), [](engine::GameObject&) {});
}

// A world with physics and the pieces of a level: a straight path along +z from the origin with
// a flat road under it, spawn points and their controller.
class LevelTest : public test::PhysicsTest {
protected:
    // Runs one case of a table in a scene of its own, unloaded afterwards, so no case finds the
    // spawn points or managers of another.
    template <class F>
    void InFreshScene(F&& body) {
        const engine::Scene scene = engine::SceneManager::CreateScene("Case");
        engine::SceneManager::SetActiveScene(scene);
        body();
        const engine::AsyncOperation unload = engine::SceneManager::UnloadSceneAsync(scene);
        world.StepUntil([&] { return unload.isDone(); }, 10);
    }

    // The level's one path, reached through the scene's PathManager.
    engine::BezierPathComponent& LevelPath(engine::BezierPath bezier) {
        engine::GameObject& pathObject = engine::GameObject::Create("Path");
        auto& path = pathObject.AddComponent<engine::BezierPathComponent>();
        path.path = std::move(bezier);
        engine::GameObject& managerObject = engine::GameObject::Create("PathManager");
        managerObject.AddComponent<PathManager>().paths = {engine::Ref<engine::BezierPathComponent>(path)};
        return path;
    }
    engine::BezierPathComponent& StraightPath(float length = 200.f) {
        return LevelPath(engine::BezierPath({glm::vec3(0.f), glm::vec3(0.f, 0.f, length)}));
    }

    // The road: its top at height 0, as wide as the level, from a little behind the start.
    engine::BoxCollider& Road(float length = 200.f) {
        return AddBox("Road", {0.f, -0.5f, length * 0.5f - 5.f}, {8.f, 1.f, length + 10.f}, kGroundLayer);
    }

    // A spawn point with a trigger box, an effect mesh that shows it is lit and an outline.
    PlayerSpawn& AddSpawn(const std::string& name, int order, float z, bool isDefault = false,
                          engine::Transform* parent = nullptr) {
        engine::BuildScope scope;  // the point wakes with its fields set, as a level builds it
        engine::GameObject& go = engine::GameObject::Create(name);
        go.SetLayer(kTriggerLayer);
        if (parent) go.transform().SetParent(parent, false);
        go.transform().SetPosition({0.f, 0.f, z});
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.SetIsTrigger(true);
        box.SetSize({8.f, 4.f, 1.f});
        engine::GameObject& vfx = engine::GameObject::Create(name + "Vfx");
        vfx.transform().SetParent(&go.transform(), false);
        auto& spawn = go.AddComponent<PlayerSpawn>();
        spawn.order = order;
        spawn.isDefaultSpawn = isDefault;
        spawn.isUseVfxMesh = true;
        spawn.vfxMesh.Reset(&vfx);
        return spawn;
    }

    // A trigger box across the road at `z` carrying a T, set up by `setup` before it wakes.
    template <class T, class F>
    T& AddTriggerVolume(const std::string& name, float z, float depth, F setup) {
        engine::BuildScope scope;
        engine::GameObject& go = engine::GameObject::Create(name);
        go.SetLayer(kTriggerLayer);
        go.transform().SetPosition({0.f, 1.f, z});
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.SetIsTrigger(true);
        box.SetSize({8.f, 2.f, depth});
        T& component = go.AddComponent<T>();
        setup(component);
        return component;
    }

    static bool IsLit(const PlayerSpawn& spawn) { return spawn.isActive && spawn.vfxMesh->activeSelf(); }

    PlayerSpawnController& AddSpawnController() {
        return engine::GameObject::Create("PlayerSpawnController").AddComponent<PlayerSpawnController>();
    }
};

// A whole level as the game has it, in its own scene on top of a persistent scene that holds
// the player data: a 200-unit road, the default spawn at its start, the finish line, the boss
// ten units past it, the fight camera point, the camera rig and the level flow. The SDK runs
// with the shipped remote defaults.
struct LevelLayout {
    float heroStart = 0.f;  // where the default spawn stands along the path
    float finishAt = 50.f;
    float enemyOffset = 2.f;
};

class FlowTest : public LevelTest {
protected:
    using Level = LevelLayout;

    void SetUp() override {
        adstest::StartSdk();
        _persistent = engine::SceneManager::CreateScene("Persistent");
        engine::SceneManager::SetActiveScene(_persistent);
        PlayerData::Instance();
    }
    void TearDown() override { engine::LocalSdk::Reset(adstest::Options()); }

    // Registers the level (build index 1) and loads it on top; its first frame spawns the hero.
    void LoadLevel(Level level = {}) {
        _level = level;
        engine::SceneManager::Register("Level", 1, [this](engine::Scene) { BuildLevel(_level); });
        engine::SceneManager::SetActiveScene(
            engine::SceneManager::LoadScene("Level", engine::LoadSceneMode::Additive));
        world.Step();
    }

    // Unloads the level that is on, as leaving it would, and waits until it is gone.
    void UnloadLevel() {
        const engine::AsyncOperation unload =
            engine::SceneManager::UnloadSceneAsync(engine::SceneManager::GetActiveScene());
        world.StepUntil([&] { return unload.isDone(); }, 10);
        engine::SceneManager::SetActiveScene(_persistent);
    }

    void BuildLevel(const Level& level) {
        engine::BuildScope scope;
        StraightPath();
        Road();
        AddSpawn("start", 0, level.heroStart, true);
        AddSpawnController();

        engine::GameObject& boss = engine::GameObject::Create("Boss");
        auto& enemyPlacer = boss.AddComponent<PathObjectPlacer>();
        auto& enemy = boss.AddComponent<Character>();
        enemy.characterSetup = HeroSetup();
        auto& finishPlacer = engine::GameObject::Create("FinishLine").AddComponent<PathObjectPlacer>();
        finishPlacer.distance = level.finishAt;
        engine::GameObject& fightCamera = engine::GameObject::Create("FightCamera");
        auto& finish = engine::GameObject::Create("FinishController").AddComponent<FinishController>();
        finish.finishPlacer.Reset(&finishPlacer);
        finish.enemyPlacer.Reset(&enemyPlacer);
        finish.enemy.Reset(&enemy);
        finish.enemyOffset = level.enemyOffset;
        finish.cameraTarget.Reset(&fightCamera.transform());

        engine::GameObject::Create("CameraRig").AddComponent<CameraController>();
        engine::GameObject::Create("VFXLayer").AddComponent<VFXLayer>();
        auto& flow = engine::GameObject::Create("GameController").AddComponent<GameController>();
        flow.playerTemplate =
            HeroTemplate(HeroSetup(), [](engine::GameObject& go) { go.AddComponent<PlayerController>(); });
    }

    static GameEventManager& Hub() { return GameEventManager::Instance(); }
    static Character& Hero() { return *GameController::Player(); }
    static PlayerData& Data() { return PlayerData::Instance(); }

    // The analytics events of one name, in order.
    static std::vector<nlohmann::ordered_json> Events(const std::string& name) {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& e : engine::LocalSdk::Current().AnalyticsEvents())
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }
    // What the settings store holds for a key: the stored record's value, or null when never saved.
    static nlohmann::ordered_json Stored(const std::string& key) {
        const std::string text = engine::PlayerPrefs::GetString(key, "");
        if (text.empty()) return nullptr;
        return nlohmann::ordered_json::parse(text).at("m_Value");
    }

    engine::Scene _persistent;
    Level _level;
};

}  // namespace leveltest
