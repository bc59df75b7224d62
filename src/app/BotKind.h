#pragma once
#include <optional>
#include <string_view>

// How the bot plays: good steers for its elements and fights fast, poor steers late and taps
// slowly, idle taps to start and does nothing else.
enum class BotKind { Good, Poor, Idle };

inline std::optional<BotKind> ParseBotKind(std::string_view text) {
    if (text == "good") return BotKind::Good;
    if (text == "poor") return BotKind::Poor;
    if (text == "idle") return BotKind::Idle;
    return std::nullopt;
}
