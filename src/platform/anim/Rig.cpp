/*
 * Grows a skeleton one bone at a time and turns it into scene objects. A parent must already be
 * listed when its child is added, so every stored parent index is smaller than the bone's own, and
 * Build can create and link everything in a single walk of the list.
 */
#include "platform/anim/Rig.h"

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

bool Rig::AddBone(const std::string& name, const std::string& parent, const glm::vec3& position,
                  const glm::quat& rotation) {
    if (name.empty() || IndexOf(name) >= 0) return false;
    int parentIndex = -1;
    if (parent.empty()) {
        if (!_bones.empty()) return false;
    } else {
        parentIndex = IndexOf(parent);
        if (parentIndex < 0) return false;
    }
    _bones.push_back(RigBone{name, parentIndex, position, glm::normalize(rotation)});
    return true;
}

int Rig::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < _bones.size(); ++i)
        if (_bones[i].name == name) return static_cast<int>(i);
    return -1;
}

GameObject* Rig::Build(Transform* parent) const {
    std::vector<Transform*> made;
    made.reserve(_bones.size());
    for (const RigBone& bone : _bones) {
        GameObject& go = GameObject::Create(bone.name);
        // The parent's transform was stored on an earlier pass: a second bone with parent 0 finds
        // it in made[0].
        Transform* above = bone.parent >= 0 ? made[static_cast<std::size_t>(bone.parent)] : parent;
        if (above) go.transform().SetParent(above, false);
        go.transform().SetLocalPosition(bone.position);
        go.transform().SetLocalRotation(bone.rotation);
        made.push_back(&go.transform());
    }
    return made.empty() ? nullptr : &made.front()->gameObject();
}

}  // namespace engine
