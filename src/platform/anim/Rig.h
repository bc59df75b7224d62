#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

struct RigBone {
    std::string name;
    int parent = -1;  // index of an earlier bone; -1 for the root
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

// A skeleton: bone names, their hierarchy and the bind pose (local position and rotation of each
// bone). Parents come before their children, and the first bone is the one root.
class Rig {
public:
    // False (and the rig unchanged) when the name is empty or taken, or the parent is unknown
    // (an empty parent makes a root, allowed only for the first bone).
    bool AddBone(const std::string& name, const std::string& parent, const glm::vec3& position,
                 const glm::quat& rotation);

    const std::vector<RigBone>& bones() const { return _bones; }
    int boneCount() const { return static_cast<int>(_bones.size()); }
    int IndexOf(const std::string& name) const;  // -1 when absent
    bool empty() const { return _bones.empty(); }

    // Creates one object per bone, each at its bind pose, the root bone under `parent` (or at the
    // top of the active scene), and returns the root bone's object (null for a rig without bones).
    GameObject* Build(Transform* parent = nullptr) const;

private:
    std::vector<RigBone> _bones;
};

}  // namespace engine
