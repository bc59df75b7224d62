#pragma once
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "character/CharMovement.h"
#include "character/CharPlayerSetup.h"
#include "character/Character.h"
#include "character/Pawn.h"
#include "common/GameEventManager.h"
#include "common/PathManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/path/BezierPathComponent.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Mesh.h"
#include "scenes/CharacterFactory.h"
#include "support/World.h"

namespace chartest {

// Raises the three update phases every frame, as the level's game controller does.
class HubFrame : public engine::Component {
public:
    void Update() override {
        auto& hub = GameEventManager::Instance();
        hub.OnBeforeUpdated();
        hub.OnUpdated();
        hub.OnAfterUpdated();
    }
};

// The shipped rig, controller and character files, read once for the whole test run.
inline const CharacterFactory& Content() {
    static const CharacterFactory factory = [] {
        CharacterFactory f;
        std::vector<std::string> errors;
        const bool loaded = f.Load(STORMSTRIDE_SOURCE_CONTENT, errors);
        EXPECT_TRUE(loaded) << (errors.empty() ? std::string() : errors.front());
        return f;
    }();
    return factory;
}

// Frames of 1/64 s add up exactly, so speeds and distances can be compared without tolerance.
constexpr float kStep = 1.f / 64.f;

// A test level: a straight path along +z at height 0 and road pieces on the ground layer.
// A fighter runs on a road whose top is above the path, as road pieces lie in levels.
class CharacterTest : public ::testing::Test {
protected:
    CharacterTest() {
        world.engine.AddSystem(&physics);
        engine::GameObject::Create("GameController").AddComponent<HubFrame>();
        engine::GameObject& pathObject = engine::GameObject::Create("Path");
        pathComponent = &pathObject.AddComponent<engine::BezierPathComponent>();
        pathComponent->path = engine::BezierPath(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 100}, {0, 0, 200}});
        auto& manager = engine::GameObject::Create("PathManager").AddComponent<PathManager>();
        manager.paths.emplace_back(pathComponent);
    }

    // A road piece on the ground layer, given by its top height and its x and z ranges. Roads are
    // triangle meshes, as in levels: rays find their surface exactly.
    engine::MeshCollider& AddRoad(const std::string& name, float top, float x0, float x1, float z0, float z1,
                                  float thickness = 1.f) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.SetLayer(CharacterFactory::kGroundLayer);
        go.transform().SetPosition({(x0 + x1) * 0.5f, top - thickness * 0.5f, (z0 + z1) * 0.5f});
        auto& road = go.AddComponent<engine::MeshCollider>();
        road.SetSharedMesh(engine::Mesh::Box({x1 - x0, thickness, z1 - z0}));
        return road;
    }

    // A setup with the shipped hero's values unless a test changes them.
    static std::shared_ptr<CharPlayerSetup> HeroSetup() {
        auto setup = std::make_shared<CharPlayerSetup>();
        static_cast<CharSetup&>(*setup) = *Content().hero().setup;
        return setup;
    }

    // Builds a fighter from its prefab with `setup` and initiates it.
    Character& Spawn(const engine::Prefab& prefab, std::shared_ptr<CharSetup> setup) {
        engine::GameObject& go = engine::Instantiate(prefab);
        Character& c = *go.GetComponent<Character>();
        c.characterSetup = std::move(setup);
        c.Initiate(ESkin::Hero, std::make_shared<const std::vector<EElement>>(),
                   std::make_shared<std::vector<float>>());
        return c;
    }
    Character& SpawnHero(std::shared_ptr<CharSetup> setup = HeroSetup()) {
        return Spawn(Content().HeroPrefab(), std::move(setup));
    }

    void Step(int frames = 1, float dt = kStep) { world.Step(frames, dt); }
    // Steps frames of kStep until pred holds, at most maxFrames; returns whether it held.
    template <class P>
    bool StepUntil(P pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !pred(); ++i) Step();
        return pred();
    }

    test::World world;
    engine::AnimationSystem animation{world.engine};
    engine::PhysicsWorld physics;
    engine::BezierPathComponent* pathComponent = nullptr;
};

// Records what a character and the hub report.
class Recorder : public engine::Component {
public:
    std::vector<std::pair<float, float>> health;
    std::vector<float> damaged;
    std::vector<bool> died;
    std::vector<bool> revived;
    std::vector<float> speeds;
    int reviveAvailable = 0;

    void Watch(Character& c) {
        c.OnHealthChanged.Add(this, &Recorder::OnHealth);
        c.OnDamaged.Add(this, &Recorder::OnDamaged);
        c.OnCharacterDied.Add(this, &Recorder::OnDied);
        c.OnRevive.Add(this, &Recorder::OnRevive);
        GameEventManager::Instance().ReviveAvailable.Add(this, &Recorder::OnReviveAvailable);
    }
    void WatchSpeed() {
        GameEventManager::Instance().PlayerSpeedUpdated.Add(this, &Recorder::OnSpeed);
        speeds.clear();  // the replayed value is not a report
    }
    void OnHealth(float h, float m) { health.emplace_back(h, m); }
    void OnDamaged(float d) { damaged.push_back(d); }
    void OnDied(bool self) { died.push_back(self); }
    void OnRevive(bool r) { revived.push_back(r); }
    void OnReviveAvailable() { ++reviveAvailable; }
    void OnSpeed(float s) { speeds.push_back(s); }
};

inline Recorder& NewRecorder() { return engine::GameObject::Create("Recorder").AddComponent<Recorder>(); }

}  // namespace chartest
