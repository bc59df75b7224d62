#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {

struct PositionKey {
    float time = 0.f;
    glm::vec3 value{0.f};
};

struct RotationKey {
    float time = 0.f;
    glm::quat value{1.f, 0.f, 0.f, 0.f};
};

// The keyed local position, rotation and scale of one bone. Any channel may be empty; positions and
// scales are interpolated linearly, rotations by normalised lerp along the shorter arc. Before the
// first key and after the last the end keys hold.
struct BoneCurve {
    std::string bone;
    std::vector<PositionKey> positions;  // sorted by time
    std::vector<RotationKey> rotations;  // sorted by time
    std::vector<PositionKey> scales;     // sorted by time

    // Insert in time order; a key at a time already keyed replaces that key.
    void AddPositionKey(float time, const glm::vec3& value);
    void AddRotationKey(float time, const glm::quat& value);
    void AddScaleKey(float time, const glm::vec3& value);
    glm::vec3 SamplePosition(float time) const;
    glm::quat SampleRotation(float time) const;
    glm::vec3 SampleScale(float time) const;  // one where the bone has no scale keys
};

// A named moment of a clip. The animator calls the handlers registered under functionName on
// the animator's object when playback crosses `time`.
struct AnimationEvent {
    float time = 0.f;
    std::string functionName;
    int functionHash = 0;  // Animator::StringToHash(functionName)
    std::string stringParameter;
    float floatParameter = 0.f;
    int intParameter = 0;
};

// Keyframed bone motion with events. A looping clip wraps its time; a clip that does not loop
// holds its last pose. With a root-motion bone, the horizontal travel of that bone's position can
// be taken out of the pose and given to the animated object instead (Animator::applyRootMotion).
class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop);

    const std::string& name() const { return _name; }
    float length() const { return _length; }
    bool isLooping() const { return _loop; }

    BoneCurve& AddCurve(const std::string& bone);  // the existing curve when the bone has one
    const std::vector<BoneCurve>& curves() const { return _curves; }
    int FindCurve(const std::string& bone) const;  // -1 when the bone is not keyed

    // Kept in time order; events at the same time keep the order they were added in.
    void AddEvent(AnimationEvent event);
    const std::vector<AnimationEvent>& events() const { return _events; }

    void SetRootMotionBone(std::string bone) { _rootMotionBone = std::move(bone); }
    const std::string& rootMotionBone() const { return _rootMotionBone; }  // empty: no root motion
    // The horizontal (x, z) travel of the root-motion bone between two play times in seconds.
    // Times run on past the length: a looping clip adds one lap of travel per wrap, a clip that
    // does not loop stops at its ends. Zero without a root-motion bone or its position keys.
    glm::vec3 RootMotionDelta(double fromTime, double toTime) const;

    // Clip-local time for a play time that runs on past the length.
    float WrapTime(double playTime) const;

private:
    std::string _name;
    float _length;
    bool _loop;
    std::vector<BoneCurve> _curves;
    std::vector<AnimationEvent> _events;
    std::string _rootMotionBone;
};

}  // namespace engine
