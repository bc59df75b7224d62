#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Clock.h"

namespace engine {

// A civil date and time to the second, in the device's local time. Written and parsed in one fixed
// form, "MM/dd/yyyy HH:mm:ss", so a save reads back the same wherever the device is set.
// The default value is the zero date, 01/01/0001 00:00:00.
class DateTime {
public:
    DateTime() = default;
    static DateTime FromCivil(int year, int month, int day, int hour, int minute, int second);
    static DateTime FromTimePoint(Clock::TimePoint tp);
    // From the engine's clock when one runs, so tests can move it.
    static DateTime Now();

    std::string ToString() const;
    static std::optional<DateTime> Parse(std::string_view text);

    std::int64_t totalSeconds() const { return _seconds; }
    DateTime AddSeconds(std::int64_t s) const { return DateTime(_seconds + s); }
    bool IsZero() const { return _seconds == 0; }
    auto operator<=>(const DateTime&) const = default;

private:
    explicit DateTime(std::int64_t s) : _seconds(s) {}
    std::int64_t _seconds = 0;  // since 0001-01-01 00:00:00
};

}  // namespace engine
