/*
 * Reads a rig, its animation clips and the controllers that play them from JSON, and refuses
 * content that does not hold together. Each load function opens a file through a JsonReader;
 * nested readers then fill a struct of fields from a static key table and check by hand what the
 * table cannot. A failed check returns false up the whole chain, and the reader keeps the message.
 * Order matters throughout: clips are checked against the rig, controllers look up clips, and
 * within a controller parameters and states must be read before whatever refers to them.
 */
#include "platform/anim/AnimContent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "platform/anim/Animator.h"
#include "platform/content/FieldTable.h"
#include "platform/math/Rotation.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Both extend the path that an error message names, Field by a member and Item by an array index.
constexpr auto Field = &JsonReader::Field;
constexpr auto Item = &JsonReader::Item;

// Used for the fixed words of the format, such as types, modes and "Any", so their case does not
// matter. The sizes are compared first because std::equal would otherwise read past a shorter b.
// The casts are needed because tolower is undefined for the negative values that a plain char may
// hold.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Sorted because a directory is listed in no particular order: files then load, and errors appear,
// in the same order on every run. A folder that cannot be opened yields an empty list instead of
// an exception, so the caller has to report it. Subfolders are not searched.
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

template <class R>
using Fields = FieldTable<R>;

// ---- rig --------------------------------------------------------------------------------------

struct BoneFields {
    std::string name;
    std::string parent;  // empty (or null in the file) for the root
    glm::vec3 position{0.f};
    glm::vec3 rotation{0.f};  // Euler degrees
};

// Like the other tables here, built once on first use and shared by every later read.
const Fields<BoneFields>& BoneTable() {
    static const Fields<BoneFields> table{
        Key("name", &BoneFields::name),
        Key("parent", &BoneFields::parent)
            .Optional()
            .With([](JsonReader& r, const Json& v, const std::string& at, std::string& out) {
                // A null passes without touching the string, which stays empty and so marks the
                // root just as a missing key does.
                return v.is_null() || r.Text(v, at, out);
            }),
        Key("position", &BoneFields::position).Optional(),
        Key("rotation", &BoneFields::rotation).Optional(),
    };
    return table;
}

// Adds one bone, whose parent must already be in the rig. The first bone can name no parent and
// each later one must, so the result is a single tree without cycles. The order hips, spine
// (parent hips), head (parent spine) passes; with spine listed first, its parent hips is not found
// and the file fails.
bool ReadBone(JsonReader& r, const Json& b, const std::string& path, Rig& rig) {
    BoneFields bone;
    if (!BoneTable().Read(r, b, path, bone)) return false;
    // Bones are found by name, by their children here and by curves and masks later, so a name
    // must mean one bone.
    if (rig.IndexOf(bone.name) >= 0)
        return r.Fail(Field(path, "name"), "a second bone named '" + bone.name + "'");
    if (bone.parent.empty() && !rig.empty())
        return r.Fail(Field(path, "parent"), "missing: only the first bone is the root");
    if (!bone.parent.empty() && rig.IndexOf(bone.parent) < 0)
        return r.Fail(Field(path, "parent"), "no bone '" + bone.parent + "' before this one");
    rig.AddBone(bone.name, bone.parent, bone.position, Rotation::Euler(bone.rotation));
    return true;
}

// The raw Json pointers in this and the later field structs mark values that the reader walks
// itself. They own nothing and are good only while the parsed document lives.
struct RigFields {
    const Json* bones = nullptr;
};

const Fields<RigFields>& RigTable() {
    static const Fields<RigFields> table{Key("bones", &RigFields::bones)};
    return table;
}

// ---- clip -------------------------------------------------------------------------------------

enum class Channel { Position, Rotation, Scale };

// Far beyond any look a body needs, and short of sizes whose products overflow a bone's matrix.
constexpr float kLargestScale = 100.f;
// The lower limit rules out zero, which would flatten a bone, and negative values, which would
// mirror it. The message in ReadKeys spells out both limits, so change it along with them.
constexpr float kSmallestScale = 0.01f;

