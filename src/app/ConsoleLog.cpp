#include "app/ConsoleLog.h"

#include <cstdio>
#include <string>

#include "platform/core/Log.h"

namespace {

// The engine's log says this when game.log stops taking lines (a full disk, a vanished folder).
constexpr std::string_view kLogFileLost = "game.log: ";

const char* Prefix(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Info:
            return "";
        case engine::LogLevel::Warning:
            return "warning: ";
        case engine::LogLevel::Error:
            return "error: ";
    }
    return "";
}

}  // namespace

ConsoleLog::ConsoleLog(bool verbose, bool logFileOpen, Writer writer) : _writer(std::move(writer)) {
    if (!_writer)
        _writer = [](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        };
    if (verbose || !logFileOpen) return;
    _quiet = true;
    engine::Log::SetEchoToStderr(false);
    _token = engine::Log::AddSink([this](const engine::Log::Line& line) {
        // Without game.log the console is the only record left: every line goes there again.
        if (line.level == engine::LogLevel::Error && line.text.starts_with(kLogFileLost)) _quiet = false;
        if (_quiet && line.level == engine::LogLevel::Info) return;
        _writer(std::string(Prefix(line.level)) + line.text);
    });
}

ConsoleLog::~ConsoleLog() {
    if (_token == 0) return;
    engine::Log::RemoveSink(_token);
    engine::Log::SetEchoToStderr(true);
}
