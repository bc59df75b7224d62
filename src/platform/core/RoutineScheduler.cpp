/*
 * Keeps started coroutines in _entries and resumes those whose wait is over, in one pass during
 * the frame and one at its end. Start runs a routine up to its first wait; later passes ask Ready
 * and call Resume. A routine that ends or is killed loses its frame, and parents waiting for it go
 * on. Its entry stays, with a null handle, until Compact runs after the outermost pass, so indexes
 * hold during a pass.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Component.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    std::uint64_t id = _nextId++;
    _entries.push_back(Entry{h, owner, owner ? owner->LifeToken() : nullptr, id});
    // A routine that never waits has ended by the time Start returns, and its handle then reads as
    // not running.
    Resume(_entries.size() - 1);
    return RoutineHandle{id};
}

void RoutineScheduler::Kill(std::size_t index) {
    Entry& e = _entries[index];
    if (!e.handle) return;
    // Only a suspended coroutine may be destroyed, so Resume does it for a routine that stops
    // itself.
    if (e.running > 0) {
        // It is on the stack right now: finish it once it suspends.
        e.stopRequested = true;
        return;
    }
    Routine::Handle h = e.handle;
    // Cleared before destroy, because destructors of the routine's locals may call back into the
    // scheduler and must find this entry dead.
    e.handle = nullptr;
    h.destroy();
    // Destroying the frame set the promise's done flag, which the waiting parents test.
    ResumeWaitingParents();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].id == handle.id) Kill(i);
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].owner == owner) Kill(i);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const Entry& e : _entries)
        if (e.id == handle.id) return e.handle && !e.stopRequested;
    return false;
}

void RoutineScheduler::Resume(std::size_t index) {
    ++_entries[index].running;
    Routine::Handle h = _entries[index].handle;
    h.promise().wait.kind = WaitKind::None;
    h.resume();
    // The vector may have grown while the routine ran; look the entry up again by index.
    Entry& e = _entries[index];
    --e.running;
    // The final suspend keeps a finished frame in memory, so it must be destroyed here.
    if (e.running == 0 && (h.done() || e.stopRequested)) {
        e.handle = nullptr;
        h.destroy();
        ResumeWaitingParents();
    }
}

// A parent that ran a child and waits for it goes on in the same pass the child ended in.
void RoutineScheduler::ResumeWaitingParents() {
    // Resume can grow the vector, so each round reads size and entry afresh. A parent that ends
    // here calls this again, so a chain of parents unwinds at once.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& p = _entries[i];
        if (!p.handle || p.running > 0 || p.stopRequested) continue;
        const RoutineWait& w = p.handle.promise().wait;
        if (w.kind == WaitKind::Child && w.childDone && *w.childDone) Resume(i);
    }
}

bool RoutineScheduler::Ready(const Entry& e, bool endOfFrame) const {
    const RoutineWait& w = e.handle.promise().wait;
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
    // A wait of 0 seconds begun in frame 10 is over in frame 11, not in a later check of frame 10.
    const bool laterFrame = detail::FrameCount() > w.suspendedFrame;
    switch (w.kind) {
        case WaitKind::NextFrame:
            return laterFrame;
        case WaitKind::GameTime:
            return laterFrame && detail::GameTime() >= w.until;
        case WaitKind::RealTime:
            return laterFrame && detail::RealTime() >= w.until;
        case WaitKind::Until:
            return laterFrame && (!w.predicate || w.predicate());
        case WaitKind::Operation:
            return !w.operation || w.operation->isDone;
        case WaitKind::Child:
            return !w.childDone || *w.childDone;
        case WaitKind::EndOfFrame:
        case WaitKind::None:
            return false;
    }
    return false;
}

void RoutineScheduler::ResumeFramePass() { ResumePass(false); }
void RoutineScheduler::ResumeEndOfFramePass() { ResumePass(true); }

void RoutineScheduler::ResumePass(bool endOfFrame) {
    ++_passDepth;
    // Routines started during the pass are left out; Start has already run them to their first
    // wait.
    const std::size_t n = _entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = _entries[i];
        if (!e.handle || e.running > 0) continue;
        // Tested before Ready, so a predicate is not called after its owner died. Routines without
        // an owner have no token and skip this.
        if (e.ownerLife && !e.ownerLife->alive) {
            Kill(i);
            continue;
        }
        if (Ready(e, endOfFrame)) Resume(i);
    }
    --_passDepth;
    Compact();
}

void RoutineScheduler::Compact() {
    if (_passDepth > 0) return;
    std::erase_if(_entries, [](const Entry& e) { return !e.handle; });
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(
        _entries.begin(), _entries.end(), [](const Entry& e) { return e.handle && !e.stopRequested; }));
}

void RoutineScheduler::Clear() {
    // Destroying a frame may stop others; take the list first.
    std::vector<Entry> entries;
    entries.swap(_entries);
    for (Entry& e : entries)
        if (e.handle) e.handle.destroy();
}

}  // namespace engine
