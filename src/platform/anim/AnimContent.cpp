#include "platform/anim/AnimContent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/anim/Animator.h"
#include "platform/math/Rotation.h"
#include "platform/content/JsonReader.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

constexpr auto Field = &JsonReader::Field;
constexpr auto Item = &JsonReader::Item;
constexpr auto kRequired = JsonReader::Required;
constexpr auto kOptional = JsonReader::Optional;

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

// ---- rig --------------------------------------------------------------------------------------

bool ReadBone(JsonReader& r, const Json& b, const std::string& path, Rig& rig) {
    if (!r.Object(b, path, {"name", "parent", "position", "rotation"})) return false;
    std::string name, parent;
    glm::vec3 position(0.f), euler(0.f);
    const Json* v;
    if (!r.Text(b, path, "name", name)) return false;
    if ((v = JsonReader::Find(b, "parent")) && !v->is_null() && !r.Text(*v, Field(path, "parent"), parent))
        return false;
    if (!r.Vec3(b, path, "position", position, kOptional)) return false;
    if (!r.Vec3(b, path, "rotation", euler, kOptional)) return false;
    if (rig.IndexOf(name) >= 0) return r.Fail(Field(path, "name"), "a second bone named '" + name + "'");
    if (parent.empty() && !rig.empty())
        return r.Fail(Field(path, "parent"), "missing: only the first bone is the root");
    if (!parent.empty() && rig.IndexOf(parent) < 0)
        return r.Fail(Field(path, "parent"), "no bone '" + parent + "' before this one");
    rig.AddBone(name, parent, position, Rotation::Euler(euler));
    return true;
}

// ---- clip -------------------------------------------------------------------------------------

bool ReadKeys(JsonReader& r, const Json& keys, const std::string& path, float length, bool rotation,
              BoneCurve& curve) {
    if (!r.Array(keys, path)) return false;
    if (keys.empty()) return r.Fail(path, "needs at least one key");
    float previous = -1.f;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string at = Item(path, i);
        float k[4];
        if (!keys[i].is_array() || keys[i].size() != 4)
            return r.Fail(at,
                          rotation ? "expected [time, x, y, z] (Euler degrees)" : "expected [time, x, y, z]");
        if (!r.Numbers(keys[i], at, k)) return false;
        if (k[0] < 0.f || k[0] > length) return r.Fail(Item(at, 0), "time outside 0..length");
        if (k[0] <= previous) return r.Fail(Item(at, 0), "times must increase from key to key");
        previous = k[0];
        if (rotation)
            curve.AddRotationKey(k[0], Rotation::Euler(k[1], k[2], k[3]));
        else
            curve.AddPositionKey(k[0], glm::vec3(k[1], k[2], k[3]));
    }
    return true;
}

bool ReadEvent(JsonReader& r, const Json& e, const std::string& path, float length, AnimationClip& clip) {
    if (!r.Object(e, path, {"time", "function", "int", "float", "string"})) return false;
    AnimationEvent event;
    const Json* v;
    if (!r.Number(e, path, "time", event.time)) return false;
    if (event.time < 0.f || event.time > length) return r.Fail(Field(path, "time"), "outside 0..length");
    if (!r.Text(e, path, "function", event.functionName)) return false;
    if (!r.Integer(e, path, "int", event.intParameter, kOptional)) return false;
    if (!r.Number(e, path, "float", event.floatParameter, kOptional)) return false;
    if ((v = JsonReader::Find(e, "string")) &&
        !r.Text(*v, Field(path, "string"), event.stringParameter, true))
        return false;
    event.functionHash = Animator::StringToHash(event.functionName);
    clip.AddEvent(std::move(event));
    return true;
}

