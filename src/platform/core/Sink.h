#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Subscription.h"

namespace engine {

// The subscribing face of a multicast handler list: Add/Remove/Subscribe, never raise. Handlers are
// comparable, so the code that added one can remove exactly that one: a bound member function, a
// free function, or a lambda under an owner key. Subscribe instead hands back a token that takes
// its handler off when dropped.
// Adding or removing builds a new list (copy-on-write): a raise under way calls exactly the handlers
// present when it began. A handler bound to an engine object that has since died is skipped, and so
// is one whose token was dropped.
// Who may raise is the derived type's business: Event (Event.h) lets anyone, Signal (Signal.h)
// only its owner.
template <class... Args>
class Sink {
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
        std::shared_ptr<SubscriptionLink> link;  // set when a token holds this handler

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

    // Tokens point here rather than at the sink, so they can tell when the sink is gone.
    struct Core {
        std::shared_ptr<const List> list;
    };

public:
    // Copying an object that owns events must not copy its subscribers.
    Sink(const Sink&) {}
    Sink& operator=(const Sink&) { return *this; }

    template <class T>
    void Add(T* object, void (T::*method)(Args...)) {
        Append(MakeMember(object, method));
    }
    // Remove, RemoveOwner and Contains see only handlers added with Add: a token is the one owner
    // of its handler.
    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        Erase(MakeMember(object, method));
    }
    template <class T>
    bool Contains(T* object, void (T::*method)(Args...)) const {
        return Find(MakeMember(object, method));
    }

    void Add(void (*function)(Args...)) { Append(MakeFree(function)); }
    void Remove(void (*function)(Args...)) { Erase(MakeFree(function)); }

    // A lambda or other callable, removed later by its owner key. If the key is an engine object,
    // the handler is skipped once that object is dead.
    template <class F>
    void Add(const void* ownerKey, F&& callable) {
        Append(MakeKeyed(ownerKey, std::forward<F>(callable)));
    }
    template <class O, class F>
    requires std::is_base_of_v<Object, O>
    void Add(O* owner, F&& callable) {
        Handler h = MakeKeyed(owner, std::forward<F>(callable));
        h.life = static_cast<const Object*>(owner)->LifeToken();
        Append(std::move(h));
    }
    // Removes every handler added under this key.
    void RemoveOwner(const void* ownerKey) {
        if (!_core || !_core->list) return;
        auto next = std::make_shared<List>();
        for (const Handler& h : *_core->list)
            if (h.link || !(h.kind == Kind::Keyed && h.key == ownerKey)) next->push_back(h);
        _core->list = std::move(next);
    }

    // The handler stays until the returned token is dropped or reset.
    template <class F>
    [[nodiscard]] Subscription Subscribe(F&& callable) {
        return Hold(MakeKeyed(nullptr, std::forward<F>(callable)));
    }
    template <class T>
    [[nodiscard]] Subscription Subscribe(T* object, void (T::*method)(Args...)) {
        return Hold(MakeMember(object, method));
    }

    std::size_t Count() const { return _core && _core->list ? _core->list->size() : 0; }
    bool Empty() const { return Count() == 0; }

protected:
    Sink() = default;
    ~Sink() = default;

    void Raise(Args... args) const {
        if (!_core) return;
        std::shared_ptr<const List> list = _core->list;  // keeps this raise's list alive whatever handlers do
        if (!list) return;
        for (const Handler& h : *list) {
            if (h.life && !h.life->alive) continue;
            if (h.link && !h.link->connected) continue;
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

    // Takes every handler off, tokens' too; their tokens then read as not connected.
    void Clear() {
        if (_core) _core->list.reset();
    }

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
    static Handler MakeFree(void (*function)(Args...)) {
        Handler h;
        h.kind = Kind::Free;
        h.free = function;
        return h;
    }
    template <class F>
    static Handler MakeKeyed(const void* key, F&& callable) {
        Handler h;
        h.kind = Kind::Keyed;
        h.key = key;
        h.function = std::function<void(Args...)>(std::forward<F>(callable));
        return h;
    }

    Core& EnsureCore() {
        if (!_core) _core = std::make_shared<Core>();
        return *_core;
    }

    void Append(Handler h) {
        Core& core = EnsureCore();
        auto next = core.list ? std::make_shared<List>(*core.list) : std::make_shared<List>();
        next->push_back(std::move(h));
        core.list = std::move(next);
    }

    Subscription Hold(Handler h) {
        auto link = std::make_shared<SubscriptionLink>();
        h.link = link;
        Append(std::move(h));
        return Subscription(std::weak_ptr<void>(_core), &Detach, &IsAttached, std::move(link));
    }

    static void Detach(void* event, const SubscriptionLink* link) {
        Core& core = *static_cast<Core*>(event);
        if (!core.list) return;
        for (std::size_t i = 0; i < core.list->size(); ++i) {
            if ((*core.list)[i].link.get() == link) {
                auto next = std::make_shared<List>(*core.list);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                core.list = std::move(next);
                return;
            }
        }
    }
    static bool IsAttached(const void* event, const SubscriptionLink* link) {
        const Core& core = *static_cast<const Core*>(event);
        if (!core.list) return false;
        for (const Handler& h : *core.list)
            if (h.link.get() == link) return true;
        return false;
    }

    // Removes the most recently added matching handler, as multicast delegates do.
    void Erase(const Handler& h) {
        if (!_core || !_core->list) return;
        const List& list = *_core->list;
        for (std::size_t i = list.size(); i-- > 0;) {
            if (!list[i].link && list[i].SameAs(h)) {
                auto next = std::make_shared<List>(list);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                _core->list = std::move(next);
                return;
            }
        }
    }

    bool Find(const Handler& h) const {
        if (!_core || !_core->list) return false;
        for (const Handler& x : *_core->list)
            if (!x.link && x.SameAs(h)) return true;
        return false;
    }

    std::shared_ptr<Core> _core;
};

}  // namespace engine
