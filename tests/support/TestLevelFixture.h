#pragma once
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "character/CharInput.h"
#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "common/PathManager.h"
#include "flow/GameController.h"
#include "panels/PanelManager.h"
#include "persistence/PlayerData.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/math/Rotation.h"
#include "platform/render/Screen.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelSceneBuilder.h"
#include "scenes/PersistentScene.h"
#include "support/World.h"

namespace scenario {

// The start screen's part in starting a level: the first touch raises the hub's first tap. The
// panels that do this in the game come later; the finger reader's attack request is the same
// touch, seen down the same input path.
class StartScreenTap : public engine::Component {
public:
    void Start() override {
        if (CharInput* input = CharInput::Instance()) {
            _input.Reset(input);
            input->OnAttacking.Add(this, &StartScreenTap::OnTouch);
        }
    }
    void OnDestroy() override {
        if (_input) _input->OnAttacking.Remove(this, &StartScreenTap::OnTouch);
    }

private:
    void OnTouch() {
        if (_tapped) return;
        _tapped = true;
        if (PanelManager* panels = PanelManager::Instance())
            panels->OnStartScreenTap();
        else
            GameEventManager::Instance().OnFirstTapDetected();
    }
    engine::Ref<CharInput> _input;
    bool _tapped = false;
};

// The shipped test level, played as the game plays it: the persistent scene with the player data,
// the level scene built from content/levels/TestLevel.json on top of it, and a scripted finger.
class TestLevelTest : public ::testing::Test {
protected:
    static const LevelFile& Level() {
        static const LevelFile level = [] {
            LevelFile l;
            std::string error;
            EXPECT_TRUE(LevelFile::Load(LevelFile::LevelsDir(STORMSTRIDE_SOURCE_CONTENT) / "TestLevel.json",
                                        STORMSTRIDE_SOURCE_CONTENT, l, error))
                << error;
            return l;
        }();
        return level;
    }

    TestLevelTest() : builder(world.engine) {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        world.engine.input().AddSource(&finger);
        std::vector<std::string> errors;
        EXPECT_TRUE(builder.LoadContent(STORMSTRIDE_SOURCE_CONTENT, errors))
            << (errors.empty() ? "" : errors[0]);
        std::string error;
        EXPECT_TRUE(builder.Register(Level(), 1, error)) << error;
        RegisterPersistentScene();
        engine::SceneManager::LoadScene(PersistentSceneName());
    }
    ~TestLevelTest() override { world.engine.input().RemoveSource(&finger); }

    // Opens the level with the stored checkpoint index and runs its first frame (the hero spawns).
    void OpenLevel(int spawnIndex = 0) {
        PlayerData::Instance().spawnIndex.SetValue(spawnIndex);
        const engine::Scene scene =
            engine::SceneManager::LoadScene(Level().sceneName, engine::LoadSceneMode::Additive);
        engine::SceneManager::SetActiveScene(scene);
        AddStartScreen();
        world.Step();
        FindHero();
    }
    void AddStartScreen() { engine::GameObject::Create("StartScreen").AddComponent<StartScreenTap>(); }
    void FindHero() {
        hero = GameController::Player();
        ASSERT_NE(hero, nullptr);
        movement = hero->Movement();
    }

    // A tap in the middle of the screen on the next frame, and the frames it takes to be read.
    void Tap() {
        finger.Tap(engine::Time::frameCount() + 1, At(0.5f));
        world.Step(3);
    }
    // The first tap starts the run.
    void StartRun() {
        Tap();
        ASSERT_TRUE(movement->IsMoving());
    }
    // A drag across the screen between two fractions of its width, over `frames` frames, and the
    // time the hero's smoothed sideways motion takes to die down.
    void Drag(float from, float to, int frames) {
        const int start = engine::Time::frameCount() + 1;
        finger.Drag(start, At(from), At(to), frames);
        world.Step(frames + 60);
    }
    // Runs until the hero has travelled past `distance` along the path.
    bool RunTo(float distance, int maxFrames = 3000) {
        return world.StepUntil([&] { return !hero || movement->DistanceTraveled() >= distance; },
                               maxFrames) &&
               hero;
    }
    // A debug jump along the path, so a case starts just before what it is about.
    void JumpTo(float distance) { movement->SetPosition(distance); }

    static glm::vec2 At(float widthFraction) {
        return {widthFraction * static_cast<float>(engine::Screen::width()),
                0.5f * static_cast<float>(engine::Screen::height())};
    }

    // The hero's place, measured in the world: to the right of the path's centre line and above
    // the path, at the distance it has reached.
    float HeroRight() const {
        const float d = movement->DistanceTraveled();
        glm::vec3 right = engine::Rotation::Right(PathManager::GetRotationOnPath(d));
        right.y = 0.f;
        return glm::dot(HeroPosition() - PathManager::GetPositionOnPath(d), glm::normalize(right));
    }
    float HeroHeight() const {
        return HeroPosition().y - PathManager::GetPositionOnPath(movement->DistanceTraveled()).y;
    }
    glm::vec3 HeroPosition() const { return hero->gameObject().transform().position(); }

    test::World world;
    LevelSceneBuilder builder;
    engine::ScriptedInputSource finger;
    Character* hero = nullptr;
    CharMovement* movement = nullptr;
};

}  // namespace scenario
