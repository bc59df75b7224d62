#pragma once
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Signal.h"

namespace engine {

class AnimationSystem;
class Transform;

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;        // StringToHash("<layer>.<state>")
    float normalizedTime = 0.f;  // laps and fractions: 2.25 is a quarter into the third lap
    float length = 0.f;          // seconds at speed 1
    float speed = 0.f;           // the state's effective rate, the animator's speed included
    bool loop = false;
    bool IsName(std::string_view name) const;
};

// Plays an AnimatorController on the bones found by name under its object (the object itself
// included; the first match in hierarchy order wins). The AnimationSystem advances every enabled
// animator once a frame, after the routines and before LateUpdate: time moves on, transitions
// fire, the pose is written into the bones, root motion moves this object, and then the clip
// events that playback crossed call their handlers, in time order, once per crossing.
class Animator : public Component {
public:
    using EventHandlers = Signal<Animator, const AnimationEvent&>;
    // Play's default: keep a state that is already playing, start any other from its beginning.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    static constexpr int StringToHash(std::string_view text) {
        std::uint32_t hash = 2166136261u;  // FNV-1a: stable across runs and builds
        for (char c : text) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
        return static_cast<int>(hash);
    }

    // Scales every state's rate and the cross-fades; 0 freezes the pose where it is.
    float speed = 1.f;
    // Moves this object by the horizontal travel of the base layer's root-motion bone, which then
    // keeps its resting x and z.
    bool applyRootMotion = false;

    // Parameters take their defaults and every layer goes to its default state at time 0.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return _controller; }

    // An unknown parameter, or one of another type, is ignored with one warning per name.
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int id, float value) { SetFloat(id, value, {}); }
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
    void SetInteger(int id, int value) { SetInteger(id, value, {}); }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int id, bool value) { SetBool(id, value, {}); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), true, name); }
    void SetTrigger(int id) { SetTrigger(id, true, {}); }
    void ResetTrigger(std::string_view name) { SetTrigger(StringToHash(name), false, name); }
    void ResetTrigger(int id) { SetTrigger(id, false, {}); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;  // also reads a trigger that is set
    bool HasParameter(int id) const;

    // Jumps to the state at once, ending any cross-fade; layer -1 takes the first layer that has
    // the state. A normalised time of 1.5 on a looping clip is half way through the second lap.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
    // Blends from what plays now into the state over `seconds` (or a fraction of the current
    // state's length, for CrossFade). A cross-fade that interrupts another continues from the
    // state that weighed more.
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1,
                              float normalizedTimeOffset = 0.f);
    void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1, float normalizedTimeOffset = 0.f);
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0.f);
    void CrossFade(int stateHash, float normalizedDuration, int layer = -1, float normalizedTimeOffset = 0.f);

    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // empty when not in transition
    bool IsInTransition(int layer) const;
    int layerCount() const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // layer 0 is always at full weight

    // The handlers called for events of this function name; add members or owned lambdas.
    EventHandlers& Events(std::string_view functionName);

    // Finds the bones again (the rig changed); their current local pose becomes the resting pose
    // for bones not bound before.
    void Rebind();
    // One step of deltaTime seconds (the AnimationSystem calls this; tools and tests may too).
    void Advance(float deltaTime);
    // Resting far from the activity focus: the AnimationSystem neither advances it nor writes its
    // pose, and counts the time it misses. Before it comes near it catches up on that time (root
    // motion included, the events it skips unfired, as Play skips them), so it moves on in step.
    bool asleep() const { return _asleep; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    struct Playback {
        int state = -1;
        double time = 0;  // seconds at the state's own rate, running on past the clip's length
        double previousTime = 0;
        bool fresh = true;  // an event exactly at the start time still fires
    };
    struct LayerRuntime {
        Playback current;
        Playback next;
        bool inTransition = false;
        float transitionDuration = 0.f;
        float transitionElapsed = 0.f;
        float weight = 1.f;
        std::vector<char> mask;                       // per binding
        std::vector<std::vector<int>> curveBindings;  // per state: clip curve -> binding, -1 unbound
        std::vector<int> rootBinding;  // per state: binding of its clip's root-motion bone, -1 none
    };
    struct Binding {
        Ref<Transform> transform;
        std::string name;
        glm::vec3 restPosition{0.f};
        glm::quat restRotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 restScale{1.f};
        bool writesPosition = false;
        bool writesRotation = false;
        bool writesScale = false;
    };
    struct Channel {
        glm::vec3 position{0.f};
        glm::quat rotation{0.f, 0.f, 0.f, 0.f};
        glm::vec3 scale{0.f};
        float positionWeight = 0.f;
        float rotationWeight = 0.f;
        float scaleWeight = 0.f;
    };
    struct ParameterValue {
        float f = 0.f;
        int i = 0;
        bool b = false;
    };
    struct Listener {
        int hash = 0;
        std::unique_ptr<EventHandlers> handlers;
    };

    void SetFloat(int id, float value, std::string_view name);
    void SetInteger(int id, int value, std::string_view name);
    void SetBool(int id, bool value, std::string_view name);
    void SetTrigger(int id, bool value, std::string_view name);
    ParameterValue* Parameter(int id, AnimatorControllerParameterType type, std::string_view name);
    const ParameterValue* Parameter(int id) const;
    void WarnOnce(int key, const std::string& message);

    bool ResolveState(int stateHash, std::string_view name, int& layer, int& state, const char* caller);
    void PlayState(int stateHash, std::string_view name, int layer, float normalizedTime);
    void FadeToState(int stateHash, std::string_view name, float duration, bool normalized, int layer,
                     float offset);
    void StartCrossFade(int layer, int state, float seconds, float normalizedOffset);
    float Blend(const LayerRuntime& layer) const;
    float StateRate(int layer, int state) const;
    const AnimatorState* StateOf(int layer, const Playback& playback) const;
    AnimatorStateInfo Info(int layer, const Playback& playback) const;

    // The time missed asleep, played through without events or pose; controls applied since
    // (Play, cross-fades, a new controller) apply after it.
    void CatchUp();
    void AdvanceLayer(int layer, float deltaTime);
    void AdvancePlayback(int layer, Playback& playback, float deltaTime);
    void CollectEvents(const AnimationClip& clip, double from, double to, bool inclusive);
    void EvaluateTransitions(int layer);
    bool Passes(const AnimatorStateTransition& transition, const AnimatorState& source,
                const Playback& playback) const;
    bool Holds(const AnimatorCondition& condition) const;
    void ConsumeTriggers(const AnimatorStateTransition& transition);
    void EvaluatePose();
    void Accumulate(int layer, const Playback& playback, float weight);
    void ApplyRootMotion();
    void FireEvents();

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<ParameterValue> _values;
    std::vector<LayerRuntime> _layers;
    std::vector<Binding> _bindings;
    bool _bindingsDirty = true;
    std::vector<glm::vec3> _positions;  // pose being built, per binding
    std::vector<glm::quat> _rotations;
    std::vector<glm::vec3> _scales;
    std::vector<Channel> _channels;
    std::vector<const AnimationEvent*> _pendingEvents;
    std::vector<Listener> _listeners;
    std::vector<int> _warned;
    AnimationSystem* _system = nullptr;
    bool _advancing = false;
    bool _asleep = false;
    float _sleptTime = 0.f;  // missed while asleep, not yet caught up on
};

}  // namespace engine
