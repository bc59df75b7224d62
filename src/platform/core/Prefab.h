#pragma once
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>

namespace engine {

class GameObject;
class Transform;

// A named factory that builds an object hierarchy; Instantiate runs it and hands back the root.
struct Prefab {
    std::string name;
    std::function<GameObject&()> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// The copy gets Awake and OnEnable at once (after the whole hierarchy is built), Start before its
// first Update.
GameObject& Instantiate(const Prefab& prefab);
GameObject& Instantiate(const Prefab& prefab, Transform* parent);
GameObject& Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