bool ReadClip(JsonReader& r, const Json& j, const std::string& name, const Rig* rig,
              std::shared_ptr<AnimationClip>& out) {
    if (!r.Object(j, "", {"length", "loop", "rootMotionBone", "curves", "events"})) return false;
    float length = 0.f;
    bool loop = false;
    if (!r.Number(j, "", "length", length)) return false;
    if (!(length > 0.f)) return r.Fail("length", "must be above 0");
    if (!r.Bool(j, "", "loop", loop, kOptional)) return false;
    auto clip = std::make_shared<AnimationClip>(name, length, loop);

    const Json* curves = r.Get(j, "", "curves", kRequired);
    if (!curves) return false;
    if (!curves->is_object())
        return r.Fail("curves", "expected an object keyed by bone name, not " + JsonReader::Kind(*curves));
    for (const auto& [bone, channels] : curves->items()) {
        const std::string path = Field("curves", bone);
        if (rig && rig->IndexOf(bone) < 0) return r.Fail(path, "no bone of that name in the rig");
        if (!r.Object(channels, path, {"position", "rotation"})) return false;
        if (channels.empty()) return r.Fail(path, "needs \"position\" or \"rotation\" keys");
        BoneCurve& curve = clip->AddCurve(bone);
        const Json* v;
        if ((v = JsonReader::Find(channels, "position")) &&
            !ReadKeys(r, *v, Field(path, "position"), length, false, curve))
            return false;
        if ((v = JsonReader::Find(channels, "rotation")) &&
            !ReadKeys(r, *v, Field(path, "rotation"), length, true, curve))
            return false;
    }

    const Json* v;
    if ((v = JsonReader::Find(j, "events"))) {
        if (!r.Array(*v, "events")) return false;
        for (std::size_t i = 0; i < v->size(); ++i)
            if (!ReadEvent(r, (*v)[i], Item("events", i), length, *clip)) return false;
    }

    if ((v = JsonReader::Find(j, "rootMotionBone"))) {
        std::string bone;
        if (!r.Text(*v, "rootMotionBone", bone)) return false;
        const int curve = clip->FindCurve(bone);
        if (curve < 0 || clip->curves()[static_cast<std::size_t>(curve)].positions.empty())
            return r.Fail("rootMotionBone", "'" + bone + "' has no position keys in this clip");
        clip->SetRootMotionBone(bone);
    }
    out = std::move(clip);
    return true;
}

// ---- controller -------------------------------------------------------------------------------

using ParamType = AnimatorControllerParameterType;

bool ReadParameter(JsonReader& r, const Json& p, const std::string& path, AnimatorController& controller) {
    if (!r.Object(p, path, {"name", "type", "default"})) return false;
    std::string name, typeName;
    const Json* v;
    if (!r.Text(p, path, "name", name)) return false;
    if (controller.FindParameter(Animator::StringToHash(name)) >= 0)
        return r.Fail(Field(path, "name"), "a second parameter named '" + name + "'");
    if (!r.Text(p, path, "type", typeName)) return false;
    ParamType type;
    if (SameText(typeName, "float"))
        type = ParamType::Float;
    else if (SameText(typeName, "int"))
        type = ParamType::Int;
    else if (SameText(typeName, "bool"))
        type = ParamType::Bool;
    else if (SameText(typeName, "trigger"))
        type = ParamType::Trigger;
    else
        return r.Fail(Field(path, "type"), "'" + typeName + "' is not float, int, bool or trigger");
    AnimatorControllerParameter& parameter = controller.AddParameter(name, type);
    if (!(v = JsonReader::Find(p, "default"))) return true;
    const std::string at = Field(path, "default");
    switch (type) {
        case ParamType::Float:
            return r.Number(*v, at, parameter.defaultFloat);
        case ParamType::Int:
            return r.Integer(*v, at, parameter.defaultInt);
        case ParamType::Bool:
            return r.Bool(*v, at, parameter.defaultBool);
        case ParamType::Trigger:
            return r.Fail(at, "a trigger has no default");
    }
    return true;
}

