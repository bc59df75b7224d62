/*
 * Plays the states of an AnimatorController on a transform hierarchy. SetController builds one
 * value slot per parameter and one runtime per layer, index for index with the controller; Rebind
 * matches clip curves to transforms by name at the next step. Advance is the frame step: it moves
 * playback times and collects crossed events, tests transitions, writes the pose, applies root
 * motion and last calls event handlers. Play and the cross-fades first let CatchUp spend any slept
 * time, then change a layer's playback. Playback times run on past the clip length; events, exit
 * times and root motion all work from those unwrapped times.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <unordered_map>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"

namespace engine {
namespace {

// A frame that jumps over more laps than this (a tiny clip, a huge step) fires the events of the
// last laps only: nobody wants a thousand footsteps in one frame.
constexpr double kMaxLapsPerStep = 16;

using ParamType = AnimatorControllerParameterType;

const char* TypeName(ParamType type) {
    switch (type) {
        case ParamType::Float:
            return "float";
        case ParamType::Int:
            return "int";
        case ParamType::Bool:
            return "bool";
        case ParamType::Trigger:
            return "trigger";
    }
    return "?";
}

// Depth first, parents before children, as a designer reads the hierarchy.
template <class F>
void VisitTransforms(Transform& t, F&& visit) {
    // The callable is passed down as an lvalue, not forwarded, because the same one serves all
    // siblings.
    visit(t);
    for (Transform* child : t.children()) VisitTransforms(*child, visit);
}

}  // namespace

// Compares hashes, not text, and accepts either the short name or the full path.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int hash = Animator::StringToHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

// ---- controller and parameters ----------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _sleptTime = 0.f;  // the new controller starts from its defaults now
    _controller = std::move(controller);
    // Values and layer runtimes are rebuilt in the controller's order, so an index from
    // FindParameter or into layers() also fits _values and _layers. Bone bindings are only marked
    // stale here; the next Advance or CatchUp rebuilds them. A null controller leaves both lists
    // empty.
    _values.clear();
    _layers.clear();
    _bindingsDirty = true;
    if (!_controller) return;
    for (const AnimatorControllerParameter& p : _controller->parameters()) {
        ParameterValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // Only a bool takes its default. A trigger starts unset even if the controller gives it a
        // default of true.
        v.b = p.type == ParamType::Bool && p.defaultBool;
        _values.push_back(v);
    }
    for (const AnimatorControllerLayer& layer : _controller->layers()) {
        LayerRuntime runtime;
        runtime.weight = std::clamp(layer.defaultWeight, 0.f, 1.f);
        const int count = static_cast<int>(layer.states.size());
        // An out-of-range default is pulled in: with 3 states, 7 becomes 2. A layer without states
        // gets -1, which the step, the transitions and the pose all test for and skip.
        runtime.current.state = count == 0 ? -1 : std::clamp(layer.defaultState, 0, count - 1);
        _layers.push_back(std::move(runtime));
    }
    // The base layer counts in full whatever its default weight says; SetLayerWeight refuses to
    // change it for the same reason.
    if (!_layers.empty()) _layers.front().weight = 1.f;
}

// The key alone decides: once it has been reported, a different message under the same key is
// dropped too. SetController does not clear the list, so a new controller does not repeat old
// warnings.
void Animator::WarnOnce(int key, const std::string& message) {
    if (std::find(_warned.begin(), _warned.end(), key) != _warned.end()) return;
    _warned.push_back(key);
    Log::Warning("Animator on '" + gameObject().name() + "': " + message);
}

// Lookup for the setters. It returns a slot only when the id exists with exactly the wanted type;
// otherwise it warns once and returns null, and the setter does nothing. The pointer is into
// _values, so it does not outlive a SetController.
Animator::ParameterValue* Animator::Parameter(int id, ParamType type, std::string_view name) {
    // A lambda, so that a lookup that succeeds builds no string.
    const auto label = [&] {
        // Built by appending: GCC 12 warns falsely about `"#" + std::string` here.
        std::string label(1, name.empty() ? '#' : '\'');
        if (name.empty()) return label.append(std::to_string(id));
        label.append(name).push_back('\'');
        return label;
    };
    if (!_controller) {
        WarnOnce(id, "no controller, parameter " + label() + " ignored");
        return nullptr;
    }
    const int index = _controller->FindParameter(id);
    if (index < 0) {
        WarnOnce(id, "no parameter " + label());
        return nullptr;
    }
    const ParamType actual = _controller->parameters()[static_cast<std::size_t>(index)].type;
    if (actual != type) {
        WarnOnce(id, "parameter " + label() + " is a " + TypeName(actual) + ", not a " + TypeName(type));
        return nullptr;
    }
    return &_values[static_cast<std::size_t>(index)];
}

// Lookup for the getters, silent and without a type check. Each getter reads its own field, so
// GetFloat on an int parameter does not convert the int: it returns the float field, which
// SetInteger leaves alone.
const Animator::ParameterValue* Animator::Parameter(int id) const {
    if (!_controller) return nullptr;
    const int index = _controller->FindParameter(id);
    return index < 0 ? nullptr : &_values[static_cast<std::size_t>(index)];
}

void Animator::SetFloat(int id, float value, std::string_view name) {
    if (ParameterValue* p = Parameter(id, ParamType::Float, name)) p->f = value;
}
void Animator::SetInteger(int id, int value, std::string_view name) {
    if (ParameterValue* p = Parameter(id, ParamType::Int, name)) p->i = value;
}
void Animator::SetBool(int id, bool value, std::string_view name) {
    if (ParameterValue* p = Parameter(id, ParamType::Bool, name)) p->b = value;
}
// A trigger shares the bool field. It stays set until a transition that tests it fires or the
// caller passes false, so setting it twice before then still counts once.
void Animator::SetTrigger(int id, bool value, std::string_view name) {
    if (ParameterValue* p = Parameter(id, ParamType::Trigger, name)) p->b = value;
}

float Animator::GetFloat(int id) const {
    const ParameterValue* p = Parameter(id);
    return p ? p->f : 0.f;
}
int Animator::GetInteger(int id) const {
    const ParameterValue* p = Parameter(id);
    return p ? p->i : 0;
}
bool Animator::GetBool(int id) const {
    const ParameterValue* p = Parameter(id);
    return p && p->b;
}
bool Animator::HasParameter(int id) const { return Parameter(id) != nullptr; }

// ---- playing states ---------------------------------------------------------------------------

bool Animator::ResolveState(int stateHash, std::string_view name, int& layer, int& state,
                            const char* caller) {
    std::string label(1, name.empty() ? '#' : '\'');
    if (name.empty())
        label.append(std::to_string(stateHash));
    else
        label.append(name).push_back('\'');
    // The failures below return before the caller has touched any playback or slept time, so a
    // wrong name changes nothing but the log.
    if (!_controller) {
        WarnOnce(stateHash, std::string(caller) + " " + label + " without a controller");
        return false;
    }
    const auto& layers = _controller->layers();
    if (layer >= static_cast<int>(layers.size())) {
        WarnOnce(stateHash, std::string(caller) + " " + label + ": no layer " + std::to_string(layer));
        return false;
    }
    // A negative layer searches from the base layer up and the first layer holding the state wins.
    // On success `layer` is overwritten with the real index, which the callers then use on
    // _layers.
    const int first = layer < 0 ? 0 : layer;
    const int last = layer < 0 ? static_cast<int>(layers.size()) - 1 : layer;
    for (int l = first; l <= last; ++l) {
        const int s = layers[static_cast<std::size_t>(l)].FindState(stateHash);
        if (s >= 0) {
            layer = l;
            state = s;
            return true;
        }
    }
    WarnOnce(stateHash,
             std::string(caller) + ": no state " + label +
                 (layer < 0 ? std::string(" in any layer") : " in layer " + std::to_string(layer)));
    return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    PlayState(StringToHash(stateName), stateName, layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    PlayState(stateHash, {}, layer, normalizedTime);
}

void Animator::PlayState(int stateHash, std::string_view name, int layer, float normalizedTime) {
    int state = -1;
    if (!ResolveState(stateHash, name, layer, state, "Play")) return;
    // The slept time belongs to what was playing before this call, so it is spent before the
    // switch. Afterwards it would push the new state forward by time it never missed. The layer is
    // read only after this, since catching up can start a transition.
    CatchUp();
    LayerRuntime& runtime = _layers[static_cast<std::size_t>(layer)];
    // With kKeepTime a state that is already playing alone goes on undisturbed, and one that is
    // being faded in takes over at once at the time it has reached. Any other case starts from
    // zero, including a return to the state that is fading out.
    if (normalizedTime == kKeepTime) {
        if (!runtime.inTransition && runtime.current.state == state) return;
        if (runtime.inTransition && runtime.next.state == state) {
            runtime.current = runtime.next;
            runtime.inTransition = false;
            return;
        }
        normalizedTime = 0.f;
    }
    // Normalised time is a share of the state's length: 0.5 in a state of 2 seconds starts at 1
    // second.
    const double time =
        static_cast<double>(normalizedTime) * _controller->layers()[static_cast<std::size_t>(layer)]
                                                  .states[static_cast<std::size_t>(state)]
                                                  .length();
    // Both times are equal, so no travel and no exit point lies behind the start. The fresh flag
    // lets an event placed exactly on the start time fire with the first step.
    runtime.current = Playback{state, time, time, true};
    runtime.inTransition = false;
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float offset) {
    FadeToState(StringToHash(stateName), stateName, seconds, false, layer, offset);
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float offset) {
    FadeToState(stateHash, {}, seconds, false, layer, offset);
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float offset) {
    FadeToState(StringToHash(stateName), stateName, normalizedDuration, true, layer, offset);
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float offset) {
    FadeToState(stateHash, {}, normalizedDuration, true, layer, offset);
}

void Animator::FadeToState(int stateHash, std::string_view name, float duration, bool normalized, int layer,
                           float offset) {
    int state = -1;
    if (!ResolveState(stateHash, name, layer, state, "CrossFade")) return;
    // As in PlayState, the old state uses up the slept time first. This must also come before the
    // length is read below, because catching up may change the current state.
    CatchUp();
    if (normalized) {
        // A normalised duration is a share of the outgoing state's length: 0.25 of a 2 second
        // state fades for 0.5 seconds. Without a source state the number is taken as seconds.
        const AnimatorState* source = StateOf(layer, _layers[static_cast<std::size_t>(layer)].current);
        duration *= source ? source->length() : 1.f;
    }
    StartCrossFade(layer, state, duration, offset);
}

void Animator::StartCrossFade(int layer, int state, float seconds, float normalizedOffset) {
    LayerRuntime& runtime = _layers[static_cast<std::size_t>(layer)];
    if (runtime.inTransition) {
        // A layer mixes two playbacks at most, so a fade that is cut short first settles on the
        // heavier side, a tie going to the newer state. At 0.6 of the old fade its target becomes
        // the source of the new one; at 0.4 the old source stays.
        if (Blend(runtime) >= 0.5f) runtime.current = runtime.next;
        runtime.inTransition = false;
    }
    const double time =
        static_cast<double>(normalizedOffset) * _controller->layers()[static_cast<std::size_t>(layer)]
                                                    .states[static_cast<std::size_t>(state)]
                                                    .length();
    const Playback start{state, time, time, true};
    // Written as a negation so that NaN also switches at once, as zero and negative durations do.
    // A fade thus has a positive duration, which Blend relies on when it divides.
    if (!(seconds > 0.f)) {
        runtime.current = start;
        return;
    }
    runtime.next = start;
    runtime.inTransition = true;
    runtime.transitionDuration = seconds;
    runtime.transitionElapsed = 0.f;
}

// The share of the next state, from 0 to 1; the current state has the rest. Outside a fade it is
// 0, so the current state counts in full.
float Animator::Blend(const LayerRuntime& layer) const {
    if (!layer.inTransition) return 0.f;
    return std::clamp(layer.transitionElapsed / layer.transitionDuration, 0.f, 1.f);
}

// Returns null for a bad layer or for state -1. The pointer is into the controller and must not be
// kept past a swap of it.
const AnimatorState* Animator::StateOf(int layer, const Playback& playback) const {
    if (!_controller || layer < 0 || layer >= static_cast<int>(_controller->layers().size())) return nullptr;
    const auto& states = _controller->layers()[static_cast<std::size_t>(layer)].states;
    if (playback.state < 0 || playback.state >= static_cast<int>(states.size())) return nullptr;
    return &states[static_cast<std::size_t>(playback.state)];
}

// The speeds multiply: animator 1, state 1.5 and parameter 2 give 3 clip seconds per second. A
// negative result plays backwards. A missing speed parameter leaves the rate as it is. Layer and
// state are not checked here, so callers must pass valid ones.
float Animator::StateRate(int layer, int state) const {
    const AnimatorState& s =
        _controller->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    float rate = speed * s.speed;
    if (s.useSpeedParameter)
        if (const ParameterValue* p = Parameter(s.speedParameterHash)) rate *= p->f;
    return rate;
}

AnimatorStateInfo Animator::Info(int layer, const Playback& playback) const {
    AnimatorStateInfo info;
    const AnimatorState* state = StateOf(layer, playback);
    if (!state) return info;
    info.shortNameHash = state->nameHash;
    info.fullPathHash = state->fullPathHash;
    info.length = state->length();
    // Not wrapped: whole laps are in front of the point. 5 seconds into a 2 second loop gives 2.5,
    // half way through the third lap.
    info.normalizedTime = static_cast<float>(playback.time / info.length);
    info.speed = StateRate(layer, playback.state);
    info.loop = state->clip && state->clip->isLooping();
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return {};
    return Info(layer, _layers[static_cast<std::size_t>(layer)].current);
}

// Outside a fade `next` can hold leftovers from an earlier one, so a default info is returned
// instead.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    return Info(layer, _layers[static_cast<std::size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(_layers.size()) &&
           _layers[static_cast<std::size_t>(layer)].inTransition;
}

int Animator::layerCount() const { return static_cast<int>(_layers.size()); }

int Animator::GetLayerIndex(std::string_view name) const {
    return _controller ? _controller->FindLayer(std::string(name)) : -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return 0.f;
    return _layers[static_cast<std::size_t>(layer)].weight;
}

// Layer 0 is refused along with indices out of range, because the base layer is always at full
// weight.
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer <= 0 || layer >= static_cast<int>(_layers.size())) return;
    _layers[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.f, 1.f);
}

Animator::EventHandlers& Animator::Events(std::string_view functionName) {
    const int hash = StringToHash(functionName);
    for (Listener& l : _listeners)
        if (l.hash == hash) return *l.handlers;
    // The handlers sit behind a pointer so that a reference handed out earlier stays valid when
    // the list grows, even if a running handler asks for a new event name. They are kept when the
    // controller changes.
    _listeners.push_back(Listener{hash, std::make_unique<EventHandlers>()});
    return *_listeners.back().handlers;
}

// ---- bones ------------------------------------------------------------------------------------

void Animator::Rebind() {
    _bindingsDirty = false;
    // The old bindings are needed below: their transforms have been posed since, so their present
    // local values are no longer the rest pose.
    std::vector<Binding> previous = std::move(_bindings);
    _bindings.clear();
    for (LayerRuntime& runtime : _layers) {
        runtime.mask.clear();
        runtime.curveBindings.clear();
        runtime.rootBinding.clear();
    }
    if (!_controller) return;

    // Every bone some clip keys, with the channels it keys.
    std::unordered_map<std::string, std::size_t> byName;
    for (const auto& clip : _controller->animationClips()) {
        for (const BoneCurve& curve : clip->curves()) {
            // The map offers the index the next binding will get, and the binding is added only if
            // the name is new. Clips that key the same bone therefore share one binding.
            auto [it, added] = byName.try_emplace(curve.bone, _bindings.size());
            if (added) _bindings.push_back(Binding{nullptr, curve.bone});
            // Taken after the push_back, which may move the vector's storage.
            Binding& b = _bindings[it->second];
            // The flags gather over all clips. A channel that no clip keys is never written by
            // EvaluatePose, so other code can drive it.
            b.writesPosition = b.writesPosition || !curve.positions.empty();
            b.writesRotation = b.writesRotation || !curve.rotations.empty();
            b.writesScale = b.writesScale || !curve.scales.empty();
        }
    }
    VisitTransforms(transform(), [&](Transform& t) {
        auto it = byName.find(t.gameObject().name());
        // The first transform with the name in the walk gets the binding; later ones with the same
        // name are left alone. A bone the walk does not find keeps a null transform.
        if (it == byName.end() || _bindings[it->second].transform) return;
        Binding& b = _bindings[it->second];
        b.transform = &t;
        b.restPosition = t.localPosition();
        b.restRotation = t.localRotation();
        b.restScale = t.localScale();
        // A transform that was bound before keeps its recorded rest pose. Reading it afresh would
        // turn whatever frame it was last posed in into its rest pose.
        for (const Binding& old : previous)
            if (old.transform.get() == &t) {
                b.restPosition = old.restPosition;
                b.restRotation = old.restRotation;
                b.restScale = old.restScale;
            }
    });

    const auto& layers = _controller->layers();
    for (std::size_t l = 0; l < layers.size(); ++l) {
        LayerRuntime& runtime = _layers[l];
        const AnimatorControllerLayer& layer = layers[l];
        // An empty mask lets the layer move every bone; otherwise only the listed ones. Listed
        // names that no clip keys have no binding and are passed over.
        runtime.mask.assign(_bindings.size(), layer.mask.empty() ? 1 : 0);
        for (const std::string& bone : layer.mask)
            if (auto it = byName.find(bone); it != byName.end()) runtime.mask[it->second] = 1;
        for (const AnimatorState& state : layer.states) {
            std::vector<int> map;
            int root = -1;
            if (state.clip) {
                for (const BoneCurve& curve : state.clip->curves()) {
                    // Throws if the name is unknown, so the controller's animationClips() must
                    // include the clip of every state.
                    const std::size_t b = byName.at(curve.bone);
                    // Runs parallel to the clip's curves, so a bone missing from the hierarchy
                    // still takes an entry, -1, and Accumulate skips it.
                    map.push_back(_bindings[b].transform ? static_cast<int>(b) : -1);
                }
                if (auto it = byName.find(state.clip->rootMotionBone()); it != byName.end())
                    root = _bindings[it->second].transform ? static_cast<int>(it->second) : -1;
            }
            // Added for states without a clip too, because both lists are indexed by state number.
            runtime.curveBindings.push_back(std::move(map));
            runtime.rootBinding.push_back(root);
        }
    }
    // The pose buffers are sized here, parallel to the bindings, so a step only has to refill
    // them.
    _positions.assign(_bindings.size(), glm::vec3(0.f));
    _rotations.assign(_bindings.size(), Rotation::Identity());
    _scales.assign(_bindings.size(), glm::vec3(1.f));
    _channels.assign(_bindings.size(), Channel{});
}

// ---- one step ---------------------------------------------------------------------------------

void Animator::Advance(float deltaTime) {
    // An event handler that advances its own animator would tear the step apart.
    if (_advancing || !_controller || !IsAlive()) return;
    _advancing = true;
    // The pending events are bare pointers into the clips' event lists, so the clips must live
    // until FireEvents is done.
    const std::shared_ptr<const AnimatorController> keep = _controller;  // handlers may swap it
    if (_bindingsDirty) Rebind();
    _pendingEvents.clear();
    // Layers go from the base up, each moving before its transitions are tested. A trigger used by
    // a lower layer is already cleared when a higher one looks at it.
    for (int l = 0; l < static_cast<int>(_layers.size()); ++l) {
        AdvanceLayer(l, deltaTime);
        EvaluateTransitions(l);
    }
    // Handlers run last so that they see this step's pose and position, and so that a state change
    // they make cannot disturb layers half way through.
    EvaluatePose();
    if (applyRootMotion) ApplyRootMotion();
    FireEvents();
    _advancing = false;
}

void Animator::CatchUp() {
    // The _advancing test keeps a Play called from an event handler from starting a second step
    // inside the first.
    if (_sleptTime <= 0.f || _advancing || !_controller || !IsAlive()) return;
    const float missed = _sleptTime;
    // Cleared before stepping. If the animator sleeps on after a Play, the time it misses from
    // here is counted from zero.
    _sleptTime = 0.f;
    _advancing = true;
    const std::shared_ptr<const AnimatorController> keep = _controller;
    if (_bindingsDirty) Rebind();
    // The whole gap is one large step: after 10 seconds asleep each layer moves 10 seconds and
    // then tests its transitions once, so it starts at most one of them. No pose is written here;
    // the next Advance does that.
    for (int l = 0; l < static_cast<int>(_layers.size()); ++l) {
        AdvanceLayer(l, missed);
        EvaluateTransitions(l);
    }
    if (applyRootMotion) ApplyRootMotion();
    // Events crossed while asleep are dropped, not fired late.
    _pendingEvents.clear();
    _advancing = false;
}

void Animator::AdvanceLayer(int layer, float deltaTime) {
    LayerRuntime& runtime = _layers[static_cast<std::size_t>(layer)];
    if (runtime.current.state < 0) return;
    // During a fade both states keep moving, each at its own rate.
    AdvancePlayback(layer, runtime.current, deltaTime);
    if (!runtime.inTransition) return;
    AdvancePlayback(layer, runtime.next, deltaTime);
    // The fade follows the animator's speed but not the state's: at speed 0.5 a step of 0.1
    // seconds adds 0.05. The absolute value lets a fade finish during backward play, and speed 0
    // freezes it.
    runtime.transitionElapsed += deltaTime * std::fabs(speed);
    if (runtime.transitionElapsed >= runtime.transitionDuration) {
        // The copy brings the previous time along, so exit times and root motion still see the
        // whole of this step for the new current state.
        runtime.current = runtime.next;
        runtime.inTransition = false;
    }
}

void Animator::AdvancePlayback(int layer, Playback& playback, float deltaTime) {
    // Set before the early return, so that a playback standing still covers no distance and
    // crosses no exit point.
    playback.previousTime = playback.time;
    const double step = static_cast<double>(deltaTime) * StateRate(layer, playback.state);
    // Returning here leaves the fresh flag set, so an event on the start time still fires once
    // playback really moves.
    if (step == 0) return;
    playback.time += step;
    const AnimatorState* state = StateOf(layer, playback);
    if (state->clip && !state->clip->events().empty())
        CollectEvents(*state->clip, playback.previousTime, playback.time, playback.fresh);
    playback.fresh = false;
}

void Animator::CollectEvents(const AnimationClip& clip, double from, double to, bool inclusive) {
    const auto& events = clip.events();
    const double length = clip.length();
    const bool forward = to > from;
    auto crossed = [&](double at) {
        if (at == from) return inclusive;
        return forward ? (at > from && at <= to) : (at < from && at >= to);
    };
    if (!clip.isLooping()) {
        const auto visit = [&](const AnimationEvent& e) {
            if (crossed(e.time)) _pendingEvents.push_back(&e);
        };
        if (forward)
            std::for_each(events.begin(), events.end(), visit);
        else
            std::for_each(events.rbegin(), events.rend(), visit);
        return;
    }
    // Each lap repeats the events one length further on. In a 1 second loop, a step from 0.8 to
    // 2.3 visits laps 0 to 2, and an event at 0.1 is tested at 0.1, 1.1 and 2.1; the last two are
    // crossed.
    double firstLap = std::floor(std::min(from, to) / length);
    double lastLap = std::floor(std::max(from, to) / length);
    // The laps nearest the end of the step are kept. Forwards from lap 0 to 100, laps 84 to 100
    // remain; backwards from 100 to 0, laps 16 to 0.
    if (lastLap - firstLap > kMaxLapsPerStep) {
        if (forward)
            firstLap = lastLap - kMaxLapsPerStep;
        else
            lastLap = firstLap + kMaxLapsPerStep;
    }
    if (forward) {
        for (double lap = firstLap; lap <= lastLap; ++lap)
            for (const AnimationEvent& e : events)
                if (crossed(lap * length + e.time)) _pendingEvents.push_back(&e);
    } else {
        for (double lap = lastLap; lap >= firstLap; --lap)
            for (auto e = events.rbegin(); e != events.rend(); ++e)
                if (crossed(lap * length + e->time)) _pendingEvents.push_back(&*e);
    }
}

void Animator::EvaluateTransitions(int layer) {
    LayerRuntime& runtime = _layers[static_cast<std::size_t>(layer)];
    // A running fade blocks further transitions on its layer; only Play or a cross-fade call can
    // cut it short.
    if (runtime.inTransition || runtime.current.state < 0) return;
    const AnimatorControllerLayer& definition = _controller->layers()[static_cast<std::size_t>(layer)];
    const AnimatorState& source = definition.states[static_cast<std::size_t>(runtime.current.state)];
    const AnimatorStateTransition* fired = nullptr;
    // Any-state transitions come before the state's own, and in both lists the first that passes
    // wins, so their order is their priority.
    for (const AnimatorStateTransition& t : definition.anyStateTransitions) {
        // Without this a condition that stays true would restart the current state again and
        // again.
        if (t.destination == runtime.current.state && !t.canTransitionToSelf) continue;
        if (Passes(t, source, runtime.current)) {
            fired = &t;
            break;
        }
    }
    if (!fired)
        for (const AnimatorStateTransition& t : source.transitions)
            if (Passes(t, source, runtime.current)) {
                fired = &t;
                break;
            }
    if (!fired) return;
    // Only the triggers of the transition taken are used up; others stay set for a later step.
    ConsumeTriggers(*fired);
    StartCrossFade(layer, fired->destination, fired->duration, fired->offset);
}

bool Animator::Passes(const AnimatorStateTransition& transition, const AnimatorState& source,
                      const Playback& playback) const {
    if (transition.destination < 0) return false;
    // All conditions must hold; a transition without any passes on its exit time alone, or at once
    // if it has none.
    for (const AnimatorCondition& c : transition.conditions)
        if (!Holds(c)) return false;
    if (!transition.hasExitTime) return true;
    const double length = source.length();
    const double now = playback.time / length;
    const double exit = transition.exitTime;
    // Here the exit time is a threshold in total laps that stays passed: 1.5 holds from one and a
    // half laps on.
    if (exit >= 1.0 || !(source.clip && source.clip->isLooping())) return now >= exit;
    // Below one on a loop: at that point of every lap, so the last such point not after now must
    // lie after where this step began.
    const double before = playback.previousTime / length;
    // With exit 0.75, a step from 2.6 to 2.8 laps finds the point 2.75, which lies after 2.6, and
    // passes. The next step, from 2.8 to 2.9, finds 2.75 again and does not.
    return std::floor(now - exit) + exit > before;
}

bool Animator::Holds(const AnimatorCondition& condition) const {
    const int index = _controller->FindParameter(condition.parameterHash);
    // A condition on an unknown parameter fails, whatever its mode, and so blocks its transition.
    if (index < 0) return false;
    const ParamType type = _controller->parameters()[static_cast<std::size_t>(index)].type;
    const ParameterValue& v = _values[static_cast<std::size_t>(index)];
    // Thresholds are floats, so ints are converted to compare. Equals and NotEqual are exact, with
    // no tolerance.
    const float number = type == ParamType::Int ? static_cast<float>(v.i) : v.f;
    switch (condition.mode) {
        case AnimatorConditionMode::If:
            return v.b;
        case AnimatorConditionMode::IfNot:
            return !v.b;
        case AnimatorConditionMode::Greater:
            return number > condition.threshold;
        case AnimatorConditionMode::Less:
            return number < condition.threshold;
        case AnimatorConditionMode::Equals:
            return number == condition.threshold;
        case AnimatorConditionMode::NotEqual:
            return number != condition.threshold;
    }
    return false;
}

void Animator::ConsumeTriggers(const AnimatorStateTransition& transition) {
    for (const AnimatorCondition& c : transition.conditions) {
        const int index = _controller->FindParameter(c.parameterHash);
        // Goes by the parameter's type, not the condition's mode; bools in the same transition
        // keep their value.
        if (index >= 0 &&
            _controller->parameters()[static_cast<std::size_t>(index)].type == ParamType::Trigger)
            _values[static_cast<std::size_t>(index)].b = false;
    }
}

// ---- pose -------------------------------------------------------------------------------------

void Animator::EvaluatePose() {
    const std::size_t n = _bindings.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Each step starts again from the rest pose, so additive layers do not pile up from frame
        // to frame and a bone that no active state keys returns to rest.
        _positions[i] = _bindings[i].restPosition;
        _rotations[i] = _bindings[i].restRotation;
        _scales[i] = _bindings[i].restScale;
    }
    const auto& layers = _controller->layers();
    for (int l = 0; l < static_cast<int>(_layers.size()); ++l) {
        const LayerRuntime& runtime = _layers[static_cast<std::size_t>(l)];
        const float weight = l == 0 ? 1.f : runtime.weight;
        if (weight <= 0.f || runtime.current.state < 0) continue;
        // The channels hold the weighted sum of one layer's states and are cleared before the next
        // layer uses them.
        std::fill(_channels.begin(), _channels.end(), Channel{});
        const float blend = Blend(runtime);
        Accumulate(l, runtime.current, 1.f - blend);
        if (runtime.inTransition) Accumulate(l, runtime.next, blend);

        const bool additive =
            l > 0 && layers[static_cast<std::size_t>(l)].blending == AnimatorLayerBlendingMode::Additive;
        for (std::size_t i = 0; i < n; ++i) {
            const Channel& c = _channels[i];
            // An overriding layer moves the result towards the average of the states that key the
            // bone, by as much as they weigh. If only the incoming state keys it, at blend 0.25 on
            // a layer of weight 0.5, the bone goes 0.125 of the way. An additive layer adds its
            // weighted offset directly.
            if (c.positionWeight > 0.f) {
                if (additive)
                    _positions[i] += c.position * weight;
                else
                    _positions[i] +=
                        (c.position / c.positionWeight - _positions[i]) * (c.positionWeight * weight);
            }
            if (c.rotationWeight > 0.f) {
                // The channel holds a weighted sum of quaternions, which must be brought back to
                // unit length before use. The lost weight comes back as the lerp factor. An
                // additive turn is scaled down from identity and multiplied on the right, matching
                // how Accumulate forms it.
                const glm::quat mixed = glm::normalize(c.rotation);
                if (additive)
                    _rotations[i] = glm::normalize(_rotations[i] * Rotation::Lerp(Rotation::Identity(), mixed,
                                                                                  c.rotationWeight * weight));
                else
                    _rotations[i] = Rotation::Lerp(_rotations[i], mixed, c.rotationWeight * weight);
            }
            // For an additive layer, a relative change of 0.2 at layer weight 0.5 multiplies the
            // scale by 1.1.
            if (c.scaleWeight > 0.f) {
                // An additive layer's scale multiplies: a clip keyed at its first key's size changes nothing.
                if (additive)
                    _scales[i] *= glm::vec3(1.f) + c.scale * weight;
                else
                    _scales[i] += (c.scale / c.scaleWeight - _scales[i]) * (c.scaleWeight * weight);
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Binding& b = _bindings[i];
        Transform* t = b.transform.get();
        // Bones not found in the hierarchy have no transform to write to.
        if (!t) continue;
        if (b.writesPosition) t->SetLocalPosition(_positions[i]);
        if (b.writesRotation) t->SetLocalRotation(_rotations[i]);
        if (b.writesScale) t->SetLocalScale(_scales[i]);
    }
}

// Adds one state's keyed values, weighted, to the channels. Bones that state does not key get
// nothing, so that in the blend they keep what the layers below (or the rest pose) hold.
void Animator::Accumulate(int layer, const Playback& playback, float weight) {
    if (weight <= 0.f) return;
    const AnimatorState* state = StateOf(layer, playback);
    if (!state || !state->clip) return;
    const LayerRuntime& runtime = _layers[static_cast<std::size_t>(layer)];
    const std::vector<int>& map = runtime.curveBindings[static_cast<std::size_t>(playback.state)];
    // Root motion comes from the base layer alone. With applyRootMotion off, the bone keeps its
    // travel in the pose.
    const int rootBinding =
        layer == 0 && applyRootMotion ? runtime.rootBinding[static_cast<std::size_t>(playback.state)] : -1;
    const bool additive = layer > 0 && _controller->layers()[static_cast<std::size_t>(layer)].blending ==
                                           AnimatorLayerBlendingMode::Additive;
    const float time = state->clip->WrapTime(playback.time);
    const auto& curves = state->clip->curves();
    for (std::size_t c = 0; c < curves.size(); ++c) {
        const int b = map[c];
        // Skips bones that are missing from the hierarchy or masked out of this layer.
        if (b < 0 || !runtime.mask[static_cast<std::size_t>(b)]) continue;
        const BoneCurve& curve = curves[c];
        Channel& channel = _channels[static_cast<std::size_t>(b)];
        if (!curve.positions.empty()) {
            glm::vec3 p = curve.SamplePosition(time);
            // Additive clips count from their first key, so a clip that holds its first key adds
            // nothing.
            if (additive) p -= curve.positions.front().value;
            if (b == rootBinding) {
                // The travel goes to the object; the bone keeps only its height.
                p.x = _bindings[static_cast<std::size_t>(b)].restPosition.x;
                p.z = _bindings[static_cast<std::size_t>(b)].restPosition.z;
            }
            channel.position += p * weight;
            channel.positionWeight += weight;
        }
        if (!curve.rotations.empty()) {
            glm::quat q = curve.SampleRotation(time);
            // The turn that leads from the first key to the sample: first key times this gives the
            // sample.
            if (additive) q = glm::inverse(curve.rotations.front().value) * q;
            // q and -q are the same rotation, but summed with opposite signs they would cancel
            // out. Flipping to the side of the sum so far keeps the mix on the shorter arc.
            if (channel.rotationWeight > 0.f && glm::dot(channel.rotation, q) < 0.f) q = -q;
            channel.rotation = channel.rotation + q * weight;
            channel.rotationWeight += weight;
        }
        if (!curve.scales.empty()) {
            glm::vec3 s = curve.SampleScale(time);
            // Additive: the relative change from the first key, which the layer multiplies in.
            if (additive) s = s / curve.scales.front().value - glm::vec3(1.f);
            channel.scale += s * weight;
            channel.scaleWeight += weight;
        }
    }
}

void Animator::ApplyRootMotion() {
    if (_layers.empty()) return;
    const LayerRuntime& runtime = _layers.front();
    if (runtime.current.state < 0) return;
    glm::vec3 local(0.f);
    Transform* space = nullptr;
    const float blend = Blend(runtime);
    const auto add = [&](const Playback& playback, float weight) {
        const AnimatorState* state = StateOf(0, playback);
        if (weight <= 0.f || !state || !state->clip) return;
        // The unwrapped times make a loop's wrap count as onward travel, not as a jump back to the
        // start. During a fade both states' travel is mixed by the same weights as the pose.
        local += state->clip->RootMotionDelta(playback.previousTime, playback.time) * weight;
        const int b = runtime.rootBinding[static_cast<std::size_t>(playback.state)];
        // The keys are local to the bone's parent, so the travel is turned into world space from
        // there. The first state with a bound root bone decides which parent is used.
        if (Transform* bone = b >= 0 ? _bindings[static_cast<std::size_t>(b)].transform.get() : nullptr;
            bone && !space)
            space = bone->parent();
    };
    add(runtime.current, 1.f - blend);
    if (runtime.inTransition) add(runtime.next, blend);
    if (local == glm::vec3(0.f)) return;
    // If the root bone is not in the hierarchy, the travel is read in the object's own space.
    if (!space) space = &transform();
    // With w at 0 the matrix's translation drops out and its rotation and scale remain: under a
    // scale of 2 the object travels twice as far.
    const glm::vec3 world = glm::vec3(space->localToWorldMatrix() * glm::vec4(local, 0.f));
    transform().SetPosition(transform().position() + world);
}

void Animator::FireEvents() {
    // The list cannot change under this loop: Advance and CatchUp, which refill or clear it,
    // return at once while _advancing is set.
    for (const AnimationEvent* e : _pendingEvents) {
        // A handler may destroy the object, so this is asked again before each event.
        if (!IsAlive()) break;
        EventHandlers* handlers = nullptr;
        // Looked up for each event, since an earlier handler may have added listeners.
        for (Listener& l : _listeners)
            if (l.hash == e->functionHash) handlers = l.handlers.get();
        if (!handlers) continue;
        // An exception that got out would leave _advancing set, and the animator would never step
        // again. Caught here, it costs one event its handlers and the later events still fire.
        try {
            handlers->Invoke(*e);
        } catch (const std::exception& ex) {
            Log::Error("Animation event '" + e->functionName + "' on '" + gameObject().name() +
                       "' failed: " + ex.what());
        } catch (...) {
            Log::Error("Animation event '" + e->functionName + "' on '" + gameObject().name() + "' failed");
        }
    }
    _pendingEvents.clear();
}

// ---- registration -----------------------------------------------------------------------------

void Animator::OnEnable() {
    // With no current system nothing is registered; a system made later finds the enabled
    // animators itself.
    if (AnimationSystem::HasCurrent()) AnimationSystem::Current().Add(*this);
}

void Animator::OnDisable() {
    // Leaves the system it signed up with, which need not be the current one by now. A destroyed
    // system has already cleared this pointer.
    if (_system) _system->Remove(*this);
}

}  // namespace engine
