#pragma once
#include <optional>
#include <string>

// The size of the game's window in window units. The game is a phone game: it keeps the portrait
// shape of its 540 × 1170 design screen unless the player asks for another size.
struct WindowSize {
    static constexpr int kDesignWidth = 540;
    static constexpr int kDesignHeight = 1170;
    // What --window accepts for either side.
    static constexpr int kMinSide = 120;
    static constexpr int kMaxSide = 16384;

    int width = kDesignWidth;
    int height = kDesignHeight;

    // "WIDTHxHEIGHT" (e.g. "540x1170"); on anything else returns nothing with a message in `error`.
    static std::optional<WindowSize> Parse(const std::string& text, std::string& error);
    // The largest window of the design's shape that fits a display's usable area (the desktop
    // less its panels); the design size when that area is unknown or too small to mean anything.
    static WindowSize FitPortrait(int usableWidth, int usableHeight);
};
