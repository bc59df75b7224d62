/*
 * Checks which log lines reach the console while a log file is open. Lines are logged through the
 * static engine::Log and the filter passes on what it lets through to a writer, here one that
 * collects them, so a ConsoleLog has to be alive while the lines are logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ConsoleLog.h"
#include "platform/core/Log.h"

namespace {

// The writer keeps a pointer to this object, so a Console is declared before the ConsoleLog that
// uses it and is destroyed after it. Each line is copied, as a string_view does not own its text.
struct Console {
    std::vector<std::string> lines;
    ConsoleLog::Writer Writer() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

void SayEveryLevel() {
    engine::Log::Info("sdk: starting (keys ****)");
    engine::Log::Warning("remote config: 'x' is not a number");
    engine::Log::Error("saves are failing");
}

TEST(ConsoleLog, KeepsInfoLinesForGameLogUnlessAskedOrThereIsNoFile) {
    {
        // The block ends this filter's life before the loop below creates others.
        Console console;
        ConsoleLog log(/*verbose=*/false, /*logFileOpen=*/true, console.Writer());
        SayEveryLevel();
        EXPECT_TRUE(log.Quiet());
        EXPECT_EQ(console.lines, (std::vector<std::string>{"warning: remote config: 'x' is not a number",
                                                           "error: saves are failing"}));
    }
    // --verbose, or no game.log: the log's own echo shows everything and nothing is filtered.
    for (auto [verbose, fileOpen] : {std::pair{true, true}, std::pair{false, false}}) {
        Console console;
        ConsoleLog log(verbose, fileOpen, console.Writer());
        engine::LogCapture capture;  // keeps the echo off the test's own output
        SayEveryLevel();
        EXPECT_FALSE(log.Quiet());
        EXPECT_TRUE(console.lines.empty()) << "the echo prints them, not the filter";
        EXPECT_TRUE(capture.Contains("sdk: starting"));
    }
}

TEST(ConsoleLog, ShowsEveryLineAgainOnceGameLogIsLost) {
    Console console;
    ConsoleLog log(false, true, console.Writer());
    engine::Log::Info("before");
    // This logged error is the only sign of the loss that the test gives.
    engine::Log::Error("game.log: writing /full/game.log failed; the log goes on on the console only");
    engine::Log::Info("after");
    EXPECT_FALSE(log.Quiet());
    // "before" was dropped and is not printed later; "after" now passes through the writer
    // although it is an info line.
    EXPECT_EQ(
        console.lines,
        (std::vector<std::string>{
            "error: game.log: writing /full/game.log failed; the log goes on on the console only", "after"}));
}

}  // namespace
