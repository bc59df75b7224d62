/*
 * Forwards a component's requests to its game object and to the current engine. Transform, name
 * and tag come from the owning object, while routines and enabled changes go to the engine.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }
const std::string& Component::name() const { return _gameObject->name(); }
bool Component::CompareTag(const std::string& tag) const { return _gameObject->CompareTag(tag); }

void Component::SetEnabled(bool value) {
    if (_enabled == value) return;
    // Stored before the engine is told, so isActiveAndEnabled already gives the new value during
    // OnEnabledChanged.
    _enabled = value;
    Engine::Current().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject->activeInHierarchy(); }

void Component::WakeFromRest() {
    // Does nothing for a component that is not resting.
    if (_resting && Engine::HasCurrent()) Engine::Current().WakeFromRest(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!IsAlive() || !_gameObject->activeInHierarchy()) {
        // As engines do: an inactive object cannot run routines; the frame is dropped unrun.
        return {};
    }
    return Engine::Current().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Current().routines().Stop(handle); }
void Component::StopAllRoutines() { Engine::Current().routines().StopAll(this); }

RunAndWait Component::Run(Routine child) {
    // Taken first because the next line moves child away.
    std::shared_ptr<const bool> done = child.DoneFlag();
    StartRoutine(std::move(child));
    return RunAndWait{done};
}

}  // namespace engine
