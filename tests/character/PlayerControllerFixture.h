#pragma once
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "character/CharInput.h"
#include "character/CharMovement.h"
#include "character/CharSetup.h"
#include "character/Character.h"
#include "character/PathManager.h"
#include "character/Pawn.h"
#include "character/PlayerController.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "flow/GameEventManager.h"
#include "input/ScriptedInputSource.h"
#include "path/BezierPathComponent.h"
#include "physics/BoxCollider.h"
#include "physics/PhysicsWorld.h"
#include "render/Screen.h"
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

// A small level: a straight path along +z over a box road, the hub phases, the finger reader and a
// hero driven by the player's controller. The finger is scripted down the real input path.
class RunnerLevel {
public:
    static constexpr float kLevelWidth = 6.f;   // the hero stays within ±3 of the centre line
    static constexpr float kAxisSpeed = 12.f;   // a drag over a quarter of the screen crosses the half width
    static constexpr float kRoadLength = 400.f;

    explicit RunnerLevel(const std::vector<glm::vec3>& pathPoints = {{0, 0, 0}, {0, 0, kRoadLength}}) {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        world.engine.AddSystem(&physics);
        world.engine.input().AddSource(&finger);
        engine::GameObject::Create("hub driver").AddComponent<FrameHub>();

        auto& road = engine::GameObject::Create("road").AddComponent<engine::BoxCollider>();
        road.SetSize({kLevelWidth + 4.f, 1.f, kRoadLength + 40.f});
        road.transform().SetPosition({0.f, -0.5f, kRoadLength * 0.5f});

        auto& path = engine::GameObject::Create("path").AddComponent<engine::BezierPathComponent>();
        path.path = engine::BezierPath(pathPoints);
        auto& manager = engine::GameObject::Create("path manager").AddComponent<PathManager>();
        manager.paths.emplace_back(&path);

        input = &engine::GameObject::Create("input").AddComponent<CharInput>();
        hero = &MakeCharacter("hero", true);
        controller = hero->GetComponent<PlayerController>();
    }
    ~RunnerLevel() {
        world.engine.input().RemoveSource(&finger);
        world.engine.RemoveSystem(&physics);
    }

    // A fighter as the character prefabs lay it out: the character and its path movement on the
    // root, the body (pawn) on a child, so the running tilt never turns the moved object.
    Character& MakeCharacter(const char* name, bool player, float startPosition = 0.f) {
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

        Character* character;
        {
            engine::BuildScope scope;
            engine::GameObject& go = engine::GameObject::Create(name);
            if (player) go.SetTag("Player");
            engine::GameObject& body = engine::GameObject::Create(std::string(name) + " body");
            body.transform().SetParent(&go.transform(), false);
            auto& pawn = body.AddComponent<Pawn>();
            pawn.root = &body.transform();
            character = &go.AddComponent<Character>();
            character->pawn = &pawn;
            character->movement = &go.AddComponent<CharMovement>();
            character->characterSetup = setup;
            if (player) go.AddComponent<PlayerController>();
        }
        character->Initiate(ESkin::Hero, {}, {});
        return *character;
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
    engine::PhysicsWorld physics;
    engine::ScriptedInputSource finger;
    CharInput* input = nullptr;
    Character* hero = nullptr;
    PlayerController* controller = nullptr;
};

}  // namespace controltest
