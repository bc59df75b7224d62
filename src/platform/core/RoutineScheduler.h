#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class Component;

// Owns every running routine's coroutine frame and resumes them at their points of the frame.
class RoutineScheduler {
public:
    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;

    // Frame pass: routines waiting for a frame, game or real time, a condition, a load or a child.
    void ResumeFramePass();
    // End-of-frame pass: routines waiting for the end of the frame.
    void ResumeEndOfFramePass();

    std::size_t Count() const;
    void Clear();

private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner;
        std::shared_ptr<ObjectLife> ownerLife;
        std::uint64_t id;
        int running = 0;
        bool stopRequested = false;
    };

    void ResumePass(bool endOfFrame);
    void Resume(std::size_t index);
    void Kill(std::size_t index);
    bool Ready(const Entry& e, bool endOfFrame) const;
    void Compact();
    void ResumeWaitingParents();

    std::vector<Entry> _entries;
    std::uint64_t _nextId = 1;
    int _passDepth = 0;
};

}  // namespace engine
