#pragma once
#include <chrono>

namespace engine {

// Wall-clock time. Game code that measures real time (reward cool-downs, offline income) asks the
// engine's clock, so tests can move time forward without waiting.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint Now() const = 0;
    // Monotonic seconds since an arbitrary start, for timing frames.
    virtual double Seconds() const = 0;
};

class SystemClock final : public Clock {
public:
    TimePoint Now() const override { return std::chrono::system_clock::now(); }
    double Seconds() const override;
};

// A clock that only moves when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint start = TimePoint{std::chrono::hours(24 * 365 * 50)}) : _now(start) {}
    TimePoint Now() const override { return _now; }
    double Seconds() const override { return _seconds; }
    void Advance(std::chrono::duration<double> by) {
        _now += std::chrono::duration_cast<std::chrono::system_clock::duration>(by);
        _seconds += by.count();
    }
    void Set(TimePoint now) { _now = now; }

private:
    TimePoint _now;
    double _seconds = 0;
};

}  // namespace engine
