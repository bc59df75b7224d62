#pragma once
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace engine {

// The one way an object keeps another across frames. Reads as null once the target is destroyed,
// so a destroyed instance counts as absent everywhere.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    T* get() const { return (_target && _life && _life->alive) ? _target : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    void Reset(T* target = nullptr) {
        _target = target;
        if (target) {
            _life = static_cast<const Object*>(target)->LifeToken();
        } else {
            _life.reset();
        }
    }

private:
    T* _target = nullptr;
    std::shared_ptr<ObjectLife> _life;
};

}  // namespace engine
