/*
 * Works out window sizes: Parse reads one from text and checks its limits, and FitPortrait derives
 * one from the space a display offers.
 */
#include "app/WindowSize.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/content/InputLimits.h"

namespace {

bool ParseSide(const char* begin, const char* end, int& out) {
    if (begin == end || *begin < '0' || *begin > '9') return false;  // from_chars takes a '-'
    auto [stop, ec] = std::from_chars(begin, end, out);
    // Stopping short of the end means trailing characters, so "540px" fails, as does a number too
    // large for int.
    return ec == std::errc() && stop == end;
}

}  // namespace

std::optional<WindowSize> WindowSize::Parse(const std::string& text, std::string& error) {
    const std::size_t x = text.find_first_of("xX");
    WindowSize size;
    const char* data = text.data();
    // The first x splits the text: "540x1170" gives 540 and 1170, while "1x2x3" fails because its
    // second half is "2x3".
    if (x == std::string::npos || !ParseSide(data, data + x, size.width) ||
        !ParseSide(data + x + 1, data + text.size(), size.height)) {
        error = "--window needs WIDTHxHEIGHT in pixels (e.g. 540x1170), not '" +
                engine::InputLimits::Excerpt(text) + "'";
        return std::nullopt;
    }
    for (int side : {size.width, size.height}) {
        if (side < kMinSide || side > kMaxSide) {
            error = "--window " + engine::InputLimits::Excerpt(text) + ": each side must be from " +
                    std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) + " pixels";
            return std::nullopt;
        }
    }
    return size;
}

WindowSize WindowSize::FitPortrait(int usableWidth, int usableHeight) {
    if (usableWidth < kMinSide || usableHeight < kMinSide) return WindowSize{};
    constexpr double kAspect = static_cast<double>(kDesignWidth) / kDesignHeight;
    WindowSize size;
    size.height = usableHeight;
    // A usable height of 1000 gives a width of 461.5, rounded to 462.
    size.width = static_cast<int>(std::lround(usableHeight * kAspect));
    // A display turned on its side is narrower than the window would be tall: fit the width.
    if (size.width > usableWidth) {
        // For a usable area of 300 by 1000, 462 is too wide, so the width becomes 300 and the
        // height 650.
        size.width = usableWidth;
        size.height = static_cast<int>(std::lround(usableWidth / kAspect));
    }
    return size;
}
