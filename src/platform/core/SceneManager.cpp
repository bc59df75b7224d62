/*
 * Keeps the current engine's scenes: a registry of named builders, the list of loaded scenes, and
 * a queue of asynchronous requests. The static functions look up that state and either act at
 * once, as LoadScene does, or queue a request that Advance later carries out. Both ways of loading
 * end in BuildNow and every unload ends in UnloadNow, so the active scene and the loaded and
 * unloaded events are handled in one place each. Scenes are passed around as integer handles and
 * looked up again at each use, so a handle may outlive its scene.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {
namespace {
SceneManagerState& Scenes() { return Engine::Current().scenes(); }

// For requests that are never queued: Advance will not touch this operation, so it must already
// read as finished or a caller waiting on it would wait forever.
AsyncOperation DoneOperation() {
    AsyncOperation op;
    op.state()->progress = 1.f;
    op.state()->isDone = true;
    return op;
}
}  // namespace

// ---- state ------------------------------------------------------------------------------------

SceneData* SceneManagerState::Find(int handle) {
    for (auto& s : loaded)
        if (s->handle == handle) return s.get();
    return nullptr;
}

// Picks the scene a new object goes into: the one being built, else the active one, else the first
// loaded. With nothing loaded it makes an "Untitled" scene and activates it, so the result is
// never null.
SceneData* SceneManagerState::ForNewObjects() {
    if (SceneData* s = Find(buildHandle)) return s;
    if (SceneData* s = Find(activeHandle)) return s;
    if (loaded.empty()) {
        SceneData& s = Create("Untitled", -1);
        activeHandle = s.handle;
    }
    return loaded.front().get();
}

const SceneManagerState::Registration* SceneManagerState::FindRegistration(const std::string& name) const {
    for (const auto& r : registry)
        if (r.name == name) return &r;
    return nullptr;
}

// Only adds the scene to the list; activating it and raising sceneLoaded are left to the caller.
// The returned reference survives growth of the list, because the list holds pointers and not the
// scenes themselves.
SceneData& SceneManagerState::Create(const std::string& name, int buildIndex) {
    auto data = std::make_unique<SceneData>();
    data->handle = nextHandle++;
    data->name = name;
    data->buildIndex = buildIndex;
    data->isLoaded = true;
    loaded.push_back(std::move(data));
    return *loaded.back();
}

Scene SceneManagerState::BuildNow(const Registration& reg, LoadSceneMode mode) {
    // Must come before Create, or the new scene would be unloaded with the old ones. Handlers of
    // sceneUnloaded therefore run before the new scene exists.
    if (mode == LoadSceneMode::Single) UnloadAll();
    SceneData& data = Create(reg.name, reg.buildIndex);
    Scene scene(data.handle);
    if (mode == LoadSceneMode::Single || !Find(activeHandle)) activeHandle = data.handle;
    // Saved so that a scene loaded from inside another scene's builder hands the build target back
    // to the outer one when it is done.
    const int previousBuild = buildHandle;
    buildHandle = data.handle;
    {
        BuildScope scope;
        try {
            if (reg.builder) reg.builder(scene);
        } catch (const std::exception& e) {
            // A failed build is not rolled back: the scene stays loaded with what was made so far,
            // and sceneLoaded is still raised.
            Log::Error("building scene '" + reg.name + "' failed: " + e.what());
        }
        // Objects made by Awake/OnEnable at the end of the scope still belong to this scene.
        buildHandle = data.handle;
    }
    buildHandle = previousBuild;
    sceneLoaded.Invoke(scene, mode);
    return scene;
}

void SceneManagerState::UnloadNow(int handle) {
    SceneData* data = Find(handle);
    // Reached when the same scene was queued for unloading twice; the second request does nothing
    // here and still completes in Advance.
    if (!data) return;
    Engine::Current().DestroySceneObjects(*data);
    data->isLoaded = false;
    Scene scene(handle);
    auto it = std::find_if(loaded.begin(), loaded.end(), [&](const auto& s) { return s->handle == handle; });
    std::unique_ptr<SceneData> owned = std::move(*it);
    loaded.erase(it);
    // Moved on before the handlers run, so they never see the unloaded scene as active. The oldest
    // remaining scene takes over, or 0 when none is left.
    if (activeHandle == handle) activeHandle = loaded.empty() ? 0 : loaded.front()->handle;
    // The objects are gone from every list; free them after the handlers heard of the unload.
    sceneUnloaded.Invoke(scene);
    owned.reset();
}

void SceneManagerState::UnloadAll() {
    while (!loaded.empty()) UnloadNow(loaded.back()->handle);
}

// A request made in frame 10 is kept by Advance(10), set to 0.9 by Advance(11) and carried out by
// Advance(12). Requests that are due together complete in the same call, in the order they were
// made.
void SceneManagerState::Advance(int frame) {
    // One step per frame at most, in request order: a request waits one frame at 0.9 progress,
    // then completes.
    std::vector<Pending> work;
    // Emptied first, because builders and event handlers called below may queue new requests while
    // the loop runs.
    work.swap(pending);
    std::vector<Pending> keep;
    for (Pending& p : work) {
        if (frame <= p.requestedFrame) {
            keep.push_back(std::move(p));
            continue;
        }
        if (p.op->progress < 0.9f) {
            p.op->progress = 0.9f;
            keep.push_back(std::move(p));
            continue;
        }
        if (p.kind == Pending::Kind::Load) {
            // Looked up by name only now, so a scene registered again since the request is built
            // with its newer builder.
            if (const Registration* reg = FindRegistration(p.name)) BuildNow(*reg, p.mode);
        } else {
            UnloadNow(p.sceneHandle);
        }
        p.op->progress = 1.f;
        p.op->isDone = true;
        p.op->completed.Invoke();
    }
    // Requests queued during the loop go behind those still waiting, which keeps the request
    // order.
    for (Pending& p : pending) keep.push_back(std::move(p));
    pending = std::move(keep);
}

// ---- static face ------------------------------------------------------------------------------

void SceneManager::Register(const std::string& name, int buildIndex, SceneBuilder builder) {
    auto& reg = Scenes().registry;
    // A name is unique in the registry: registering it again replaces the entry and moves it to
    // the end. Build indices are not checked, and a lookup by index takes the first match.
    std::erase_if(reg, [&](const auto& r) { return r.name == name; });
    reg.push_back({name, buildIndex, std::move(builder)});
}

bool SceneManager::IsRegistered(const std::string& name) {
    return Scenes().FindRegistration(name) != nullptr;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Scenes().registry.size()); }

AsyncOperation SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    SceneManagerState& s = Scenes();
    if (!s.FindRegistration(name)) {
        Log::Error("scene '" + name + "' cannot be loaded: no scene of that name is registered");
        return DoneOperation();
    }
    AsyncOperation op;
    s.pending.push_back(
        {SceneManagerState::Pending::Kind::Load, name, mode, 0, Time::frameCount(), op.state()});
    return op;
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    for (const auto& r : Scenes().registry)
        if (r.buildIndex == buildIndex) return LoadSceneAsync(r.name, mode);
    Log::Error("scene with build index " + std::to_string(buildIndex) +
               " cannot be loaded: none is registered");
    return DoneOperation();
}

AsyncOperation SceneManager::UnloadSceneAsync(Scene scene) {
    SceneManagerState& s = Scenes();
    if (!s.Find(scene.handle())) return DoneOperation();
    AsyncOperation op;
    // For an unload Advance reads only the handle; the name and mode just fill the fields.
    s.pending.push_back({SceneManagerState::Pending::Kind::Unload, scene.name(), LoadSceneMode::Additive,
                         scene.handle(), Time::frameCount(), op.state()});
    return op;
}

Scene SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    SceneManagerState& s = Scenes();
    const auto* reg = s.FindRegistration(name);
    if (!reg) {
        Log::Error("scene '" + name + "' cannot be loaded: no scene of that name is registered");
        return Scene();
    }
    auto copy = *reg;  // the builder may register scenes itself
    return s.BuildNow(copy, mode);
}

Scene SceneManager::CreateScene(const std::string& name) { return Scene(Scenes().Create(name, -1).handle); }

Scene SceneManager::GetActiveScene() { return Scene(Scenes().activeHandle); }

bool SceneManager::SetActiveScene(Scene scene) {
    SceneManagerState& s = Scenes();
    if (!s.Find(scene.handle())) return false;
    s.activeHandle = scene.handle();
    return true;
}

int SceneManager::sceneCount() { return static_cast<int>(Scenes().loaded.size()); }

Scene SceneManager::GetSceneAt(int index) {
    auto& l = Scenes().loaded;
    if (index < 0 || index >= static_cast<int>(l.size())) return Scene();
    return Scene(l[static_cast<std::size_t>(index)]->handle);
}

// Loading one scene additively twice gives two entries of the same name; the one loaded first is
// returned.
Scene SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : Scenes().loaded)
        if (s->name == name) return Scene(s->handle);
    return Scene();
}

// Scenes from CreateScene and the "Untitled" one carry -1, so asking for -1 can return one of
// them.
Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
    for (auto& s : Scenes().loaded)
        if (s->buildIndex == buildIndex) return Scene(s->handle);
    return Scene();
}

Sink<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return Scenes().sceneLoaded; }
Sink<Scene>& SceneManager::sceneUnloaded() { return Scenes().sceneUnloaded; }

}  // namespace engine