bool ReadCondition(JsonReader& r, const Json& c, const std::string& path,
                   const AnimatorController& controller, AnimatorCondition& out) {
    if (!r.Object(c, path, {"parameter", "mode", "threshold"})) return false;
    std::string name, modeName;
    const Json* v;
    if (!r.Text(c, path, "parameter", name)) return false;
    const int index = controller.FindParameter(Animator::StringToHash(name));
    if (index < 0) return r.Fail(Field(path, "parameter"), "no parameter '" + name + "'");
    const ParamType type = controller.parameters()[static_cast<std::size_t>(index)].type;
    if (!r.Text(c, path, "mode", modeName)) return false;
    using Mode = AnimatorConditionMode;
    struct Named {
        const char* name;
        Mode mode;
    };
    static constexpr Named kModes[] = {{"If", Mode::If},           {"IfNot", Mode::IfNot},
                                       {"Greater", Mode::Greater}, {"Less", Mode::Less},
                                       {"Equals", Mode::Equals},   {"NotEqual", Mode::NotEqual}};
    const Named* mode = nullptr;
    for (const Named& m : kModes)
        if (SameText(m.name, modeName)) mode = &m;
    if (!mode)
        return r.Fail(Field(path, "mode"),
                      "'" + modeName + "' is not If, IfNot, Greater, Less, Equals or NotEqual");
    out.mode = mode->mode;
    out.parameterHash = Animator::StringToHash(name);

    const bool flag = out.mode == Mode::If || out.mode == Mode::IfNot;
    const bool order = out.mode == Mode::Greater || out.mode == Mode::Less;
    const bool fits = flag    ? (type == ParamType::Bool || type == ParamType::Trigger)
                      : order ? (type == ParamType::Int || type == ParamType::Float)
                              : type == ParamType::Int;
    if (!fits)
        return r.Fail(Field(path, "mode"), std::string(mode->name) + " does not apply to " +
                                               (type == ParamType::Float  ? "float"
                                                : type == ParamType::Int  ? "int"
                                                : type == ParamType::Bool ? "bool"
                                                                          : "trigger") +
                                               " parameter '" + name + "'");
    v = JsonReader::Find(c, "threshold");
    if (flag) {
        if (v) return r.Fail(Field(path, "threshold"), std::string(mode->name) + " takes no threshold");
        return true;
    }
    if (!v) return r.Fail(Field(path, "threshold"), "missing");
    if (type == ParamType::Int) {
        int whole = 0;
        if (!r.Integer(*v, Field(path, "threshold"), whole)) return false;
        out.threshold = static_cast<float>(whole);
        return true;
    }
    return r.Number(*v, Field(path, "threshold"), out.threshold);
}

bool ReadState(JsonReader& r, const Json& s, const std::string& path, const AnimContent::ClipMap& clips,
               const AnimatorController& controller, AnimatorControllerLayer& layer) {
    if (!r.Object(s, path, {"name", "clip", "speed", "speedParameter"})) return false;
    std::string name;
    const Json* v;
    if (!r.Text(s, path, "name", name)) return false;
    if (SameText(name, "Any"))
        return r.Fail(Field(path, "name"), "'Any' stands for any state in transitions");
    if (layer.FindState(Animator::StringToHash(name)) >= 0)
        return r.Fail(Field(path, "name"), "a second state named '" + name + "' in this layer");
    std::shared_ptr<const AnimationClip> clip;
    if ((v = JsonReader::Find(s, "clip"))) {
        std::string clipName;
        if (!r.Text(*v, Field(path, "clip"), clipName)) return false;
        auto it = clips.find(clipName);
        if (it == clips.end()) return r.Fail(Field(path, "clip"), "no clip '" + clipName + "'");
        clip = it->second;
    }
    AnimatorState& state = layer.AddState(name, std::move(clip));
    if (!r.Number(s, path, "speed", state.speed, kOptional)) return false;
    if ((v = JsonReader::Find(s, "speedParameter"))) {
        std::string parameter;
        if (!r.Text(*v, Field(path, "speedParameter"), parameter)) return false;
        const int index = controller.FindParameter(Animator::StringToHash(parameter));
        if (index < 0) return r.Fail(Field(path, "speedParameter"), "no parameter '" + parameter + "'");
        if (controller.parameters()[static_cast<std::size_t>(index)].type != ParamType::Float)
            return r.Fail(Field(path, "speedParameter"), "'" + parameter + "' is not a float parameter");
        state.useSpeedParameter = true;
        state.speedParameterHash = Animator::StringToHash(parameter);
    }
    return true;
}

