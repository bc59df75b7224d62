#pragma once
#include <tuple>
#include <utility>

#include "platform/core/Event.h"

// An event that remembers the last value raised and hands it to each new subscriber at once,
// so a widget that appears late still shows the current adrenaline or health. Everyone may
// subscribe; only the Owner raises.
template <class Owner, class... Args>
class ReplayingEvent {
public:
    template <class T>
    void Add(T* object, void (T::*method)(Args...)) {
        std::apply([&](const Args&... last) { (object->*method)(last...); }, _last);
        _handlers.Add(object, method);
    }
    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        _handlers.Remove(object, method);
    }
    template <class O, class F>
    void Add(O* owner, F&& callable) {
        std::apply([&](const Args&... last) { callable(last...); }, _last);
        _handlers.Add(owner, std::forward<F>(callable));
    }
    void RemoveOwner(const void* owner) { _handlers.RemoveOwner(owner); }

    // Replayed at once, like Add; the token takes the handler off when dropped.
    template <class F>
    [[nodiscard]] engine::Subscription Subscribe(F&& callable) {
        std::apply([&](const Args&... last) { callable(last...); }, _last);
        return _handlers.Subscribe(std::forward<F>(callable));
    }
    template <class T>
    [[nodiscard]] engine::Subscription Subscribe(T* object, void (T::*method)(Args...)) {
        std::apply([&](const Args&... last) { (object->*method)(last...); }, _last);
        return _handlers.Subscribe(object, method);
    }

    const std::tuple<Args...>& last() const { return _last; }
    std::size_t Count() const { return _handlers.Count(); }

private:
    friend Owner;

    // The handlers run first, then the value is remembered: a handler that subscribes during the
    // raise is replayed the previous value.
    void Raise(Args... args) {
        _handlers.Invoke(args...);
        _last = std::tuple<Args...>(args...);
    }

    engine::Event<Args...> _handlers;
    std::tuple<Args...> _last{};
};
