#pragma once
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine's log: every line goes to stderr and, once a data dir is known, to game.log there.
// Tests swap stderr for a capture so they can read what the game said.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Appends to <dir>/game.log from now on; an empty path stops writing to a file. A file that
    // cannot be opened, or a write that fails later, is logged once and the log keeps to stderr.
    static bool SetLogFile(const std::filesystem::path& file);
    static void SetEchoToStderr(bool echo);

    struct Line {
        LogLevel level;
        std::string text;
    };
    using Sink = std::function<void(const Line&)>;
    // Returns a token to pass to RemoveSink; sinks see every line in order.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
};

// Captures every log line while it lives and silences stderr, for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Log::Line>& Lines() const { return _lines; }
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() {
        std::lock_guard lock(_mutex);
        _lines.clear();
    }

private:
    std::vector<Log::Line> _lines;
    mutable std::mutex _mutex;  // the store's background thread may log too
    int _token;
    bool _previousEcho;
};

}  // namespace engine
