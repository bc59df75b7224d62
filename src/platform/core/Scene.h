#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// Storage of one loaded scene: its objects in creation order.
struct SceneData {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    bool isLoaded = false;
    std::vector<std::unique_ptr<GameObject>> objects;

    ~SceneData();
};

// A handle to a scene, valid while the scene is loaded (it reads as invalid afterwards).
class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : _handle(handle) {}

    bool IsValid() const;
    bool isLoaded() const;
    const std::string& name() const;
    int buildIndex() const;
    int handle() const { return _handle; }
    std::vector<GameObject*> GetRootGameObjects() const;
    // Every live object of the scene in creation order.
    std::vector<GameObject*> GetAllGameObjects() const;
    bool operator==(const Scene& other) const { return _handle == other._handle; }

private:
    SceneData* Data() const;
    int _handle = 0;
};

}  // namespace engine
