#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;
struct AsyncOperationState;

// A routine that waits: a C++20 coroutine returning Routine, started with Component::StartRoutine.
// Write routines as member functions taking parameters by value; a capturing coroutine lambda
// would outlive its captures.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, NextFrame, GameTime, RealTime, Until, EndOfFrame, Operation, Child };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    int suspendedFrame = 0;
    double until = 0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperationState> operation;
    std::shared_ptr<const bool> childDone;
};

namespace detail {
// The engine's clock as routines see it (defined with Time).
int FrameCount();
double GameTime();
double RealTime();
}  // namespace detail

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        // Shared with a parent that runs this routine and waits for it; set when the frame goes.
        std::shared_ptr<bool> done = std::make_shared<bool>(false);

        ~promise_type() { *done = true; }
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    // Hands the coroutine frame to the scheduler.
    Handle Release() {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(_handle); }
    // Turns true when the routine has ended, however it ended.
    std::shared_ptr<const bool> DoneFlag() const { return _handle ? _handle.promise().done : nullptr; }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

namespace detail {
inline void Suspend(Routine::Handle h, WaitKind kind) {
    h.promise().wait.kind = kind;
    h.promise().wait.suspendedFrame = FrameCount();
}
}  // namespace detail

// Resumes on the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::Suspend(h, WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};

// Game time: follows timeScale.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::Suspend(h, WaitKind::GameTime);
        h.promise().wait.until = detail::GameTime() + seconds;
    }
    void await_resume() const noexcept {}
};

// Unscaled time: keeps running while the game is paused with timeScale 0.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::Suspend(h, WaitKind::RealTime);
        h.promise().wait.until = detail::RealTime() + seconds;
    }
    void await_resume() const noexcept {}
};

// Checked once per frame, from the frame after it was awaited.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        detail::Suspend(h, WaitKind::Until);
        h.promise().wait.predicate = predicate;
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        detail::Suspend(h, WaitKind::Until);
        h.promise().wait.predicate = [p = predicate] { return !p(); };
    }
    void await_resume() const noexcept {}
};

// Resumes after this frame's LateUpdate and rendering.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::Suspend(h, WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};

// Returned by Component::Run: waits until the child routine has ended (finished or stopped).
struct RunAndWait {
    std::shared_ptr<const bool> childDone;
    bool await_ready() const noexcept { return !childDone || *childDone; }
    void await_suspend(Routine::Handle h) {
        detail::Suspend(h, WaitKind::Child);
        h.promise().wait.childDone = childDone;
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
