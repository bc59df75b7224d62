/*
 * Runs a prefab's factory and attaches the root it returns to the parent, if one is given. The
 * BuildScope lasts for the whole function, so Awake and OnEnable find the object already parented
 * and placed.
 */
#include "platform/core/Prefab.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace engine {

GameObject& Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    BuildScope scope;
    GameObject* root = nullptr;
    if (prefab.build) {
        root = &prefab.build();
    } else {
        Log::Error("prefab '" + prefab.name + "' has no factory; an empty object stands in its place");
        root = &GameObject::Create(prefab.name);
    }
    // Parenting comes before placing, so the position and rotation asked for are the last change
    // to the root.
    if (parent) root->transform().SetParent(parent, false);
    root->transform().SetPositionAndRotation(position, rotation);
    return *root;
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    BuildScope scope;
    GameObject* root = prefab.build ? &prefab.build() : &GameObject::Create(prefab.name);
    if (parent) root->transform().SetParent(parent, false);
    return *root;
}

GameObject& Instantiate(const Prefab& prefab) { return Instantiate(prefab, nullptr); }

}  // namespace engine
