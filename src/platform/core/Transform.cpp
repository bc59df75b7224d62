/*
 * Keeps each object's local pose and derives its world pose only when someone reads it. Local
 * setters store a value and mark the subtree dirty; world readers go through UpdateWorld, which
 * brings the parent up to date first and then caches the result. World-space setters convert their
 * input into the parent's space and store it as local values, so the local values remain the
 * source. Parent and order changes keep the child lists in step and raise a separate counter up to
 * the root.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Rotation.h"

namespace engine {

void Transform::MarkDirty() {
    // A clean child implies a clean parent (reading a child cleans its parents first), so a dirty
    // transform already has a dirty subtree. For the same reason one version step per clean-to-dirty
    // change is enough: a watcher that read the pose saw it clean, so its next change lands here.
    if (_dirty) return;
    _dirty = true;
    ++_version;
    // The engine is reached only for a watched transform, and the count rises once per
    // clean-to-dirty change, not once per setter call.
    if (_watched) ++Engine::Current()._watchedPoseChanges;
    for (Transform* c : _children) c->MarkDirty();
}

void Transform::MarkHierarchyChanged() {
    for (Transform* t = this; t; t = t->_parent) ++t->_hierarchyVersion;
}

void Transform::UpdateWorld() const {
    if (!_dirty) return;
    // Translation, rotation and scale laid straight into the matrix: the same values the three
    // products would give (they only add zeros), at a third of the cost for every bone every frame.
    const glm::mat3 turn = glm::mat3_cast(_localRotation);
    glm::mat4 local(1.f);
    // Column i is the rotated axis i times its scale, so scale applies before rotation. With no
    // rotation and a scale of (2, 1, 1), the first column is (2, 0, 0, 0).
    for (int i = 0; i < 3; ++i) local[i] = glm::vec4(turn[i] * _localScale[i], 0.f);
    local[3] = glm::vec4(_localPosition, 1.f);
    if (_parent) {
        // Reading the parent cleans it first, up to the root, which is what lets MarkDirty stop at
        // a transform that is already dirty.
        _world = _parent->localToWorldMatrix() * local;
        // Composed from quaternions rather than taken out of the matrix, so scale never enters it;
        // normalizing stops rounding error from growing down a long chain.
        _worldRotation = glm::normalize(_parent->rotation() * _localRotation);
    } else {
        _world = local;
        _worldRotation = _localRotation;
    }
    _worldPosition = glm::vec3(_world[3]);
    _dirty = false;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    _localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return Rotation::ToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(Rotation::Euler(d)); }

glm::vec3 Transform::position() const {
    UpdateWorld();
    return _worldPosition;
}
glm::quat Transform::rotation() const {
    UpdateWorld();
    return _worldRotation;
}
glm::vec3 Transform::lossyScale() const {
    UpdateWorld();
    // Column lengths are never negative: a root with a local scale of -2 on an axis reads 2 here.
    return glm::vec3(glm::length(glm::vec3(_world[0])), glm::length(glm::vec3(_world[1])),
                     glm::length(glm::vec3(_world[2])));
}

void Transform::SetPosition(const glm::vec3& p) {
    // Under an unrotated parent at (10, 0, 0) with scale 2, a world point of (14, 0, 0) is stored
    // as (2, 0, 0).
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}
glm::vec3 Transform::eulerAngles() const { return Rotation::ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(Rotation::Euler(d)); }
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (_parent) {
        _localPosition = _parent->InverseTransformPoint(p);
        _localRotation = glm::normalize(glm::inverse(_parent->rotation()) * q);
    } else {
        _localPosition = p;
        _localRotation = glm::normalize(q);
    }
    MarkDirty();
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

const glm::mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return _world;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::Translate(const glm::vec3& by, Space space) {
    // A Self offset is turned but not scaled: (0, 0, 1) moves one world unit along forward()
    // whatever the object's scale.
    SetPosition(position() + (space == Space::Self ? TransformDirection(by) : by));
}

void Transform::Rotate(const glm::vec3& euler, Space space) {
    glm::quat r = Rotation::Euler(euler);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the other branch multiplies
        // on the left to turn about the world's.
        SetLocalRotation(_localRotation * r);
    } else {
        SetRotation(r * rotation());
    }
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 dir = worldPoint - position();
    // A target this close gives no usable direction, so the rotation stays as it was.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(Rotation::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Read before relinking, while the old parent still defines the pose. Reading also cleans this
    // transform, so the MarkDirty at the end takes effect and reaches the children.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    if (_parent) {
        std::erase(_parent->_children, this);
        // The old ancestors are marked here because the later call walks up through the new parent
        // only.
        _parent->MarkHierarchyChanged();
    }
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    MarkHierarchyChanged();
    if (worldPositionStays) {
        if (parent) {
            _localPosition = parent->InverseTransformPoint(wp);
            _localRotation = glm::normalize(glm::inverse(parent->rotation()) * wr);
            glm::vec3 ps = parent->lossyScale();
            // World scale 6 under a parent scale of 2 becomes 3; a zero parent axis gives 0
            // instead of a division by zero.
            _localScale = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                                    ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            _localPosition = wp;
            _localRotation = wr;
            _localScale = ws;
        }
    }
    // Needed even when the local values are kept, since the same values under another parent give
    // a different world pose.
    MarkDirty();
    Engine::Current().OnParentChanged(gameObject());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(it - _parent->_children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    const auto from = std::find(siblings.begin(), siblings.end(), this);
    // Out-of-range indices go to the nearest end: among four siblings, -1 becomes 0 and 99 becomes
    // 3.
    const auto to = siblings.begin() + std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    // Shifts the ones between over by one, keeping their order.
    if (from < to) {
        // Moving A to index 2 in A B C D gives B C A D; in the other branch, moving D to index 1
        // gives A D B C.
        std::rotate(from, from + 1, to + 1);
    } else {
        std::rotate(to, from, from + 1);
    }
    MarkHierarchyChanged();
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

void Transform::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(_parent->childCount() - 1);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    std::size_t start = 0;
    // For "arm/hand" the first pass looks up "arm" and moves start to 4; the second looks up
    // "hand" below it, finds no further slash and stops. The first living match wins at each level
    // with no backtracking, so a second "arm" is not tried when the first has no "hand".
    while (current && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : current->_children)
            if (c->gameObject().name() == part && c->IsAlive()) {
                next = c;
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

// A transform counts as a child of itself, and the depth below the other does not matter.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

}  // namespace engine
