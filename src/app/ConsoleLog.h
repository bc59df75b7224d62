#pragma once
#include <functional>
#include <string_view>

// What the player's terminal shows of the log. Everything goes to game.log; the console gets the
// warnings and errors only (the start-up chatter of the services is for us, not for a player),
// unless --verbose asks for every line or there is no game.log to hold them.
class ConsoleLog {
public:
    using Writer = std::function<void(std::string_view line)>;

    // `logFileOpen`: game.log takes the lines. While quiet, `writer` gets each console line without
    // its newline (default: stderr) in place of the log's own echo. Undone when this goes.
    ConsoleLog(bool verbose, bool logFileOpen, Writer writer = {});
    ~ConsoleLog();
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    // Whether info lines are kept off the console right now.
    bool Quiet() const { return _quiet; }

private:
    bool _quiet = false;
    int _token = 0;
    Writer _writer;
};