int StateIndex(const AnimatorControllerLayer& layer, const std::string& name) {
    return layer.FindState(Animator::StringToHash(name));
}

bool ReadTransition(JsonReader& r, const Json& t, const std::string& path,
                    const AnimatorController& controller, AnimatorControllerLayer& layer) {
    if (!r.Object(t, path,
                  {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"}))
        return false;
    AnimatorStateTransition transition;
    std::string to;
    const Json* v;
    if (!r.Text(t, path, "to", to)) return false;
    transition.destination = StateIndex(layer, to);
    if (transition.destination < 0) return r.Fail(Field(path, "to"), "no state '" + to + "' in this layer");

    if ((v = JsonReader::Find(t, "conditions"))) {
        if (!r.Array(*v, Field(path, "conditions"))) return false;
        for (std::size_t i = 0; i < v->size(); ++i) {
            AnimatorCondition condition;
            if (!ReadCondition(r, (*v)[i], Item(Field(path, "conditions"), i), controller, condition))
                return false;
            transition.conditions.push_back(condition);
        }
    }
    if ((v = JsonReader::Find(t, "exitTime"))) {
        if (!r.Number(*v, Field(path, "exitTime"), transition.exitTime)) return false;
        if (transition.exitTime < 0.f) return r.Fail(Field(path, "exitTime"), "must not be negative");
        transition.hasExitTime = true;
    }
    if (transition.conditions.empty() && !transition.hasExitTime)
        return r.Fail(path, "needs conditions or an exitTime, or it would fire every frame");
    if ((v = JsonReader::Find(t, "duration"))) {
        if (!r.Number(*v, Field(path, "duration"), transition.duration)) return false;
        if (transition.duration < 0.f) return r.Fail(Field(path, "duration"), "must not be negative");
    }
    if ((v = JsonReader::Find(t, "offset"))) {
        if (!r.Number(*v, Field(path, "offset"), transition.offset)) return false;
        if (transition.offset < 0.f || transition.offset > 1.f)
            return r.Fail(Field(path, "offset"), "outside 0..1");
    }

    std::vector<std::string> from;
    const Json* sources = r.Get(t, path, "from", kRequired);
    if (!sources) return false;
    if (sources->is_array()) {
        if (sources->empty()) return r.Fail(Field(path, "from"), "names no state");
        for (std::size_t i = 0; i < sources->size(); ++i) {
            std::string name;
            if (!r.Text((*sources)[i], Item(Field(path, "from"), i), name)) return false;
            from.push_back(name);
        }
    } else {
        std::string name;
        if (!r.Text(*sources, Field(path, "from"), name)) return false;
        from.push_back(name);
    }
    const bool any = from.size() == 1 && SameText(from.front(), "Any");
    if ((v = JsonReader::Find(t, "canTransitionToSelf"))) {
        if (!any) return r.Fail(Field(path, "canTransitionToSelf"), "only for transitions from \"Any\"");
        if (!r.Bool(*v, Field(path, "canTransitionToSelf"), transition.canTransitionToSelf)) return false;
    }
    if (any) {
        layer.anyStateTransitions.push_back(transition);
        return true;
    }
    for (std::size_t i = 0; i < from.size(); ++i) {
        const int source = StateIndex(layer, from[i]);
        const std::string at = sources->is_array() ? Item(Field(path, "from"), i) : Field(path, "from");
        if (source < 0) return r.Fail(at, "no state '" + from[i] + "' in this layer");
        layer.states[static_cast<std::size_t>(source)].transitions.push_back(transition);
    }
    return true;
}

bool ReadLayer(JsonReader& r, const Json& l, const std::string& path, std::size_t index,
               const AnimContent::ClipMap& clips, const Rig* rig, AnimatorController& controller) {
    if (!r.Object(l, path, {"name", "weight", "blending", "mask", "defaultState", "states", "transitions"}))
        return false;
    std::string name;
    const Json* v;
    if (!r.Text(l, path, "name", name)) return false;
    if (controller.FindLayer(name) >= 0)
        return r.Fail(Field(path, "name"), "a second layer named '" + name + "'");
    AnimatorControllerLayer& layer = controller.AddLayer(name);
    if ((v = JsonReader::Find(l, "weight"))) {
        if (!r.Number(*v, Field(path, "weight"), layer.defaultWeight)) return false;
        if (layer.defaultWeight < 0.f || layer.defaultWeight > 1.f)
            return r.Fail(Field(path, "weight"), "outside 0..1");
    }
    if ((v = JsonReader::Find(l, "blending"))) {
        std::string blending;
        if (!r.Text(*v, Field(path, "blending"), blending)) return false;
        if (SameText(blending, "override"))
            layer.blending = AnimatorLayerBlendingMode::Override;
        else if (SameText(blending, "additive"))
            layer.blending = AnimatorLayerBlendingMode::Additive;
        else
            return r.Fail(Field(path, "blending"), "'" + blending + "' is not override or additive");
        if (index == 0 && layer.blending != AnimatorLayerBlendingMode::Override)
            return r.Fail(Field(path, "blending"), "the base layer has nothing to add to");
    }
    if ((v = JsonReader::Find(l, "mask"))) {
        if (!r.Array(*v, Field(path, "mask"))) return false;
        for (std::size_t i = 0; i < v->size(); ++i) {
            std::string bone;
            if (!r.Text((*v)[i], Item(Field(path, "mask"), i), bone)) return false;
            if (rig && rig->IndexOf(bone) < 0)
                return r.Fail(Item(Field(path, "mask"), i), "no bone '" + bone + "' in the rig");
            layer.mask.push_back(bone);
        }
    }
    const Json* states = r.Array(l, path, "states", kRequired);
    if (!states) return false;
    if (states->empty()) return r.Fail(Field(path, "states"), "a layer needs a state");
    for (std::size_t i = 0; i < states->size(); ++i)
        if (!ReadState(r, (*states)[i], Item(Field(path, "states"), i), clips, controller, layer))
            return false;
    if ((v = JsonReader::Find(l, "defaultState"))) {
        std::string state;
        if (!r.Text(*v, Field(path, "defaultState"), state)) return false;
        layer.defaultState = StateIndex(layer, state);
        if (layer.defaultState < 0)
            return r.Fail(Field(path, "defaultState"), "no state '" + state + "' in this layer");
    }
    if ((v = JsonReader::Find(l, "transitions"))) {
        if (!r.Array(*v, Field(path, "transitions"))) return false;
        for (std::size_t i = 0; i < v->size(); ++i)
            if (!ReadTransition(r, (*v)[i], Item(Field(path, "transitions"), i), controller, layer))
                return false;
    }
    return true;
}

bool ReadController(JsonReader& r, const Json& j, const AnimContent::ClipMap& clips, const Rig* rig,
                    AnimatorController& controller) {
    if (!r.Object(j, "", {"parameters", "layers"})) return false;
    if (const Json* v = JsonReader::Find(j, "parameters")) {
        if (!r.Array(*v, "parameters")) return false;
        for (std::size_t i = 0; i < v->size(); ++i)
            if (!ReadParameter(r, (*v)[i], Item("parameters", i), controller)) return false;
    }
    const Json* layers = r.Array(j, "", "layers", kRequired);
    if (!layers) return false;
    if (layers->empty()) return r.Fail("layers", "a controller needs a layer");
    for (std::size_t i = 0; i < layers->size(); ++i)
        if (!ReadLayer(r, (*layers)[i], Item("layers", i), i, clips, rig, controller)) return false;
    return true;
}

}  // namespace

// ---- public face ------------------------------------------------------------------------------

bool AnimContent::LoadRig(const std::filesystem::path& file, Rig& rig, std::string& error) {
    JsonReader r(file.string());
    Rig loaded;
    const bool ok = [&] {
        auto j = r.Open(file);
        if (!j) return false;
        if (!r.Object(*j, "", {"bones"})) return false;
        const Json* bones = r.Array(*j, "", "bones", kRequired);
        if (!bones) return false;
        if (bones->empty()) return r.Fail("bones", "a rig needs a bone");
        for (std::size_t i = 0; i < bones->size(); ++i)
            if (!ReadBone(r, (*bones)[i], Item("bones", i), loaded)) return false;
        return true;
    }();
    if (!ok) {
        error = r.error();
        return false;
    }
    rig = std::move(loaded);
    return true;
}

bool AnimContent::LoadClip(const std::filesystem::path& file, const Rig* rig,
                           std::shared_ptr<AnimationClip>& clip, std::string& error) {
    JsonReader r(file.string());
    auto j = r.Open(file);
    if (!j || !ReadClip(r, *j, file.stem().string(), rig, clip)) {
        error = r.error();
        return false;
    }
    return true;
}

bool AnimContent::LoadController(const std::filesystem::path& file, const ClipMap& clips, const Rig* rig,
                                 std::shared_ptr<AnimatorController>& controller, std::string& error) {
    JsonReader r(file.string());
    auto loaded = std::make_shared<AnimatorController>(file.stem().string());
    auto j = r.Open(file);
    if (!j || !ReadController(r, *j, clips, rig, *loaded)) {
        error = r.error();
        return false;
    }
    controller = std::move(loaded);
    return true;
}

bool AnimContent::Load(const std::filesystem::path& dir, std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    _rig = Rig();
    _clips.clear();
    _controllers.clear();
    std::error_code ec;

    std::string error;
    const bool haveRig = LoadRig(dir / "rig.json", _rig, error);
    if (!haveRig) errors.push_back(error);
    const Rig* rig = haveRig ? &_rig : nullptr;

    for (const char* folder : {"clips", "controllers"})
        if (!std::filesystem::is_directory(dir / folder, ec))
            errors.push_back((dir / folder).string() + ": missing folder");
    for (const auto& file : JsonFiles(dir / "clips")) {
        std::shared_ptr<AnimationClip> clip;
        if (LoadClip(file, rig, clip, error))
            _clips.emplace(clip->name(), std::move(clip));
        else
            errors.push_back(error);
    }
    for (const auto& file : JsonFiles(dir / "controllers")) {
        std::shared_ptr<AnimatorController> controller;
        if (LoadController(file, _clips, rig, controller, error))
            _controllers.emplace(controller->name(), std::move(controller));
        else
            errors.push_back(error);
    }
    return errors.size() == before;
}

bool AnimContent::Validate(const std::filesystem::path& dir, std::vector<std::string>& errors) {
    AnimContent content;
    return content.Load(dir, errors);
}

std::shared_ptr<const AnimationClip> AnimContent::clip(std::string_view name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

std::shared_ptr<const AnimatorController> AnimContent::controller(std::string_view name) const {
    auto it = _controllers.find(name);
    return it == _controllers.end() ? nullptr : it->second;
}

}  // namespace engine
