#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Event.h"
#include "platform/core/Scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// Builds a scene's objects; it runs with the new scene receiving every object created.
using SceneBuilder = std::function<void(Scene)>;

// Scenes by name and build index; loads and unloads complete on a later frame.
class SceneManager {
public:
    static void Register(const std::string& name, int buildIndex, SceneBuilder builder);
    static bool IsRegistered(const std::string& name);
    static int sceneCountInBuildSettings();

    static AsyncOperation LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperation UnloadSceneAsync(Scene scene);
    // Loads at once, within this call (tools and tests).
    static Scene LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // A new empty loaded scene.
    static Scene CreateScene(const std::string& name);

    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    static int sceneCount();
    static Scene GetSceneAt(int index);
    static Scene GetSceneByName(const std::string& name);
    static Scene GetSceneByBuildIndex(int buildIndex);

    static Sink<Scene, LoadSceneMode>& sceneLoaded();
    static Sink<Scene>& sceneUnloaded();
};

struct SceneManagerState {
    struct Registration {
        std::string name;
        int buildIndex;
        SceneBuilder builder;
    };
    struct Pending {
        enum class Kind { Load, Unload } kind;
        std::string name;
        LoadSceneMode mode;
        int sceneHandle = 0;
        int requestedFrame;
        std::shared_ptr<AsyncOperationState> op;
    };

    std::vector<Registration> registry;
    std::vector<std::unique_ptr<SceneData>> loaded;  // load order
    std::vector<Pending> pending;
    int activeHandle = 0;
    int buildHandle = 0;  // scene receiving new objects while one is built
    int nextHandle = 1;
    Event<Scene, LoadSceneMode> sceneLoaded;
    Event<Scene> sceneUnloaded;

    SceneData* Find(int handle);
    SceneData* ForNewObjects();
    const Registration* FindRegistration(const std::string& name) const;
    SceneData& Create(const std::string& name, int buildIndex);
    Scene BuildNow(const Registration& reg, LoadSceneMode mode);
    void UnloadNow(int handle);
    // Moves pending loads and unloads on by one frame.
    void Advance(int frame);
    void UnloadAll();
};

}  // namespace engine
