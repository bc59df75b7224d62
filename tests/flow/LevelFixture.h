#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "character/CharMovement.h"
#include "character/CharSetup.h"
#include "character/Character.h"
#include "character/PathManager.h"
#include "core/GameObject.h"
#include "core/Prefab.h"
#include "core/SceneManager.h"
#include "core/Transform.h"
#include "flow/PlayerSpawn.h"
#include "flow/PlayerSpawnController.h"
#include "path/BezierPathComponent.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "platform/physics/PhysicsFixture.h"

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

    static bool IsLit(const PlayerSpawn& spawn) { return spawn.isActive && spawn.vfxMesh->activeSelf(); }

    PlayerSpawnController& AddSpawnController() {
        return engine::GameObject::Create("PlayerSpawnController").AddComponent<PlayerSpawnController>();
    }
};

}  // namespace leveltest
