/*
 * Rebuilds one rig's ragdoll on another by matching object names. Copy strips the target through
 * ClearComponents, flattens both hierarchies with Nodes and gives each target node the parts of
 * the source nodes that share its name. Joints are tied to bodies of the target rig, which relies
 * on the walk listing parents first. The CopyAll overloads stand apart: Copy sets its own, shorter
 * choice of values and does not call them.
 */
#include "visuals/CopyRagdoll.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using engine::GameObject;
using engine::Transform;

namespace {

// Depth first, the node itself before its children: hips with children spine and leg, where spine
// holds head, come out as hips, spine, head, leg.
void Walk(Transform& node, std::vector<Transform*>& out) {
    out.push_back(&node);
    for (Transform* child : node.children()) Walk(*child, out);
}

// Parents before children, so a joint finds the body it hangs from already made.
std::vector<Transform*> Nodes(Transform* root) {
    std::vector<Transform*> out;
    // A null root gives an empty list, so loops over it do nothing.
    if (root) Walk(*root, out);
    return out;
}

template <class T>
void DestroyAllOf(const std::vector<Transform*>& nodes) {
    for (Transform* node : nodes)
        for (T* part : node->gameObject().GetComponents<T>()) engine::DestroyImmediate(*part);
}

void CopyColliderBase(const engine::Collider& source, engine::Collider& target) {
    target.SetIsTrigger(source.isTrigger());
}

}  // namespace

void CopyRagdoll::ClearComponents() {
    const std::vector<Transform*> nodes = Nodes(copyTo.get());
    // Joints hold bodies, and bodies are made of colliders: take them apart from the outside in.
    DestroyAllOf<engine::CharacterJoint>(nodes);
    // Asked for by the base type, so colliders go whatever their shape, not just the three shapes
    // Copy makes.
    DestroyAllOf<engine::Collider>(nodes);
    DestroyAllOf<engine::Rigidbody>(nodes);
}

void CopyRagdoll::Copy() {
    // Has to come first: later it would take away the parts just made, and without it a second
    // Copy would add to the first. It also runs before the sources are read, so the two rigs must
    // not overlap. With copyFrom null the target is still stripped and gets nothing back.
    ClearComponents();
    const std::vector<Transform*> sources = Nodes(copyFrom.get());
    const std::vector<Transform*> targets = Nodes(copyTo.get());
    for (Transform* target : targets) {
        GameObject& to = target->gameObject();
        for (Transform* source : sources) {
            const GameObject& from = source->gameObject();
            // Names must match exactly, roots included. Neither loop stops at a match, so two
            // target nodes of one name both get the parts.
            if (from.name() != to.name()) continue;

            // Made before the joint, so it is there when a joint further down the rig searches for
            // its partner.
            if (const auto* body = from.GetComponent<engine::Rigidbody>())
                to.AddComponent<engine::Rigidbody>().SetMass(body->mass());
            for (const auto* capsule : from.GetComponents<engine::CapsuleCollider>()) {
                auto& made = to.AddComponent<engine::CapsuleCollider>();
                made.SetCenter(capsule->center());
                made.SetRadius(capsule->radius());
                made.SetDirection(capsule->direction());
                made.SetHeight(capsule->height());
            }
            for (const auto* box : from.GetComponents<engine::BoxCollider>()) {
                auto& made = to.AddComponent<engine::BoxCollider>();
                made.SetCenter(box->center());
                made.SetSize(box->size());
            }
            for (const auto* sphere : from.GetComponents<engine::SphereCollider>()) {
                auto& made = to.AddComponent<engine::SphereCollider>();
                made.SetCenter(sphere->center());
                made.SetRadius(sphere->radius());
            }
            if (const auto* joint = from.GetComponent<engine::CharacterJoint>()) {
                auto& made = to.AddComponent<engine::CharacterJoint>();
                if (const engine::Rigidbody* connected = joint->connectedBody()) {
                    // The source's body serves only as a name. If a source joint hangs from
                    // UpperArm, the search takes the target's own UpperArm that has a body; among
                    // several, the last in walk order wins. A body not made yet is not found, and
                    // the joint is then given null.
                    engine::Rigidbody* partner = nullptr;
                    for (Transform* candidate : targets)
                        if (candidate->gameObject().name() == connected->gameObject().name())
                            if (auto* body = candidate->gameObject().GetComponent<engine::Rigidbody>())
                                partner = body;
                    made.SetConnectedBody(partner);
                }
                made.SetSwing1Limit(joint->swing1Limit());
                made.SetSwing2Limit(joint->swing2Limit());
                made.SetLowTwistLimit(joint->lowTwistLimit());
                made.SetHighTwistLimit(joint->highTwistLimit());
            }
        }
    }
}

// Carries the current motion over too, so the target takes on the speed and spin the source has at
// the time of the call.
void CopyRagdoll::CopyAll(const engine::Rigidbody& source, engine::Rigidbody& target) {
    target.SetMass(source.mass());
    target.SetIsKinematic(source.isKinematic());
    target.SetUseGravity(source.useGravity());
    target.SetDetectCollisions(source.detectCollisions());
    target.SetDrag(source.drag());
    target.SetAngularDrag(source.angularDrag());
    target.SetConstraints(source.constraints());
    target.SetVelocity(source.velocity());
    target.SetAngularVelocity(source.angularVelocity());
}

void CopyRagdoll::CopyAll(const engine::BoxCollider& source, engine::BoxCollider& target) {
    CopyColliderBase(source, target);
    target.SetCenter(source.center());
    target.SetSize(source.size());
}

void CopyRagdoll::CopyAll(const engine::SphereCollider& source, engine::SphereCollider& target) {
    CopyColliderBase(source, target);
    target.SetCenter(source.center());
    target.SetRadius(source.radius());
}

void CopyRagdoll::CopyAll(const engine::CapsuleCollider& source, engine::CapsuleCollider& target) {
    CopyColliderBase(source, target);
    target.SetCenter(source.center());
    target.SetRadius(source.radius());
    target.SetHeight(source.height());
    target.SetDirection(source.direction());
}

void CopyRagdoll::CopyAll(const engine::CharacterJoint& source, engine::CharacterJoint& target) {
    // No search by name as in Copy: only the two joints are known here, not their rigs.
    target.SetConnectedBody(source.connectedBody());
    target.SetAnchor(source.anchor());
    target.SetAxis(source.axis());
    target.SetSwingAxis(source.swingAxis());
    target.SetLowTwistLimit(source.lowTwistLimit());
    target.SetHighTwistLimit(source.highTwistLimit());
    target.SetSwing1Limit(source.swing1Limit());
    target.SetSwing2Limit(source.swing2Limit());
    target.SetBreakForce(source.breakForce());
    target.SetBreakTorque(source.breakTorque());
    target.SetEnableCollision(source.enableCollision());
}