// Appends one channel's keys to the curve and stops at the first bad one. Keys added before the
// failure stay on the curve, but nobody sees them: ReadClip hands out its clip only when
// everything has been read.
bool ReadKeys(JsonReader& r, const Json& keys, const std::string& path, float length, Channel kind,
              BoneCurve& curve) {
    const bool rotation = kind == Channel::Rotation;
    if (!r.Array(keys, path)) return false;
    if (keys.empty()) return r.Fail(path, "needs at least one key");
    // Lies below every allowed time, so a first key at 0 passes the test for increasing times.
    // Given the times 0, 0.5, 0.5, the third key fails, as two keys may not share a time.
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
        if (kind == Channel::Scale) {
            // The range test is written as a negation so that NaN, for which both comparisons are
            // false, is refused too. Counting from 1 skips the time, and c is also the index the
            // message names.
            for (int c = 1; c <= 3; ++c)
                if (!(k[c] >= kSmallestScale && k[c] <= kLargestScale))
                    return r.Fail(Item(at, static_cast<std::size_t>(c)), "a scale must lie within 0.01..100");
            curve.AddScaleKey(k[0], glm::vec3(k[1], k[2], k[3]));
        } else if (rotation) {
            // The angles become a rotation here, once at loading; the curve never holds degrees.
            curve.AddRotationKey(k[0], Rotation::Euler(k[1], k[2], k[3]));
        } else {
            curve.AddPositionKey(k[0], glm::vec3(k[1], k[2], k[3]));
        }
    }
    return true;
}

struct ChannelFields {
    const Json* position = nullptr;
    const Json* rotation = nullptr;
    const Json* scale = nullptr;
};

const Fields<ChannelFields>& ChannelTable() {
    static const Fields<ChannelFields> table{
        Key("position", &ChannelFields::position).Optional(),
        Key("rotation", &ChannelFields::rotation).Optional(),
        Key("scale", &ChannelFields::scale).Optional(),
    };
    return table;
}

// Reads straight into the event itself instead of a struct of its own. The table leaves
// functionHash alone, so ReadEvent has to fill it.
const Fields<AnimationEvent>& EventTable() {
    static const Fields<AnimationEvent> table{
        Key("time", &AnimationEvent::time),
        Key("function", &AnimationEvent::functionName),
        Key("int", &AnimationEvent::intParameter).Optional(),
        Key("float", &AnimationEvent::floatParameter).Optional(),
        Key("string", &AnimationEvent::stringParameter)
            .Optional()
            .With([](JsonReader& r, const Json& v, const std::string& at, std::string& out) {
                return r.Text(v, at, out, true);
            }),
    };
    return table;
}

// Adds one event to the clip. A time of exactly 0 or exactly the clip's length is accepted.
bool ReadEvent(JsonReader& r, const Json& e, const std::string& path, float length, AnimationClip& clip) {
    AnimationEvent event;
    if (!EventTable().Read(r, e, path, event)) return false;
    if (event.time < 0.f || event.time > length) return r.Fail(Field(path, "time"), "outside 0..length");
    // Must follow the table, which supplies the name, and come before the event is moved into the
    // clip.
    event.functionHash = Animator::StringToHash(event.functionName);
    clip.AddEvent(std::move(event));
    return true;
}

struct ClipFields {
    float length = 0.f;
    bool loop = false;
    const Json* rootMotionBone = nullptr;
    const Json* curves = nullptr;
    const Json* events = nullptr;
};

const Fields<ClipFields>& ClipTable() {
    static const Fields<ClipFields> table{
        Key("length", &ClipFields::length).Above(0, "must be above 0"),
        Key("loop", &ClipFields::loop).Optional(),
        Key("rootMotionBone", &ClipFields::rootMotionBone).Optional(),
        Key("curves", &ClipFields::curves),
        Key("events", &ClipFields::events).Optional(),
    };
    return table;
}

