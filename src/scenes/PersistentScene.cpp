#include "scenes/PersistentScene.h"

#include "persistence/PlayerData.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "scenes/ItemsFactory.h"

const std::string& PersistentSceneName() {
    static const std::string name = "Persistent";
    return name;
}

void RegisterPersistentScene() {
    engine::SceneManager::Register(PersistentSceneName(), 0, [](engine::Scene) {
        // The store is created while this scene is active, so it lives as long as the application.
        PlayerData::Instance();
        ItemsFactory::PlaceManagers(engine::Application::contentPath());
    });
}
