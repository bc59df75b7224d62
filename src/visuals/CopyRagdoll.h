#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace engine {
class BoxCollider;
class CapsuleCollider;
class CharacterJoint;
class Rigidbody;
class SphereCollider;
}  // namespace engine

// An assembly tool: gives one rig the ragdoll of another (bodies, colliders and joints, bone by
// bone name), so a ragdoll tuned once serves every rig with the same bones. It keeps no state.
class CopyRagdoll : public engine::Component {
public:
    engine::Ref<engine::Transform> copyFrom;
    engine::Ref<engine::Transform> copyTo;

    // Replaces whatever physics parts copyTo had.
    void Copy();
    // Every joint, collider and body under copyTo (itself included), destroyed at once.
    void ClearComponents();

    // Every setting of source onto target. A joint's connected body is copied as it is, so it still
    // names the source's body until rewired.
    static void CopyAll(const engine::Rigidbody& source, engine::Rigidbody& target);
    static void CopyAll(const engine::BoxCollider& source, engine::BoxCollider& target);
    static void CopyAll(const engine::SphereCollider& source, engine::SphereCollider& target);
    static void CopyAll(const engine::CapsuleCollider& source, engine::CapsuleCollider& target);
    static void CopyAll(const engine::CharacterJoint& source, engine::CharacterJoint& target);
};
