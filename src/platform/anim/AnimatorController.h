#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If/IfNot test a bool or a trigger; Greater/Less an int or a float; Equals/NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameterHash = 0;
    float threshold = 0.f;
};

// Leaves the current state for `destination` when every condition holds and, with an exit time,
// when the source state's normalised time reaches it: below 1 on a looping clip, at that point
// of every lap; otherwise once it has been passed. The cross-fade lasts `duration` seconds; the
// destination starts at normalised time `offset`. Triggers named by the conditions are used up
// when it fires.
struct AnimatorStateTransition {
    int destination = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;
    float duration = 0.1f;
    float offset = 0.f;
    bool canTransitionToSelf = false;  // any-state transitions only
};

// A state plays its clip (or nothing: an empty state lets the layers below show through) at
// `speed`, multiplied by a float parameter when one is named.
struct AnimatorState {
    std::string name;
    int nameHash = 0;
    int fullPathHash = 0;  // of "<layer>.<state>"
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.f;
    bool useSpeedParameter = false;
    int speedParameterHash = 0;
    std::vector<AnimatorStateTransition> transitions;

    float length() const { return clip ? clip->length() : 1.f; }
};

enum class AnimatorLayerBlendingMode { Override, Additive };

// Layer 0 is the base pose. A higher layer replaces (Override) or adds to (Additive, relative to
// the clip's first key) what the layers below made, at its weight, on the bones of its mask only
// (an empty mask means every bone). Bones its clips do not key keep the lower layers' pose.
struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1.f;
    AnimatorLayerBlendingMode blending = AnimatorLayerBlendingMode::Override;
    std::vector<std::string> mask;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    // Checked before the current state's own transitions.
    std::vector<AnimatorStateTransition> anyStateTransitions;

    AnimatorState& AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip = nullptr);
    int FindState(int nameHash) const;  // -1 when absent
};

// Parameters, layers and states shared by every animator that uses it. Built once (from content
// or by code) and then only read.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller");

    const std::string& name() const { return _name; }

    AnimatorControllerParameter& AddParameter(const std::string& name, AnimatorControllerParameterType type);
    const std::vector<AnimatorControllerParameter>& parameters() const { return _parameters; }
    int FindParameter(int nameHash) const;  // -1 when absent

    AnimatorControllerLayer& AddLayer(const std::string& name);
    std::vector<AnimatorControllerLayer>& layers() { return _layers; }
    const std::vector<AnimatorControllerLayer>& layers() const { return _layers; }
    int FindLayer(const std::string& name) const;  // -1 when absent

    // Every distinct clip of every state, in layer and state order.
    std::vector<std::shared_ptr<const AnimationClip>> animationClips() const;

private:
    std::string _name;
    std::vector<AnimatorControllerParameter> _parameters;
    std::vector<AnimatorControllerLayer> _layers;
};

}  // namespace engine