// Builds the clip in a local and passes it to `out` after the last check, so a failure leaves
// `out` as it was. The length is read first because it bounds the time of every key and event. The
// rig may be null, and bone names are then taken unchecked.
bool ReadClip(JsonReader& r, const Json& j, const std::string& name, const Rig* rig,
              std::shared_ptr<AnimationClip>& out) {
    ClipFields fields;
    if (!ClipTable().Read(r, j, "", fields)) return false;
    const float length = fields.length;
    auto clip = std::make_shared<AnimationClip>(name, length, fields.loop);

    const Json* curves = fields.curves;
    if (!curves->is_object())
        return r.Fail("curves", "expected an object keyed by bone name, not " + JsonReader::Kind(*curves));
    for (const auto& [bone, channels] : curves->items()) {
        const std::string path = Field("curves", bone);
        if (rig && rig->IndexOf(bone) < 0) return r.Fail(path, "no bone of that name in the rig");
        ChannelFields channel;
        if (!ChannelTable().Read(r, channels, path, channel)) return false;
        // All three channels are optional in the table, so an empty object gets past it and would
        // add a curve with no keys.
        if (channels.empty()) return r.Fail(path, "needs \"position\", \"rotation\" or \"scale\" keys");
        BoneCurve& curve = clip->AddCurve(bone);
        if (channel.position &&
            !ReadKeys(r, *channel.position, Field(path, "position"), length, Channel::Position, curve))
            return false;
        if (channel.rotation &&
            !ReadKeys(r, *channel.rotation, Field(path, "rotation"), length, Channel::Rotation, curve))
            return false;
        if (channel.scale &&
            !ReadKeys(r, *channel.scale, Field(path, "scale"), length, Channel::Scale, curve))
            return false;
    }

    if (const Json* v = fields.events) {
        if (!r.Array(*v, "events")) return false;
        for (std::size_t i = 0; i < v->size(); ++i)
            if (!ReadEvent(r, (*v)[i], Item("events", i), length, *clip)) return false;
    }

    // Comes after the curves because it looks for one of them. A bone that has only rotation or
    // scale keys is refused, since root motion is taken from position keys.
    if (const Json* v = fields.rootMotionBone) {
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

struct ParameterFields {
    std::string name;
    std::string type;
    const Json* defaultValue = nullptr;  // read as the type says
};

const Fields<ParameterFields>& ParameterTable() {
    static const Fields<ParameterFields> table{
        Key("name", &ParameterFields::name),
        Key("type", &ParameterFields::type),
        Key("default", &ParameterFields::defaultValue).Optional(),
    };
    return table;
}

// Adds the parameter first and its default afterwards, so a bad default leaves the parameter
// behind in the controller, which LoadController then discards as a whole. With no default given,
// the parameter keeps the values AddParameter set.
bool ReadParameter(JsonReader& r, const Json& p, const std::string& path, AnimatorController& controller) {
    ParameterFields fields;
    if (!ParameterTable().Read(r, p, path, fields)) return false;
    const std::string& name = fields.name;
    const std::string& typeName = fields.type;
    // Names are compared by hash, the form in which conditions and states refer to a parameter, so
    // two names with the same hash would count as a repeat.
    if (controller.FindParameter(Animator::StringToHash(name)) >= 0)
        return r.Fail(Field(path, "name"), "a second parameter named '" + name + "'");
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
    const Json* v = fields.defaultValue;
    if (!v) return true;
    const std::string at = Field(path, "default");
    // The default lands in the field that belongs to the declared type; the other default fields
    // are left alone.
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

struct ConditionFields {
    std::string parameter;
    std::string mode;
    const Json* threshold = nullptr;  // its kind is the parameter's
};

const Fields<ConditionFields>& ConditionTable() {
    static const Fields<ConditionFields> table{
        Key("parameter", &ConditionFields::parameter),
        Key("mode", &ConditionFields::mode),
        Key("threshold", &ConditionFields::threshold).Optional(),
    };
    return table;
}

// Fills in the mode, the parameter's hash and the threshold, after checking that the three go
// together. The parameter must be declared already, which holds because ReadController reads all
// parameters before the first layer.
bool ReadCondition(JsonReader& r, const Json& c, const std::string& path,
                   const AnimatorController& controller, AnimatorCondition& out) {
    ConditionFields fields;
    if (!ConditionTable().Read(r, c, path, fields)) return false;
    const std::string& name = fields.parameter;
    const std::string& modeName = fields.mode;
    const int index = controller.FindParameter(Animator::StringToHash(name));
    if (index < 0) return r.Fail(Field(path, "parameter"), "no parameter '" + name + "'");
    const ParamType type = controller.parameters()[static_cast<std::size_t>(index)].type;
    using Mode = AnimatorConditionMode;
    struct Named {
        const char* name;
        Mode mode;
    };
    // Matched without regard to case, so "greater" is accepted too; later messages use the
    // spelling given here.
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

    // If and IfNot go with bool and trigger, Greater and Less with int and float, and the
    // remaining two, Equals and NotEqual, with int alone. A float parameter can therefore be
    // tested only by Greater or Less: Equals on it fails the load.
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
    const Json* v = fields.threshold;
    // A threshold that would have no effect is an error instead of being ignored, while for the
    // other four modes a missing one is an error.
    if (flag) {
        if (v) return r.Fail(Field(path, "threshold"), std::string(mode->name) + " takes no threshold");
        return true;
    }
    if (!v) return r.Fail(Field(path, "threshold"), "missing");
    // An int parameter's threshold is read as an integer but held as a float, which represents
    // whole numbers exactly up to 16777216.
    if (type == ParamType::Int) {
        int whole = 0;
        if (!r.Integer(*v, Field(path, "threshold"), whole)) return false;
        out.threshold = static_cast<float>(whole);
        return true;
    }
    return r.Number(*v, Field(path, "threshold"), out.threshold);
}

// An empty optional means the file gave no value, which keeps an absent speed apart from a speed
// of 0.
struct StateFields {
    std::string name;
    std::optional<std::string> clip;
    std::optional<float> speed;
    std::optional<std::string> speedParameter;
};

const Fields<StateFields>& StateTable() {
    static const Fields<StateFields> table{
        Key("name", &StateFields::name),
        Key("clip", &StateFields::clip),
        Key("speed", &StateFields::speed),
        Key("speedParameter", &StateFields::speedParameter),
    };
    return table;
}

// Adds one state to the layer. The clip may be left out, and the state then holds a null clip, but
// a clip that is named must have been loaded. The state joins the layer before its speed parameter
// is checked, so a failure there leaves it behind in a controller that is then discarded.
bool ReadState(JsonReader& r, const Json& s, const std::string& path, const AnimContent::ClipMap& clips,
               const AnimatorController& controller, AnimatorControllerLayer& layer) {
    StateFields fields;
    if (!StateTable().Read(r, s, path, fields)) return false;
    const std::string& name = fields.name;
    // Refused in any case of letters, because ReadTransition would take the name for its any-state
    // source and the state could never be named alone as one.
    if (SameText(name, "Any"))
        return r.Fail(Field(path, "name"), "'Any' stands for any state in transitions");
    if (layer.FindState(Animator::StringToHash(name)) >= 0)
        return r.Fail(Field(path, "name"), "a second state named '" + name + "' in this layer");
    std::shared_ptr<const AnimationClip> clip;
    if (fields.clip) {
        auto it = clips.find(*fields.clip);
        if (it == clips.end()) return r.Fail(Field(path, "clip"), "no clip '" + *fields.clip + "'");
        clip = it->second;
    }
    AnimatorState& state = layer.AddState(name, std::move(clip));
    if (fields.speed) state.speed = *fields.speed;
    // The parameter is remembered by hash, not by index, and must be a float. A fixed speed may be
    // given beside it, and the state then carries both.
    if (fields.speedParameter) {
        const std::string& parameter = *fields.speedParameter;
        const int index = controller.FindParameter(Animator::StringToHash(parameter));
        if (index < 0) return r.Fail(Field(path, "speedParameter"), "no parameter '" + parameter + "'");
        if (controller.parameters()[static_cast<std::size_t>(index)].type != ParamType::Float)
            return r.Fail(Field(path, "speedParameter"), "'" + parameter + "' is not a float parameter");
        state.useSpeedParameter = true;
        state.speedParameterHash = Animator::StringToHash(parameter);
    }
    return true;
}

// Gives the state's position in the layer, or a negative number when the layer has none of that
// name.
int StateIndex(const AnimatorControllerLayer& layer, const std::string& name) {
    return layer.FindState(Animator::StringToHash(name));
}

struct TransitionFields {
    const Json* from = nullptr;  // a state's name, "Any", or a list of names
    std::string to;
    const Json* conditions = nullptr;
    std::optional<float> exitTime;
    std::optional<float> duration;
    std::optional<float> offset;
    const Json* canTransitionToSelf = nullptr;  // only for transitions from "Any"
};

// The ranges are enforced here, so ReadTransition copies the numbers without testing them again.
// exitTime has no upper limit, so 1.5 passes, whereas an offset of 1.5 is refused.
const Fields<TransitionFields>& TransitionTable() {
    using T = TransitionFields;
    static const Fields<T> table{
        Key("from", &T::from),
        Key("to", &T::to),
        Key("conditions", &T::conditions).Optional(),
        Key("exitTime", &T::exitTime).AtLeast(0, "must not be negative"),
        Key("duration", &T::duration).AtLeast(0, "must not be negative"),
        Key("offset", &T::offset).Within(0, 1, "outside 0..1"),
        Key("canTransitionToSelf", &T::canTransitionToSelf).Optional(),
    };
    return table;
}

// Builds one transition and copies it to each source state, or adds it once to the any-state list.
// All states of the layer must be present by now: sources and destination are looked up by name,
// and the destination is kept as an index, so states must not be reordered afterwards.
bool ReadTransition(JsonReader& r, const Json& t, const std::string& path,
                    const AnimatorController& controller, AnimatorControllerLayer& layer) {
    TransitionFields fields;
    if (!TransitionTable().Read(r, t, path, fields)) return false;
    AnimatorStateTransition transition;
    const std::string& to = fields.to;
    transition.destination = StateIndex(layer, to);
    if (transition.destination < 0) return r.Fail(Field(path, "to"), "no state '" + to + "' in this layer");

    if (const Json* v = fields.conditions) {
        if (!r.Array(*v, Field(path, "conditions"))) return false;
        for (std::size_t i = 0; i < v->size(); ++i) {
            AnimatorCondition condition;
            if (!ReadCondition(r, (*v)[i], Item(Field(path, "conditions"), i), controller, condition))
                return false;
            transition.conditions.push_back(condition);
        }
    }
    // The flag records that a time was given at all, so an exitTime of 0 counts as one and is
    // enough for a transition without conditions.
    if (fields.exitTime) {
        transition.exitTime = *fields.exitTime;
        transition.hasExitTime = true;
    }
    if (transition.conditions.empty() && !transition.hasExitTime)
        return r.Fail(path, "needs conditions or an exitTime, or it would fire every frame");
    if (fields.duration) transition.duration = *fields.duration;
    if (fields.offset) transition.offset = *fields.offset;

    // One name and a list of names are brought to the same form, so the code below handles a
    // single kind of source.
    std::vector<std::string> from;
    const Json* sources = fields.from;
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
    // "Any" has its special meaning only when it is the sole source, whether as plain text or as a
    // list of one. In ["Any", "Run"] it is looked up as an ordinary state and fails, as no state
    // may bear that name.
    const bool any = from.size() == 1 && SameText(from.front(), "Any");
    // When the key is absent, the transition keeps the default of its own type.
    if (const Json* v = fields.canTransitionToSelf) {
        if (!any) return r.Fail(Field(path, "canTransitionToSelf"), "only for transitions from \"Any\"");
        if (!r.Bool(*v, Field(path, "canTransitionToSelf"), transition.canTransitionToSelf)) return false;
    }
    if (any) {
        layer.anyStateTransitions.push_back(transition);
        return true;
    }
    // Each source receives its own copy. The path is built so that an error points at the very
    // entry when the file gave a list, and at the field itself when it gave one name.
    for (std::size_t i = 0; i < from.size(); ++i) {
        const int source = StateIndex(layer, from[i]);
        const std::string at = sources->is_array() ? Item(Field(path, "from"), i) : Field(path, "from");
        if (source < 0) return r.Fail(at, "no state '" + from[i] + "' in this layer");
        layer.states[static_cast<std::size_t>(source)].transitions.push_back(transition);
    }
    return true;
}

struct LayerFields {
    std::string name;
    std::optional<float> weight;
    std::optional<std::string> blending;
    const Json* mask = nullptr;
    std::optional<std::string> defaultState;
    const Json* states = nullptr;
    const Json* transitions = nullptr;
};

const Fields<LayerFields>& LayerTable() {
    using L = LayerFields;
    static const Fields<L> table{
        Key("name", &L::name),
        Key("weight", &L::weight).Within(0, 1, "outside 0..1"),
        Key("blending", &L::blending),
        Key("mask", &L::mask).Optional(),
        Key("defaultState", &L::defaultState),
        Key("states", &L::states),
        Key("transitions", &L::transitions).Optional(),
    };
    return table;
}

// Reads one layer in the order its parts depend on each other: the states first, then the default
// state and the transitions, which both look states up by name. The index matters only for the
// base layer, number 0, which may not be additive.
bool ReadLayer(JsonReader& r, const Json& l, const std::string& path, std::size_t index,
               const AnimContent::ClipMap& clips, const Rig* rig, AnimatorController& controller) {
    LayerFields fields;
    if (!LayerTable().Read(r, l, path, fields)) return false;
    const std::string& name = fields.name;
    if (controller.FindLayer(name) >= 0)
        return r.Fail(Field(path, "name"), "a second layer named '" + name + "'");
    // The reference is filled in step by step until this function returns; the next layer is added
    // only after that.
    AnimatorControllerLayer& layer = controller.AddLayer(name);
    if (fields.weight) layer.defaultWeight = *fields.weight;
    if (fields.blending) {
        const std::string& blending = *fields.blending;
        if (SameText(blending, "override"))
            layer.blending = AnimatorLayerBlendingMode::Override;
        else if (SameText(blending, "additive"))
            layer.blending = AnimatorLayerBlendingMode::Additive;
        else
            return r.Fail(Field(path, "blending"), "'" + blending + "' is not override or additive");
        if (index == 0 && layer.blending != AnimatorLayerBlendingMode::Override)
            return r.Fail(Field(path, "blending"), "the base layer has nothing to add to");
    }
    // With no rig to check against, the bone names are taken as they stand. Without a mask in the
    // file nothing is added to the layer's list.
    if (const Json* v = fields.mask) {
        if (!r.Array(*v, Field(path, "mask"))) return false;
        for (std::size_t i = 0; i < v->size(); ++i) {
            std::string bone;
            if (!r.Text((*v)[i], Item(Field(path, "mask"), i), bone)) return false;
            if (rig && rig->IndexOf(bone) < 0)
                return r.Fail(Item(Field(path, "mask"), i), "no bone '" + bone + "' in the rig");
            layer.mask.push_back(bone);
        }
    }
    const Json* states = fields.states;
    if (!r.Array(*states, Field(path, "states"))) return false;
    if (states->empty()) return r.Fail(Field(path, "states"), "a layer needs a state");
    for (std::size_t i = 0; i < states->size(); ++i)
        if (!ReadState(r, (*states)[i], Item(Field(path, "states"), i), clips, controller, layer))
            return false;
    // When the file names no default state, the layer keeps the index it was created with.
    if (fields.defaultState) {
        layer.defaultState = StateIndex(layer, *fields.defaultState);
        if (layer.defaultState < 0)
            return r.Fail(Field(path, "defaultState"),
                          "no state '" + *fields.defaultState + "' in this layer");
    }
    if (const Json* v = fields.transitions) {
        if (!r.Array(*v, Field(path, "transitions"))) return false;
        for (std::size_t i = 0; i < v->size(); ++i)
            if (!ReadTransition(r, (*v)[i], Item(Field(path, "transitions"), i), controller, layer))
                return false;
    }
    return true;
}

struct ControllerFields {
    const Json* parameters = nullptr;
    const Json* layers = nullptr;
};

const Fields<ControllerFields>& ControllerTable() {
    static const Fields<ControllerFields> table{
        Key("parameters", &ControllerFields::parameters).Optional(),
        Key("layers", &ControllerFields::layers),
    };
    return table;
}

// Parameters come before layers because conditions and speed parameters are looked up among them.
// They may be left out altogether, but any condition then fails, so each transition has to rely on
// its exitTime.
bool ReadController(JsonReader& r, const Json& j, const AnimContent::ClipMap& clips, const Rig* rig,
                    AnimatorController& controller) {
    ControllerFields fields;
    if (!ControllerTable().Read(r, j, "", fields)) return false;
    if (const Json* v = fields.parameters) {
        if (!r.Array(*v, "parameters")) return false;
        for (std::size_t i = 0; i < v->size(); ++i)
            if (!ReadParameter(r, (*v)[i], Item("parameters", i), controller)) return false;
    }
    const Json* layers = fields.layers;
    if (!r.Array(*layers, "layers")) return false;
    if (layers->empty()) return r.Fail("layers", "a controller needs a layer");
    for (std::size_t i = 0; i < layers->size(); ++i)
        if (!ReadLayer(r, (*layers)[i], Item("layers", i), i, clips, rig, controller)) return false;
    return true;
}

}  // namespace

// ---- public face ------------------------------------------------------------------------------

bool AnimContent::LoadRig(const std::filesystem::path& file, Rig& rig, std::string& error) {
    // The bones go into a local rig that replaces the caller's only on success, so a failed load
    // leaves the caller's rig as it was.
    JsonReader r(file.string());
    Rig loaded;
    // The lambda lets each check leave early while the error is copied out in one place below.
    const bool ok = [&] {
        auto j = r.Open(file);
        if (!j) return false;
        RigFields fields;
        if (!RigTable().Read(r, *j, "", fields)) return false;
        const Json* bones = fields.bones;
        if (!r.Array(*bones, "bones")) return false;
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

// The clip takes its name from the file, not from its content: run.json becomes "run", which is
// the name a state must give to play it. On failure the caller's pointer is left alone.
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

// The readers add to the controller as they go and leave partial work behind when they fail, so
// they fill a fresh one, and the caller's pointer is set only at the end. The clips must be loaded
// beforehand, because states are tied to them here.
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

// Drops everything held before, then reads the rig, the clips and the controllers, in that order
// because each is checked against the ones before it. A bad file is reported and skipped while the
// others still load, so one run gives the first problem of each bad file. Errors are appended, and
// the result tells whether this call added any: entries already in the list do not make it false.
bool AnimContent::Load(const std::filesystem::path& dir, std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    _rig = Rig();
    _clips.clear();
    _controllers.clear();
    std::error_code ec;

    std::string error;
    const bool haveRig = LoadRig(dir / "rig.json", _rig, error);
    if (!haveRig) errors.push_back(error);
    // A null rig turns off the bone-name checks, so the clips and controllers are still examined
    // without every bone being reported as unknown because of one bad rig file.
    const Rig* rig = haveRig ? &_rig : nullptr;

    // Reported here because JsonFiles treats a missing folder as an empty one.
    for (const char* folder : {"clips", "controllers"})
        if (!std::filesystem::is_directory(dir / folder, ec))
            errors.push_back((dir / folder).string() + ": missing folder");
    for (const auto& file : JsonFiles(dir / "clips")) {
        std::shared_ptr<AnimationClip> clip;
        // std::move is only a cast, so the name can still be read through the pointer in the same
        // call; the pointer gives up its clip later, inside emplace.
        if (LoadClip(file, rig, clip, error))
            _clips.emplace(clip->name(), std::move(clip));
        else
            errors.push_back(error);
    }
    // A clip that failed above is not in the map, so a controller that names it fails as well and
    // adds an error of its own.
    for (const auto& file : JsonFiles(dir / "controllers")) {
        std::shared_ptr<AnimatorController> controller;
        if (LoadController(file, _clips, rig, controller, error))
            _controllers.emplace(controller->name(), std::move(controller));
        else
            errors.push_back(error);
    }
    return errors.size() == before;
}

// Runs the full load on a temporary object and keeps only the messages, so it applies exactly the
// checks that Load does.
bool AnimContent::Validate(const std::filesystem::path& dir, std::vector<std::string>& errors) {
    AnimContent content;
    return content.Load(dir, errors);
}

// An unknown name gives null. The caller shares ownership, so a clip it holds outlives a later
// Load that clears the map.
std::shared_ptr<const AnimationClip> AnimContent::clip(std::string_view name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

// Null for an unknown name; as with clips, a controller already handed out survives a reload.
std::shared_ptr<const AnimatorController> AnimContent::controller(std::string_view name) const {
    auto it = _controllers.find(name);
    return it == _controllers.end() ? nullptr : it->second;
}

}  // namespace engine
