#pragma once
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale of an object relative to its parent; world values are derived
// on demand and cached until something above changes.
class Transform final : public Component {
public:
    const glm::vec3& localPosition() const { return _localPosition; }
    const glm::quat& localRotation() const { return _localRotation; }
    const glm::vec3& localScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

    void Translate(const glm::vec3& by, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    Transform* parent() const { return _parent; }
    // Keeps the world pose when worldPositionStays, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    Transform* root();
    // A direct child by name, or a path "a/b/c" through children.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& other) const;

    // Change tracking for watchers that keep a copy of the pose (physics): grows when the world
    // pose changes (here or above) after the world values were last read. Read the pose first and
    // remember the version after it; an equal version later means the same pose.
    std::uint32_t version() const { return _version; }
    // Grows whenever this Transform, or one below it, gets a new parent or a new place among its
    // siblings. What draws in tree order (the interface: later siblings over earlier ones) reads it
    // at its root to tell that its order still holds, since a reorder moves no pose.
    std::uint32_t hierarchyVersion() const { return _hierarchyVersion; }
    // For watchers that keep copies of many poses (physics): from now on a change of this pose
    // also counts in Engine::watchedPoseChanges. It stays watched for the rest of its life, since
    // another watcher may have come to rely on it.
    void Watch() { _watched = true; }

private:
    friend class Engine;
    void MarkDirty();
    // This one and everything above it.
    void MarkHierarchyChanged();
    void UpdateWorld() const;

    glm::vec3 _localPosition{0.f};
    glm::quat _localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 _localScale{1.f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;

    std::uint32_t _version = 0;
    std::uint32_t _hierarchyVersion = 0;
    bool _watched = false;
    mutable bool _dirty = true;
    mutable glm::mat4 _world{1.f};
    mutable glm::vec3 _worldPosition{0.f};
    mutable glm::quat _worldRotation{1.f, 0.f, 0.f, 0.f};
};

}  // namespace engine
