#pragma once
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "support/World.h"

namespace animtest {

// 1/16 s: a frame step that adds up exactly, so blend and event boundaries land where expected.
constexpr float kStep = 0.0625f;

// A clip whose Hips x equals its own clip time, so the pose shows where playback is.
inline std::shared_ptr<engine::AnimationClip> RampClip(const std::string& name, float length, bool loop) {
    auto clip = std::make_shared<engine::AnimationClip>(name, length, loop);
    auto& hips = clip->AddCurve("Hips");
    hips.AddPositionKey(0.f, glm::vec3(0.f, 1.f, 0.f));
    hips.AddPositionKey(length, glm::vec3(length, 1.f, 0.f));
    return clip;
}

// Hips held at x for the whole clip.
inline std::shared_ptr<engine::AnimationClip> HoldClip(const std::string& name, float x, float length = 1.f,
                                                       bool loop = true) {
    auto clip = std::make_shared<engine::AnimationClip>(name, length, loop);
    clip->AddCurve("Hips").AddPositionKey(0.f, glm::vec3(x, 1.f, 0.f));
    return clip;
}

inline engine::AnimationEvent MakeEvent(float time, const std::string& function, int value = 0) {
    engine::AnimationEvent e;
    e.time = time;
    e.functionName = function;
    e.functionHash = engine::Animator::StringToHash(function);
    e.intParameter = value;
    return e;
}

// Records the int parameter of every event it is given.
class EventLog : public engine::Component {
public:
    std::vector<int> values;
    std::vector<float> hipsX;  // the Hips x the handler saw, to show the pose is already written
    engine::Transform* hips = nullptr;
    void On(const engine::AnimationEvent& e) {
        values.push_back(e.intParameter);
        if (hips) hipsX.push_back(hips->localPosition().x);
    }
};

// A body with Root > Hips > Chest, an animator on the body, and the animation system of a test
// world. The system is declared after the world, so it leaves the engine before the engine goes.
struct Body {
    test::World world;
    engine::AnimationSystem system{world.engine};
    engine::GameObject& body = engine::GameObject::Create("Body");
    engine::Transform& root = MakeBone("Root", body.transform(), glm::vec3(0.f));
    engine::Transform& hips = MakeBone("Hips", root, glm::vec3(0.f, 1.f, 0.f));
    engine::Transform& chest = MakeBone("Chest", hips, glm::vec3(0.f, 0.5f, 0.f));
    engine::Animator& animator = body.AddComponent<engine::Animator>();
    EventLog& log = body.AddComponent<EventLog>();

    Body() { log.hips = &hips; }

    static engine::Transform& MakeBone(const char* name, engine::Transform& parent, const glm::vec3& at) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.transform().SetParent(&parent, false);
        go.transform().SetLocalPosition(at);
        return go.transform();
    }
    void Listen(const std::string& function) { animator.Events(function).Add(&log, &EventLog::On); }
    void Step(int frames = 1, float dt = kStep) { world.Step(frames, dt); }
    float HipsX() const { return hips.localPosition().x; }
};

}  // namespace animtest
