/*
 * Sends each line to stderr, an optional file and the registered sinks, from one process-wide
 * state behind one mutex. Write does the work: under the lock it prints, appends to the file and
 * copies the sink list, then it calls the sinks once the lock is released. LogCapture builds on
 * that list: its sink collects lines while the echo is off, and its destructor undoes both.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    std::filesystem::path filePath;
    bool echo = true;
    int nextToken = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};

// Built on first use, so logging works even from the initialiser of a static in another source
// file.
LogState& Logs() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
    }
    return "";
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = Logs();
    std::vector<std::pair<int, Sink>> sinks;
    std::string failure;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo) {
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
        }
        if (s.file.is_open()) {
            s.file << Prefix(level) << message << '\n';
            s.file.flush();
            // A full disk or a vanished folder: say so once, then keep to the console.
            if (!s.file) {
                // With the file closed, the nested Write at the end skips it, so reporting the
                // failure cannot fail the same way and recurse again.
                s.file.close();
                failure = "game.log: writing " + s.filePath.string() +
                          " failed; the log goes on on the console only";
            }
        }
        sinks = s.sinks;
    }
    // Sinks run outside the lock so that a sink may log or remove itself.
    Line line{level, std::string(message)};
    for (auto& [token, sink] : sinks) sink(line);
    if (!failure.empty()) Write(LogLevel::Error, failure);
}

bool Log::SetLogFile(const std::filesystem::path& file) {
    LogState& s = Logs();
    {
        std::lock_guard lock(s.mutex);
        if (s.file.is_open()) s.file.close();
        s.file.clear();
        s.filePath = file;
        if (file.empty()) return true;
        s.file.open(file, std::ios::app);
        if (s.file.is_open()) return true;
    }
    // Copied at once, since building and logging the message may change errno. The lock is already
    // released here because Write takes the same non-recursive mutex.
    const int err = errno;
    Write(LogLevel::Error, "game.log: cannot open " + file.string() + " (" + std::strerror(err) +
                               "); the log goes to the console only");
    return false;
}

void Log::SetEchoToStderr(bool echo) {
    LogState& s = Logs();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

int Log::AddSink(Sink sink) {
    LogState& s = Logs();
    std::lock_guard lock(s.mutex);
    int token = s.nextToken++;
    s.sinks.emplace_back(token, std::move(sink));
    return token;
}

void Log::RemoveSink(int token) {
    LogState& s = Logs();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [token](const auto& entry) { return entry.first == token; });
}

LogCapture::LogCapture() {
    {
        // This block must end before AddSink, which locks the same mutex.
        LogState& s = Logs();
        std::lock_guard lock(s.mutex);
        // A nested capture saves false and puts false back, so captures must end in reverse order
        // of creation for the outer one to restore the first setting.
        _previousEcho = s.echo;
        s.echo = false;
    }
    _token = Log::AddSink([this](const Log::Line& line) {
        std::lock_guard lock(_mutex);
        _lines.push_back(line);
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(_token);
    Log::SetEchoToStderr(_previousEcho);
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> texts;
    for (const auto& line : _lines) texts.push_back(line.text);
    return texts;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences: a line "a b a" adds 1 for the fragment "a". Level prefixes are
// not part of the text searched.
int LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (const auto& line : _lines)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
