/*
 * Checks where log lines go: into a chosen file, and on to listeners when that file fails. Each
 * test points the static Log at a path, writes lines, and counts what a LogCapture saw.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "support/StoreTestDir.h"

using engine::Log;
using engine::LogCapture;

namespace {

struct LogFileTest : ::testing::Test {
    // The log file is shared by the whole process, so it is closed here even when an ASSERT leaves
    // a test early.
    ~LogFileTest() override { Log::SetLogFile({}); }
};

TEST_F(LogFileTest, LinesReachTheFileThatOpens) {
    StoreTestDir dir;
    LogCapture capture;
    const auto file = dir.Path() / "game.log";
    ASSERT_TRUE(Log::SetLogFile(file));
    Log::Info("first line");
    // An empty path closes the file before it is read back.
    Log::SetLogFile({});
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "first line\n");
    EXPECT_EQ(capture.Count("game.log"), 0);
}

// A log that cannot be written says so once, names the file, and the game's lines go on.
TEST_F(LogFileTest, AFileThatCannotBeOpenedOrWrittenIsReportedOnce) {
    StoreTestDir dir;
    struct Case {
        const char* name;
        std::filesystem::path file;
        bool opens;
    };
    const Case cases[] = {
        {"a missing folder", dir.Path() / "no-such-folder" / "game.log", false},
        {"a folder in the file's place", dir.Path(), false},
        {"a full disk", "/dev/full", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        EXPECT_EQ(Log::SetLogFile(c.file), c.opens);
        Log::Info("after");
        Log::Info("and again");
        // /dev/full opens but refuses writes, so its report comes from the first line, and the
        // second must not repeat it.
        EXPECT_EQ(capture.Count("game.log: "), 1);
        EXPECT_EQ(capture.Count(c.file.string()), 1);
        EXPECT_EQ(capture.Count("again"), 1) << "lines keep coming";
        Log::SetLogFile({});
    }
}

}  // namespace
