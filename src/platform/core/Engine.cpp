/*
 * Drives frames over the components of the loaded scenes and decides when they awake, start,
 * update, rest and are destroyed. Attach enters a new component in the list of each phase it takes
 * part in, and Tick walks those lists between routine passes and system calls. Destroying or
 * resting a component only nulls its slots; the lists are compacted between phases or after the
 * frame, so a loop under way keeps its indexes. Component hooks go through Call, which logs an
 * exception and lets the frame go on.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <glm/geometric.hpp>
#include <limits>
#include <typeinfo>

#include "platform/core/ActivityFocus.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {
Engine* current = nullptr;
}  // namespace

// Engines nest: the one current before is remembered and comes back when this one is destroyed, so
// they must be destroyed in reverse order of making.
Engine::Engine() : _scenes(std::make_unique<SceneManagerState>()) {
    _previous = current;
    current = this;
    // There is always somewhere for new objects to go.
    SceneData& untitled = _scenes->Create("Untitled", -1);
    _scenes->activeHandle = untitled.handle;
}

// Scenes go first, while this engine is still current and its states exist, so hooks run by the
// unloading can reach both. The old engine becomes current last, after the state destructors have
// run.
Engine::~Engine() {
    _scenes->UnloadAll();
    _routines.Clear();
    Sweep();
    DestroyState();
    current = _previous;
}

// Numbers are handed out per process and not reused, so an engine whose first state has index 3
// holds three null slots before it. The counter is atomic because different types may be asked for
// first on different threads.
std::size_t Engine::NextStateIndex() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Engine::DestroyState() {
    // A state's destructor may reach for another state made before it, never after.
    while (!_stateOrder.empty()) {
        const std::size_t index = _stateOrder.back();
        // Taken off before the reset: if the destructor makes another state, its index lands at
        // the back and is the next to go.
        _stateOrder.pop_back();
        _state[index].reset();
    }
}

Engine& Engine::Current() {
    // A programming fault, not bad input: say which, rather than dereference null somewhere deep.
    if (!current) {
        std::fputs("stormstride: engine state was reached with no engine running\n", stderr);
        std::abort();
    }
    return *current;
}
bool Engine::HasCurrent() { return current != nullptr; }

void Engine::SetClock(Clock* clock) { _clock = clock ? clock : &_systemClock; }
// Systems are called in the order they were added. One added twice is called twice at each point,
// and a single removal takes out both entries.
void Engine::AddSystem(EngineSystem* system) { _systems.push_back(system); }
void Engine::RemoveSystem(EngineSystem* system) { std::erase(_systems, system); }

// An exception ends only the hook that threw it. The log line names the component's dynamic type,
// its object and the hook, and the caller carries on as if the hook had returned.
template <class F>
void Engine::Call(Component& c, const char* hook, F&& f) {
    ++_hookDepth;
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of " + typeid(c).name() + " on '" + c.gameObject().name() +
                   "' failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(hook) + " of " + typeid(c).name() + " on '" + c.gameObject().name() +
                   "' failed");
    }
    --_hookDepth;
}

// ---- creation and activation ----------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name) {
    SceneData* scene = _scenes->ForNewObjects();
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject& ref = *go;
    ref._scene = scene;
    scene->objects.push_back(std::move(go));
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = &ref;
    // This Transform does not pass through Attach, so it joins no phase list. Marked awoken and
    // started, it gets no Awake and no place in the start queue if Activate meets it later.
    transform->_awoken = true;
    transform->_started = true;
    ref._transform = transform.get();
    ref._components.push_back(std::move(transform));
    return ref;
}

namespace {
// The list index of each phase bit.
constexpr int kUpdateList = 0;
constexpr int kLateUpdateList = 1;
constexpr int kFixedUpdateList = 2;
// Indexed by list number, so the entries must stay in the order of the three constants above.
constexpr std::uint8_t kListBits[3] = {kPhaseUpdate, kPhaseLateUpdate, kPhaseFixedUpdate};
}  // namespace

// The component's game object must be set before this call, since activation depends on it. Phase
// lists are joined even when the object is inactive; RunPhase skips it until then.
void Engine::Attach(Component& c) {
    // Numbers only grow, so appending keeps each phase list sorted by them. RejoinWoken relies on
    // that when it merges.
    c._attachOrder = _nextAttachOrder++;
    // Looked at before the next phase, wherever it stands.
    if (c._phases & kRestsWhenFar) {
        // Minus infinity is below every travelled distance, so the first check with an active
        // focus is due at once.
        _restChecks.push_back({-std::numeric_limits<double>::infinity(), Ref<Component>(&c)});
        // The standard heap puts the largest element in front; comparing with > turns that round,
        // so the smallest due is in front.
        std::push_heap(_restChecks.begin(), _restChecks.end(),
                       [](const RestCheck& a, const RestCheck& b) { return a.due > b.due; });
    }
    for (int list = 0; list < 3; ++list) {
        if (!(c._phases & kListBits[list])) continue;
        // The remembered slot lets Unregister and Rest null the entry without a search.
        c._phaseIndex[list] = _phaseLists[list].size();
        _phaseLists[list].push_back(&c);
    }
    // Inside a build the hooks wait for EndBuild, but the creation order and list slots are
    // already fixed here.
    if (_buildDepth > 0) {
        _pending.emplace_back(&c);
        return;
    }
    if (c.gameObject().activeInHierarchy()) Activate(c);
}

bool IsPending(const std::vector<Ref<Component>>& pending, const Component& c) {
    for (const auto& p : pending)
        if (p.get() == &c) return true;
    return false;
}

// Can be called repeatedly: each flag is set before its hook runs, so a nested call from inside
// the hook does not run it again. Awake runs even on a disabled component, while OnEnable also
// needs it enabled.
void Engine::Activate(Component& c) {
    if (!c.IsAlive() || c._destroyRequested) return;
    // A component made before the build is not pending and is activated at once, even while the
    // build is open.
    if (_buildDepth > 0 && IsPending(_pending, c)) return;
    if (!c._awoken) {
        c._awoken = true;
        // Queued before Awake, so components that Awake itself creates get their Start after this
        // one.
        _startQueue.emplace_back(&c);
        Call(c, "Awake", [&] { c.Awake(); });
    }
    // Checked afresh because Awake may have disabled or destroyed the component or deactivated its
    // object.
    if (c._enabled && !c._enabledCalled && c.gameObject().activeInHierarchy() && c.IsAlive()) {
        c._enabledCalled = true;
        Call(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

// OnDisable runs only after a matching OnEnable, so a component that was never enabled hears
// neither.
void Engine::Deactivate(Component& c) {
    if (!c._enabledCalled) return;
    c._enabledCalled = false;
    Call(c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::BeginBuild() { ++_buildDepth; }

void Engine::EndBuild() {
    // Only the outermost end goes on: with two builds open, the first call drops the depth to 1
    // and returns. A call without an open build does nothing.
    if (_buildDepth == 0 || --_buildDepth > 0) return;
    std::vector<Ref<Component>> pending;
    // Emptied first, so a hook below can open a build of its own with a fresh list.
    pending.swap(_pending);
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (c && c->gameObject().activeInHierarchy()) Activate(*c);
    }
}

// An object is active when its own flag is set and its parent is active, so parents must be
// settled before their children.
void Engine::Propagate(GameObject& go) {
    Transform* parent = go.transform().parent();
    bool now = go._activeSelf && (!parent || parent->gameObject()._activeInHierarchy);
    // Descendants depend on this object only through this value, so when it stays the same the
    // whole subtree can be skipped.
    if (now == go._activeInHierarchy) return;
    go._activeInHierarchy = now;
    auto& comps = go._components;
    // By index, with the size read each time, because a hook may add components and make the
    // vector reallocate.
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component& c = *comps[i];
        if (!c.IsAlive()) continue;
        if (now) {
            Activate(c);
        } else {
            Deactivate(c);
            // Deactivating the object stops its routines; merely disabling a component, in
            // OnEnabledChanged, does not.
            _routines.StopAll(&c);
        }
    }
    // A copy, because the hooks run further down may change the list of children.
    std::vector<Transform*> children = go.transform().children();
    for (Transform* child : children)
        if (child->IsAlive()) Propagate(child->gameObject());
}

void Engine::OnActiveSelfChanged(GameObject& go) { Propagate(go); }
void Engine::OnParentChanged(GameObject& go) { Propagate(go); }

void Engine::OnEnabledChanged(Component& c) {
    // On an inactive object nothing happens yet; Activate reads the flag when the object becomes
    // active.
    if (!c.gameObject().activeInHierarchy()) return;
    if (c._enabled) {
        Activate(c);
    } else {
        Deactivate(c);
    }
}

// ---- destruction ------------------------------------------------------------------------------

void Engine::Destroy(GameObject& go) {
    // A request only queues the object. It stays alive and keeps getting its hooks until
    // FlushDestroyQueue near the end of the tick, and a second request is ignored.
    if (!go.IsAlive() || go._destroyRequested) return;
    go._destroyRequested = true;
    _destroyObjects.emplace_back(&go);
}

void Engine::Destroy(Component& c) {
    if (!c.IsAlive() || c._destroyRequested) return;
    if (dynamic_cast<Transform*>(&c)) {
        Log::Error("a Transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    c._destroyRequested = true;
    _destroyComponents.emplace_back(&c);
}

// Inside a frame the memory goes at the end of the frame, so no loop over objects sees it shift.
void Engine::DestroyImmediate(GameObject& go) {
    DestroyNow(go);
    if (!_inTick) Sweep();
}

void Engine::DestroyImmediate(Component& c) {
    if (dynamic_cast<Transform*>(&c)) return;
    DestroyNow(c);
    if (!_inTick) Sweep();
}

namespace {
// Lists each parent before its children: A with children B and C, and D under B, gives A, B, D, C.
// DestroyNow takes its hook order from this.
void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform().children()) CollectSubtree(child->gameObject(), out);
}
}  // namespace

void Engine::DestroyNow(GameObject& root) {
    if (!root.IsAlive()) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    // References rather than pointers: a hook may destroy part of the subtree itself, and those
    // entries then read null.
    std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
    for (auto& r : refs) r->_destroyRequested = true;
    // Every OnDisable first, then every OnDestroy, parents before children.
    for (auto& r : refs) {
        if (!r) continue;
        auto& comps = r->_components;
        for (std::size_t i = 0; i < comps.size(); ++i)
            if (comps[i]->IsAlive()) Deactivate(*comps[i]);
    }
    for (auto& r : refs) {
        if (!r) continue;
        auto& comps = r->_components;
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component& c = *comps[i];
            // A component that never awoke gets no OnDestroy, so the hook can count on Awake
            // having been called.
            if (c.IsAlive() && c._awoken && !dynamic_cast<Transform*>(&c))
                Call(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
    }
    // Nothing in the subtree is marked dead until all hooks have run, so an OnDestroy can still
    // reach its parents and children.
    for (auto& r : refs) {
        GameObject* go = r.get();
        if (!go) continue;
        for (auto& c : go->_components) {
            if (!c->IsAlive()) continue;
            _routines.StopAll(c.get());
            Unregister(*c);
            c->MarkDead();
        }
        go->MarkDead();
    }
    // Only the link from the root upwards is cut, as that parent lives on; links inside the
    // subtree die with it.
    if (Transform* parent = root.transform().parent()) std::erase(parent->_children, &root.transform());
    root.transform()._parent = nullptr;
    _needsSweep = true;
}

void Engine::DestroyNow(Component& c) {
    if (!c.IsAlive()) return;
    c._destroyRequested = true;
    Deactivate(c);
    // Looked at again because OnDisable may already have destroyed the component.
    if (c._awoken && c.IsAlive()) Call(c, "OnDestroy", [&] { c.OnDestroy(); });
    _routines.StopAll(&c);
    Unregister(c);
    c.MarkDead();
    _needsSweep = true;
}

// The lists keep their length until the sweep, so a phase under way never sees them shift.
void Engine::Unregister(Component& c) {
    // A resting component holds index -1, which as a size_t exceeds any list length, so the bound
    // check passes over it.
    for (int list = 0; list < 3; ++list)
        if (c._phaseIndex[list] < _phaseLists[list].size()) _phaseLists[list][c._phaseIndex[list]] = nullptr;
}

void Engine::DestroySceneObjects(SceneData& scene) {
    // Roots only: each takes its subtree with it. Objects created by OnDestroy handlers go too.
    for (std::size_t i = 0; i < scene.objects.size(); ++i) {
        GameObject* go = scene.objects[i].get();
        if (go->IsAlive() && !go->transform().parent()) DestroyNow(*go);
    }
    // Takes objects that still had a parent when the first pass came by and were not destroyed
    // with it.
    for (std::size_t i = 0; i < scene.objects.size(); ++i)
        if (scene.objects[i]->IsAlive()) DestroyNow(*scene.objects[i]);
}

void Engine::FlushDestroyQueue() {
    // Repeats because an OnDestroy may request more destruction. The queues are swapped out first,
    // so new requests go into empty ones and are handled in the next round of the same flush.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(_destroyComponents);
        for (auto& c : comps)
            if (c) DestroyNow(*c);
        std::vector<Ref<GameObject>> objects;
        objects.swap(_destroyObjects);
        for (auto& go : objects)
            if (go) DestroyNow(*go);
    }
}

// Frees what was marked dead, so it must not run while a loop over objects or phase lists is under
// way. A dead object takes its remaining components with it.
void Engine::Sweep() {
    if (!_needsSweep) return;
    _needsSweep = false;
    for (auto& scene : _scenes->loaded) {
        for (auto& go : scene->objects)
            if (go->IsAlive()) std::erase_if(go->_components, [](const auto& c) { return !c->IsAlive(); });
        std::erase_if(scene->objects, [](const auto& go) { return !go->IsAlive(); });
    }
    for (int list = 0; list < 3; ++list) {
        std::vector<Component*>& phase = _phaseLists[list];
        std::erase(phase, nullptr);
        // Slots move when nulls go: in [a, null, b], b drops from 2 to 1, and a stale index would
        // later null another component's slot.
        for (std::size_t i = 0; i < phase.size(); ++i) phase[i]->_phaseIndex[list] = i;
    }
    std::erase_if(_startQueue, [](const Ref<Component>& c) { return !c; });
}

// ---- resting far from the focus ----------------------------------------------------------------

// Before every phase, so a component is back at work in the first phase that begins with the focus
// within its radius, however far the focus went in the phase before.
void Engine::UpdateRest() {
    const auto SoonerLast = [](const RestCheck& a, const RestCheck& b) { return a.due > b.due; };
    ActivityFocus* focus = FindState<ActivityFocus>();
    const bool active = focus && focus->active();
    if (!active || !_restFocusActive || focus->sleepRadius() != _restRadius) {
        // Without a focus everything works; with a new one or a new radius, every verdict is stale.
        _restFocusActive = active;
        if (focus) _restRadius = focus->sleepRadius();
        for (RestCheck& check : _restChecks) {
            // All get the same value, so the heap order still holds without a rebuild.
            check.due = -std::numeric_limits<double>::infinity();
            if (!active && check.component && check.component->_resting) Wake(*check.component);
        }
    }
    if (active) {
        const double travelled = focus->travelled();
        // The front is the earliest due, so once it lies ahead of the travelled distance, no other
        // check can be due either.
        while (!_restChecks.empty() && _restChecks.front().due <= travelled) {
            std::pop_heap(_restChecks.begin(), _restChecks.end(), SoonerLast);
            Component* c = _restChecks.back().component.get();
            if (!c) {
                // Destroyed components are not searched for in the heap; their entries are dropped
                // when they come due.
                _restChecks.pop_back();
                continue;
            }
            _restChecks.back().due = CheckRest(*c, *focus, travelled);
            std::push_heap(_restChecks.begin(), _restChecks.end(), SoonerLast);
        }
    }
    // The lists are rebuilt only when someone woke or left a hole, and before the phase reads
    // their length.
    if (!_woken.empty() || _restHoles) RejoinWoken();
}

// The verdict for one component, and the travel of the focus at which to look again.
double Engine::CheckRest(Component& c, const ActivityFocus& focus, double travelled) {
    // Never less, so the loop above always ends.
    constexpr double kMinStep = 0.01;
    const float radius = focus.sleepRadius();
    // Two limits keep a component near the edge from flipping. If the radius were 50 and the
    // hysteresis 5, one at distance 52 would stay as it is: awake ones rest beyond 55, resting
    // ones wake at 50.
    const float reach = radius + ActivityFocus::kHysteresis;
    const float d = glm::distance(c.transform().position(), focus.position());
    if (c._resting) {
        if (d <= radius) {
            Wake(c);
            return travelled + std::max(kMinStep, static_cast<double>(reach - d));
        }
        // The focus must cover at least this gap to come within the radius. With a radius of 50,
        // distance 80 and 100 travelled, the next look is at 130.
        return travelled + std::max(kMinStep, static_cast<double>(d - radius));
    }
    if (d > reach) {
        // A component that cannot rest yet (an effect still playing) is asked again a little later.
        if (!c.MayRestNow()) return travelled + ActivityFocus::kHysteresis;
        Rest(c);
        return travelled + std::max(kMinStep, static_cast<double>(d - radius));
    }
    return travelled + std::max(kMinStep, static_cast<double>(reach - d));
}

// Its slots read null until the lists are next compacted, like a destroyed component's.
void Engine::Rest(Component& c) {
    c._resting = true;
    // The tick has already added its delta to the time, so the frame's start is used: at time 10.0
    // with a delta of 0.1, the rest counts from 9.9.
    c._restedSince = FrameStartTime();
    for (int list = 0; list < 3; ++list) {
        if (c._phaseIndex[list] < _phaseLists[list].size()) _phaseLists[list][c._phaseIndex[list]] = nullptr;
        // Once the lists are compacted the old slot belongs to another component, so the index
        // must not survive.
        c._phaseIndex[list] = static_cast<std::size_t>(-1);
    }
    _restHoles = true;
}

// Game time as the frame under way began, or as the next one will: what a component that rests
// from this frame's phases on last saw.
double Engine::FrameStartTime() const { return _inTick ? _time.time - _time.deltaTime : _time.time; }

// Differs from Wake in what OnWakeFromRest is told: zero if the component rejoins in the same
// frame, or the one frame between if it rejoins in the next.
void Engine::WakeFromRest(Component& c) {
    if (!c._resting) return;
    // What comes next is its own doing, so what it missed counts only from now.
    c._restedSince = FrameStartTime();
    Wake(c);
}

void Engine::Wake(Component& c) {
    if (!c._resting) return;
    c._resting = false;
    // The phase lists stay untouched here, since a phase may be running; RejoinWoken puts the
    // component back before the next one.
    _woken.emplace_back(&c);
}

// Back into the phase lists at their places in creation order, then each hears how long it rested.
void Engine::RejoinWoken() {
    _restHoles = false;
    std::vector<Component*> woken;
    for (const Ref<Component>& ref : _woken)
        if (Component* c = ref.get(); c && !c->_resting) woken.push_back(c);
    _woken.clear();
    std::sort(woken.begin(), woken.end(),
              [](const Component* a, const Component* b) { return a->_attachOrder < b->_attachOrder; });
    // A component that woke, rested and woke again is queued twice. Creation numbers are unique,
    // so sorting puts the copies side by side.
    woken.erase(std::unique(woken.begin(), woken.end()), woken.end());
    std::vector<Component*> merged;
    for (int list = 0; list < 3; ++list) {
        std::vector<Component*>& phase = _phaseLists[list];
        // Both sequences are now sorted by creation number and can be merged in one walk: 1, 4, 9
        // with woken 3, 10 gives 1, 3, 4, 9, 10.
        std::erase(phase, nullptr);
        merged.clear();
        merged.reserve(phase.size() + woken.size());
        std::size_t i = 0;
        for (Component* w : woken) {
            if (!(w->_phases & kListBits[list])) continue;
            while (i < phase.size() && phase[i]->_attachOrder < w->_attachOrder) merged.push_back(phase[i++]);
            merged.push_back(w);
        }
        while (i < phase.size()) merged.push_back(phase[i++]);
        phase.swap(merged);
        for (std::size_t k = 0; k < phase.size(); ++k) phase[k]->_phaseIndex[list] = k;
    }
    // The hooks run after all three lists are complete, so components they attach are appended
    // properly. References guard against a hook destroying one that is still to come.
    std::vector<Ref<Component>> refs(woken.begin(), woken.end());
    for (Ref<Component>& ref : refs) {
        Component* c = ref.get();
        if (!c || c->_resting) continue;
        const float rested = static_cast<float>(FrameStartTime() - c->_restedSince);
        Call(*c, "OnWakeFromRest", [&] { c->OnWakeFromRest(rested); });
    }
}

// ---- look-ups ---------------------------------------------------------------------------------

void Engine::ForEachComponent(const std::function<bool(Component&)>& visit, bool includeInactive) {
    // Indexes at all three levels, since the visitor may create objects or components while the
    // walk goes on.
    for (std::size_t s = 0; s < _scenes->loaded.size(); ++s) {
        SceneData& scene = *_scenes->loaded[s];
        for (std::size_t o = 0; o < scene.objects.size(); ++o) {
            GameObject& go = *scene.objects[o];
            if (!go.IsAlive() || (!includeInactive && !go.activeInHierarchy())) continue;
            for (std::size_t i = 0; i < go._components.size(); ++i) {
                Component& c = *go._components[i];
                if (!c.IsAlive() || (!includeInactive && !c.enabled())) continue;
                // False from the visitor ends the whole walk; FindObjectOfType stops at its first
                // match this way.
                if (!visit(c)) return;
            }
        }
    }
}

// ---- the frame --------------------------------------------------------------------------------

void Engine::RunStarts() {
    // Components made during this pass start in it too, before the Update pass.
    for (std::size_t i = 0; i < _startQueue.size(); ++i) {
        Component* c = _startQueue[i].get();
        if (!c || c->_started) continue;
        // Stays in the queue and is tried again each frame until it is active and enabled.
        if (!c->isActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws is not run again.
        c->_started = true;
        Call(*c, "Start", [&] { c->Start(); });
    }
    std::erase_if(_startQueue, [](const Ref<Component>& c) { return !c || c->_started; });
}

void Engine::RunPhase(int list) {
    UpdateRest();
    // Components made during the pass wait for the next one; those destroyed in it read null.
    // Index, not iterator: the hooks may append to the list.
    const std::vector<Component*>& phase = _phaseLists[list];
    // The list can grow during the pass but not shrink, so this length stays valid to the end.
    const std::size_t n = phase.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = phase[i];
        // Read just before each call, so disabling a component takes effect within the same pass.
        // As fixed steps come before RunStarts, a component gets no FixedUpdate until a frame
        // after its Start.
        if (!c || !c->_started || !c->_enabled || !c->_gameObject->_activeInHierarchy) continue;
        switch (list) {
            case kUpdateList:
                Call(*c, "Update", [c] { c->Update(); });
                break;
            case kLateUpdateList:
                Call(*c, "LateUpdate", [c] { c->LateUpdate(); });
                break;
            default:
                Call(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
                break;
        }
    }
}

void Engine::RunFixedSteps() {
    // Time short of a full step is carried over: with steps of 0.02, a delta of 0.05 gives two
    // steps and leaves 0.01. With a limit of five, a delta of 0.5 runs five steps and the
    // remaining 0.4 is dropped.
    _fixedAccumulator += static_cast<double>(_time.deltaTime);
    int steps = 0;
    const double step = _time.fixedDeltaTime;
    // The small tolerance keeps a sum that rounding left just under a full step from waiting
    // another frame.
    while (_fixedAccumulator + 1e-9 >= step && steps < maxFixedStepsPerFrame) {
        _fixedAccumulator -= step;
        ++steps;
        _time.inFixedStep = true;
        RunPhase(kFixedUpdateList);
        for (EngineSystem* s : _systems) s->FixedStep(_time.fixedDeltaTime);
        _time.inFixedStep = false;
    }
    // Drop what a stall left over rather than catching up over several frames.
    if (steps == maxFixedStepsPerFrame && _fixedAccumulator > step) _fixedAccumulator = 0;
}

void Engine::Tick(float unscaledDeltaTime) {
    // A negative delta counts as zero, so game time does not run backwards through it.
    unscaledDeltaTime = std::max(0.f, unscaledDeltaTime);
    // While set, DestroyImmediate leaves the sweep to the end of the tick, and FrameStartTime
    // takes this frame's delta off again.
    _inTick = true;
    _time.frameCount += 1;
    _time.unscaledDeltaTime = unscaledDeltaTime;
    _time.deltaTime = unscaledDeltaTime * _time.timeScale;
    _time.time += _time.deltaTime;
    _time.unscaledTime += unscaledDeltaTime;
    _time.realtime = _clock->Seconds();

    _input.Sample(_time.frameCount);  // 1
    for (EngineSystem* s : _systems) s->FrameStart(unscaledDeltaTime);
    _scenes->Advance(_time.frameCount);
    RunFixedSteps();                                               // 2
    RunStarts();                                                   // 3
    RunPhase(kUpdateList);                                         // 4
    _routines.ResumeFramePass();                                   // 5
    for (EngineSystem* s : _systems) s->Animate(_time.deltaTime);  // 6
    RunPhase(kLateUpdateList);                                     // 7
    for (EngineSystem* s : _systems) s->Render();                  // 8
    _routines.ResumeEndOfFramePass();                              // 9
    // Still inside the tick, so a DestroyImmediate called from an OnDestroy cannot free memory
    // that the flush is using.
    FlushDestroyQueue();
    _inTick = false;
    Sweep();
}

// ---- free functions ---------------------------------------------------------------------------

void Destroy(GameObject& go) { Engine::Current().Destroy(go); }
void Destroy(Component& c) { Engine::Current().Destroy(c); }
void DestroyImmediate(GameObject& go) { Engine::Current().DestroyImmediate(go); }
void DestroyImmediate(Component& c) { Engine::Current().DestroyImmediate(c); }

}  // namespace engine
