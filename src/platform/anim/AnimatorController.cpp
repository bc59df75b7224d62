/*
 * Builds an animator controller's parameters, layers and states, and finds them again by index.
 * Names are hashed with Animator::StringToHash as parameters and states are added, so those
 * lookups compare integers, while layers are matched by their text. A layer must have its name
 * before states are added, because each state's full path hash includes it.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace engine {

AnimatorState& AnimatorControllerLayer::AddState(const std::string& name,
                                                 std::shared_ptr<const AnimationClip> clip) {
    AnimatorState state;
    state.name = name;
    state.nameHash = Animator::StringToHash(name);
    // The parameter hides the member, hence this->name. Adding "Run" to layer "Base" hashes
    // "Base.Run"; renaming the layer afterwards leaves this hash unchanged.
    state.fullPathHash = Animator::StringToHash(this->name + "." + name);
    state.clip = std::move(clip);
    states.push_back(std::move(state));
    return states.back();
}

// Matches the short name hash only, not the full path. With duplicates the earliest state wins; -1
// means none.
int AnimatorControllerLayer::FindState(int nameHash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

AnimatorController::AnimatorController(std::string name) : _name(std::move(name)) {}

AnimatorControllerParameter& AnimatorController::AddParameter(const std::string& name,
                                                              AnimatorControllerParameterType type) {
    AnimatorControllerParameter parameter;
    parameter.name = name;
    parameter.nameHash = Animator::StringToHash(name);
    parameter.type = type;
    _parameters.push_back(std::move(parameter));
    return _parameters.back();
}

int AnimatorController::FindParameter(int nameHash) const {
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

AnimatorControllerLayer& AnimatorController::AddLayer(const std::string& name) {
    _layers.push_back(AnimatorControllerLayer{});
    _layers.back().name = name;
    return _layers.back();
}

int AnimatorController::FindLayer(const std::string& name) const {
    for (std::size_t i = 0; i < _layers.size(); ++i)
        if (_layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// Lists clips in order of first use, skipping states without one. Duplicates are judged by
// pointer, so two separate clip objects with equal contents both appear.
std::vector<std::shared_ptr<const AnimationClip>> AnimatorController::animationClips() const {
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    for (const AnimatorControllerLayer& layer : _layers)
        for (const AnimatorState& state : layer.states)
            if (state.clip && std::find(clips.begin(), clips.end(), state.clip) == clips.end())
                clips.push_back(state.clip);
    return clips;
}

}  // namespace engine
