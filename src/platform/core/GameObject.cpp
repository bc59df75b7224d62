/*
 * Holds an object's name, active flag and components, and hands creation, activation and
 * attachment on to the current engine, so these need one running.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace engine {

GameObject::GameObject(std::string name) : _name(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) { return Engine::Current().CreateObject(std::move(name)); }

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    Engine::Current().OnActiveSelfChanged(*this);
}

// Handle 0 stands for an object without a scene.
Scene GameObject::scene() const { return Scene(_scene ? _scene->handle : 0); }

std::size_t GameObject::ChildObjectCount() const { return _transform->children().size(); }
// The index must be below ChildObjectCount.
GameObject* GameObject::ChildObject(std::size_t index) const {
    return &_transform->children()[index]->gameObject();
}
GameObject* GameObject::ParentObject() const {
    Transform* p = _transform->parent();
    return p ? &p->gameObject() : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t phases) {
    Component& c = *component;
    // Set before the engine's Attach, which asks the object whether to activate the component.
    c._gameObject = this;
    c._phases = phases;
    _components.push_back(std::move(component));
    Engine::Current().Attach(c);
}

}  // namespace engine
