#pragma once
#include <memory>
#include <utility>

namespace engine {

// Shared between a handler added with Subscribe and its Subscription. Cutting it stops the handler
// at once, even inside a raise that began before: an object that drops its token is usually dying,
// and its handler must not be called on the way out.
struct SubscriptionLink {
    bool connected = true;
};

// Holds one handler on one event and takes it off when it goes out of scope. Move-only. Either side
// may die first: a token that outlives its event does nothing when dropped, and an event that
// outlives its token simply has one handler fewer.
class Subscription {
public:
    Subscription() = default;
    ~Subscription() { Reset(); }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept { Take(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }

    // Takes the handler off now; the token is empty afterwards.
    void Reset() {
        if (!_link) return;
        _link->connected = false;
        if (std::shared_ptr<void> event = _event.lock()) _detach(event.get(), _link.get());
        _event.reset();
        _link.reset();
        _detach = nullptr;
        _isAttached = nullptr;
    }

    // True while the handler is on an event that is still alive.
    bool Connected() const {
        if (!_link || !_link->connected) return false;
        std::shared_ptr<void> event = _event.lock();
        return event && _isAttached(event.get(), _link.get());
    }
    explicit operator bool() const { return Connected(); }

private:
    template <class... Args>
    friend class Sink;

    using Detach = void (*)(void* event, const SubscriptionLink* link);
    using IsAttached = bool (*)(const void* event, const SubscriptionLink* link);

    Subscription(std::weak_ptr<void> event, Detach detach, IsAttached isAttached,
                 std::shared_ptr<SubscriptionLink> link)
        : _event(std::move(event)), _detach(detach), _isAttached(isAttached), _link(std::move(link)) {}

    void Take(Subscription& other) noexcept {
        _event = std::move(other._event);
        _detach = std::exchange(other._detach, nullptr);
        _isAttached = std::exchange(other._isAttached, nullptr);
        _link = std::move(other._link);
    }

    std::weak_ptr<void> _event;
    Detach _detach = nullptr;
    IsAttached _isAttached = nullptr;
    std::shared_ptr<SubscriptionLink> _link;
};

}  // namespace engine
