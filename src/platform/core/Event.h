#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

// A multicast handler list. Handlers are comparable, so the code that added one can remove exactly
// that one: a bound member function, a free function, or a lambda under an owner key.
// Adding or removing builds a new list (copy-on-write): an Invoke under way calls exactly the handlers
// present when it began. A handler bound to an engine object that has since died is skipped.
template <class... Args>
class Event {
    struct Dummy {
        void F();
    };
    using MemberStorage = unsigned char[sizeof(void(Dummy::*)())];

    enum class Kind : unsigned char { Member, Free, Keyed };

    struct Handler {
        Kind kind = Kind::Free;
        void* object = nullptr;
        alignas(void*) MemberStorage member{};
        void (*thunk)(void*, const MemberStorage&, Args...) = nullptr;
        void (*free)(Args...) = nullptr;
        const void* key = nullptr;
        std::function<void(Args...)> function;
        std::shared_ptr<ObjectLife> life;

        bool SameAs(const Handler& other) const {
            if (kind != other.kind) return false;
            switch (kind) {
                case Kind::Member:
                    return object == other.object && thunk == other.thunk &&
                           std::memcmp(member, other.member, sizeof member) == 0;
                case Kind::Free:
                    return free == other.free;
                case Kind::Keyed:
                    return key == other.key;
            }
            return false;
        }
    };
    using List = std::vector<Handler>;

public:
    Event() = default;
    // Copying an object that owns events must not copy its subscribers.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    template <class T>
    void Add(T* object, void (T::*method)(Args...)) {
        Append(MakeMember(object, method));
    }
    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        Erase(MakeMember(object, method));
    }
    template <class T>
    bool Contains(T* object, void (T::*method)(Args...)) const {
        return Find(MakeMember(object, method));
    }

    void Add(void (*function)(Args...)) {
        Handler h;
        h.kind = Kind::Free;
        h.free = function;
        Append(std::move(h));
    }
    void Remove(void (*function)(Args...)) {
        Handler h;
        h.kind = Kind::Free;
        h.free = function;
        Erase(h);
    }

    // A lambda or other callable, removed later by its owner key. If the key is an engine object,
    // the handler is skipped once that object is dead.
    template <class F>
    void Add(const void* ownerKey, F&& callable) {
        Handler h;
        h.kind = Kind::Keyed;
        h.key = ownerKey;
        h.function = std::function<void(Args...)>(std::forward<F>(callable));
        Append(std::move(h));
    }
    template <class O, class F>
    requires std::is_base_of_v<Object, O>
    void Add(O* owner, F&& callable) {
        Handler h;
        h.kind = Kind::Keyed;
        h.key = owner;
        h.life = static_cast<const Object*>(owner)->LifeToken();
        h.function = std::function<void(Args...)>(std::forward<F>(callable));
        Append(std::move(h));
    }
    // Removes every handler added under this key.
    void RemoveOwner(const void* ownerKey) {
        if (!_list) return;
        auto next = std::make_shared<List>();
        for (const Handler& h : *_list)
            if (!(h.kind == Kind::Keyed && h.key == ownerKey)) next->push_back(h);
        _list = std::move(next);
    }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> list = _list;  // keeps this raise's list alive whatever handlers do
        if (!list) return;
        for (const Handler& h : *list) {
            if (h.life && !h.life->alive) continue;
            switch (h.kind) {
                case Kind::Member:
                    h.thunk(h.object, h.member, args...);
                    break;
                case Kind::Free:
                    h.free(args...);
                    break;
                case Kind::Keyed:
                    h.function(args...);
                    break;
            }
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    void Clear() { _list.reset(); }
    std::size_t Count() const { return _list ? _list->size() : 0; }
    bool Empty() const { return Count() == 0; }

private:
    template <class T, class M>
    static Handler MakeMember(T* object, M method) {
        static_assert(sizeof(M) <= sizeof(MemberStorage), "member function pointer too large");
        Handler h;
        h.kind = Kind::Member;
        h.object = object;
        std::memcpy(h.member, &method, sizeof(M));
        h.thunk = [](void* obj, const MemberStorage& storage, Args... args) {
            M m;
            std::memcpy(&m, storage, sizeof(M));
            (static_cast<T*>(obj)->*m)(args...);
        };
        if constexpr (std::is_base_of_v<Object, T>) h.life = static_cast<const Object*>(object)->LifeToken();
        return h;
    }

    void Append(Handler h) {
        auto next = _list ? std::make_shared<List>(*_list) : std::make_shared<List>();
        next->push_back(std::move(h));
        _list = std::move(next);
    }

    // Removes the most recently added matching handler, as multicast delegates do.
    void Erase(const Handler& h) {
        if (!_list) return;
        for (std::size_t i = _list->size(); i-- > 0;) {
            if ((*_list)[i].SameAs(h)) {
                auto next = std::make_shared<List>(*_list);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                _list = std::move(next);
                return;
            }
        }
    }

    bool Find(const Handler& h) const {
        if (!_list) return false;
        for (const Handler& x : *_list)
            if (x.SameAs(h)) return true;
        return false;
    }

    std::shared_ptr<const List> _list;
};

}  // namespace engine
