/*
 * A copyable handle over shared state: copies point at the same progress, done flag and completion
 * event. A routine that awaits it suspends unless the state is already done, leaving the state in
 * its promise as the thing it waits for.
 */
#pragma once
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace engine {

struct AsyncOperationState {
    float progress = 0.f;
    bool isDone = false;
    Event<> completed;
};

// A scene load or unload under way. Completes on a later frame; routines can co_await it.
class AsyncOperation {
public:
    AsyncOperation() : _state(std::make_shared<AsyncOperationState>()) {}
    // The pointer must not be null, since the accessors dereference it unchecked.
    explicit AsyncOperation(std::shared_ptr<AsyncOperationState> state) : _state(std::move(state)) {}

    float progress() const { return _state->progress; }
    bool isDone() const { return _state->isDone; }
    Sink<>& completed() const { return _state->completed; }
    const std::shared_ptr<AsyncOperationState>& state() const { return _state; }

    struct Awaiter {
        // Owned by the awaiter, so the state outlives a temporary AsyncOperation.
        std::shared_ptr<AsyncOperationState> state;
        bool await_ready() const noexcept { return state->isDone; }
        void await_suspend(Routine::Handle h) {
            detail::Suspend(h, WaitKind::Operation);
            h.promise().wait.operation = state;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{_state}; }

private:
    std::shared_ptr<AsyncOperationState> _state;
};

}  // namespace engine
