/*
 * Answers questions about a scene by looking its handle up in the current engine on each call.
 * Nothing is cached, so once the scene is unloaded, or without an engine, the handle reads as
 * invalid, with an empty name and build index -1.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

namespace engine {

// Defined here because destroying the objects needs the full GameObject type, which the header
// only declares.
SceneData::~SceneData() = default;

SceneData* Scene::Data() const {
    if (_handle == 0 || !Engine::HasCurrent()) return nullptr;
    return Engine::Current().scenes().Find(_handle);
}

bool Scene::IsValid() const { return Data() != nullptr; }
bool Scene::isLoaded() const {
    SceneData* d = Data();
    return d && d->isLoaded;
}

const std::string& Scene::name() const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    SceneData* d = Data();
    return d ? d->name : none;
}

int Scene::buildIndex() const {
    SceneData* d = Data();
    return d ? d->buildIndex : -1;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    if (SceneData* d = Data())
        for (auto& go : d->objects)
            if (go->IsAlive() && !go->transform().parent()) out.push_back(go.get());
    return out;
}

std::vector<GameObject*> Scene::GetAllGameObjects() const {
    std::vector<GameObject*> out;
    if (SceneData* d = Data())
        for (auto& go : d->objects)
            if (go->IsAlive()) out.push_back(go.get());
    return out;
}

}  // namespace engine
