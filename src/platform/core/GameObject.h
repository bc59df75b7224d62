/*
 * Holds the identity, flags and owned components of one scene object and answers typed lookups
 * over them. AddComponent builds a component and passes it to Attach with the phases its type
 * overrides; the lookups filter that list by dynamic_cast and liveness. Searches through the
 * hierarchy go by VisitHierarchy and ParentObject, so these templates need no full definition of
 * Transform, whose header comes in only at the end.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace engine {

class Component;
class Transform;
struct SceneData;

// A named thing in a scene: a transform, components, a tag, a layer and an active flag.
// The scene owns its objects; an object owns its components.
class GameObject final : public Object {
public:
    // New objects belong to the active scene (or to the scene being built while one loads).
    static GameObject& Create(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& transform() const { return *_transform; }
    Scene scene() const;

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        // Taken before the move empties the pointer. The component sits on the heap, so the
        // reference stays good when _components grows.
        T& ref = *component;
        // The concrete type is known only here; Attach sees a plain Component, so the phases have
        // to be worked out now.
        Attach(std::move(component), OverriddenPhases<T>());
        return ref;
    }

    // Live components of type T (or derived from it) in attach order.
    template <class T>
    T* GetComponent() const {
        // A component marked dead can still be in the list, so a lookup may return null while
        // components() is not empty.
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        // Returning false at the first match ends the whole walk. With children A and B, a match
        // on a child of A is found before one on B.
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            if (!found) found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            for (T* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        // Starts at this object and, unlike the child searches, does not look at the active flags.
        for (const GameObject* go = this; go; go = go->ParentObject())
            if (T* found = go->GetComponent<T>()) return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    bool destroyRequested() const { return _destroyRequested; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend struct SceneData;

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component, std::uint8_t phases);
    // Calls visit(go) on this object and its descendants until it returns false.
    template <class F>
    bool VisitHierarchy(bool includeInactive, F&& visit) const {
        // An inactive object drops its whole subtree but returns true, so its siblings are still
        // visited. False is kept for a visitor that wants to stop.
        if (!includeInactive && !_activeInHierarchy) return true;
        if (!visit(*this)) return false;
        // The count is read once, so a visitor must not add or remove children.
        for (std::size_t i = 0, n = ChildObjectCount(); i < n; ++i)
            if (!ChildObject(i)->VisitHierarchy(includeInactive, visit)) return false;
        return true;
    }
    std::size_t ChildObjectCount() const;
    GameObject* ChildObject(std::size_t index) const;
    GameObject* ParentObject() const;

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;
    SceneData* _scene = nullptr;
    // Not owning. transform() dereferences it unchecked, so it must be set before anyone asks for
    // it.
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace engine

#include "platform/core/Transform.h"
