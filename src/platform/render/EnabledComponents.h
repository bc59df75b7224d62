#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

// The enabled components of one kind on active objects, kept by the components themselves (Add in
// OnEnable, Remove in OnDisable) so the renderer and the look-ups never scan the scenes. One list per
// engine. Entries stay in creation order (instance id order), which is what a scan of the scenes gave
// for everything the game makes in one scene: the first tagged camera, the first light and ties in
// canvas order all depend on it.
//
// Removal leaves a hole that is closed up once holes are half the list, so unloading a scene of
// thousands of renderers costs linear time, not quadratic. Nothing may be added or removed while a
// ForEach runs (no game code runs inside one).
template <class T>
class EnabledComponents {
public:
    // This engine's list; made on first use.
    static EnabledComponents& Of() { return Engine::Current().template State<EnabledComponents<T>>(); }
    // Null when there is no engine, or it never had one of these.
    static EnabledComponents* Find() {
        return Engine::HasCurrent() ? Engine::Current().template FindState<EnabledComponents<T>>() : nullptr;
    }

    void Add(T& c) {
        const std::uint64_t id = c.GetInstanceID();
        // Components are mostly enabled in the order they were made: then this appends.
        if (_entries.empty() || _entries.back().id < id) {
            _entries.push_back({id, &c});
            return;
        }
        auto it = LowerBound(id);
        if (it != _entries.end() && it->id == id) {
            if (!it->item) --_holes;
            it->item = &c;
            return;
        }
        _entries.insert(it, {id, &c});
    }

    void Remove(T& c) {
        auto it = LowerBound(c.GetInstanceID());
        if (it == _entries.end() || it->item != &c) return;
        it->item = nullptr;
        if (++_holes * 2 > _entries.size()) Compact();
    }

    // Calls f(T&) in creation order; f returns false to stop early.
    template <class F>
    void ForEach(F&& f) const {
        for (const Entry& e : _entries)
            if (e.item && !f(*e.item)) return;
    }

    // The first in creation order for which pred holds, or null.
    template <class P>
    T* FindFirst(P&& pred) const {
        for (const Entry& e : _entries)
            if (e.item && pred(*e.item)) return e.item;
        return nullptr;
    }

    std::size_t size() const { return _entries.size() - _holes; }

private:
    struct Entry {
        std::uint64_t id;
        T* item;
    };

    typename std::vector<Entry>::iterator LowerBound(std::uint64_t id) {
        return std::lower_bound(_entries.begin(), _entries.end(), id,
                                [](const Entry& e, std::uint64_t v) { return e.id < v; });
    }
    void Compact() {
        std::erase_if(_entries, [](const Entry& e) { return e.item == nullptr; });
        _holes = 0;
    }

    std::vector<Entry> _entries;  // ascending id; null where removed
    std::size_t _holes = 0;
};

}  // namespace engine
