#pragma once
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "character/CharInput.h"
#include "character/CharMovement.h"
#include "character/CharSetup.h"
#include "character/Character.h"
#include "character/Pawn.h"
#include "character/PlayerController.h"
#include "common/GameEventManager.h"
#include "common/PathManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/path/BezierPathComponent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Screen.h"
#include "scenes/CharacterFactory.h"
#include "support/World.h"

namespace controltest {

// Raises the hub's three update phases every frame, as the level's game controller does.
class FrameHub : public engine::Component {
public:
    void Update() override {
        GameEventManager& hub = GameEventManager::Instance();
        hub.OnBeforeUpdated();
        hub.OnUpdated();
        hub.OnAfterUpdated();
    }
};

// The shipped fighters (rig, animation controller, bodies with ragdoll bones), read once.
inline const CharacterFactory& Fighters() {
    static const CharacterFactory factory = [] {
        CharacterFactory f;
        std::vector<std::string> errors;
        EXPECT_TRUE(f.Load(STORMSTRIDE_SOURCE_CONTENT, errors)) << (errors.empty() ? "" : errors.front());
        return f;
    }();
    return factory;
}

// A small level: a straight path along +z over a box road, the hub phases, the finger reader and
// the shipped hero driven by the player's controller. The finger is scripted down the real input
// path.
class RunnerLevel {
public:
    static constexpr float kLevelWidth = 6.f;  // the hero stays within ±3 of the centre line
    static constexpr float kAxisSpeed = 12.f;  // a drag over a quarter of the screen crosses the half width
    static constexpr float kRoadLength = 400.f;

    explicit RunnerLevel(const std::vector<glm::vec3>& pathPoints = {{0, 0, 0}, {0, 0, kRoadLength}}) {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        world.engine.AddSystem(&physics);
        world.engine.input().AddSource(&finger);
        engine::GameObject::Create("hub driver").AddComponent<FrameHub>();

        engine::GameObject& roadObject = engine::GameObject::Create("road");
        roadObject.SetLayer(CharacterFactory::kGroundLayer);
        roadObject.transform().SetPosition({0.f, -0.5f, kRoadLength * 0.5f});
        roadObject.AddComponent<engine::BoxCollider>().SetSize({kLevelWidth + 4.f, 1.f, kRoadLength + 40.f});

        auto& path = engine::GameObject::Create("path").AddComponent<engine::BezierPathComponent>();
        path.path = engine::BezierPath(pathPoints);
        auto& manager = engine::GameObject::Create("path manager").AddComponent<PathManager>();
        manager.paths.emplace_back(&path);

        input = &engine::GameObject::Create("input").AddComponent<CharInput>();
        hero = &MakeCharacter(true);
        controller = hero->GetComponent<PlayerController>();
    }
    ~RunnerLevel() {
        world.engine.input().RemoveSource(&finger);
        world.engine.RemoveSystem(&physics);
    }

    // The hero (with the player's controller) or the boss, from the shipped prefabs, with values
    // that make the arithmetic of these tests easy, initiated as its driver would.
    Character& MakeCharacter(bool player, float startPosition = 0.f) {
        auto setup = std::make_shared<CharSetup>();
        setup->acceleration = 20.f;
        setup->speed = 10.f;
        setup->axisSpeed = kAxisSpeed;
        setup->controllerAxisSpeed = 5.f;
        setup->levelWidth = kLevelWidth;
        setup->startPosition = startPosition;
        setup->health = 100.f;
        setup->damage = 10.f;
        setup->attackSpeed = 0.3f;
        setup->adrenalinMultiplier = 2.f;

        engine::GameObject& go =
            engine::Instantiate(player ? Fighters().HeroPrefab() : Fighters().BossPrefab());
        if (player) go.AddComponent<PlayerController>();
        Character& character = *go.GetComponent<Character>();
        character.characterSetup = setup;
        character.Initiate(ESkin::Hero, {}, {});
        return character;
    }

    // Screen pixels for a fraction of the width, at mid height.
    static glm::vec2 At(float widthFraction) {
        return {widthFraction * static_cast<float>(engine::Screen::width()),
                0.5f * static_cast<float>(engine::Screen::height())};
    }
    // The hero's sideways place in world x (the path runs along +z, so right is +x).
    float HeroX() const { return hero->gameObject().transform().position().x; }
    int Frame() const { return engine::Time::frameCount(); }

    test::World world;
    engine::AnimationSystem animation{world.engine};
    engine::PhysicsWorld physics;
    engine::ScriptedInputSource finger;
    CharInput* input = nullptr;
    Character* hero = nullptr;
    PlayerController* controller = nullptr;
};

}  // namespace controltest
