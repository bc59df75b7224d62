#include "platform/sdk/SdkAnalytics.h"

#include <system_error>

#include "platform/core/Log.h"

namespace engine {

SdkAnalytics::SdkAnalytics(std::filesystem::path file) : _file(std::move(file)) {}

void SdkAnalytics::Record(nlohmann::ordered_json event) {
    if (_stopped) return;
    std::string line;
    try {
        line = event.dump();
    } catch (const nlohmann::ordered_json::type_error&) {
        // A parameter with bytes that are not UTF-8 must not cost the event, nor leave a record in
        // memory that the next reader cannot dump: both get the replacement character instead.
        line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        event = nlohmann::ordered_json::parse(line);
    }
    if (!_file.empty() && OpenFile()) {
        _out << line << '\n';
        _out.flush();
        if (!_out) {
            Log::Error("analytics " + _file.string() + ": write failed; events are kept in memory only");
            _out.close();
            _fileFailed = true;
        }
    }
    _events.push_back(std::move(event));
}

void SdkAnalytics::Stop() {
    _stopped = true;
    if (_out.is_open()) _out.close();
}

bool SdkAnalytics::OpenFile() {
    if (_out.is_open()) return true;
    if (_fileFailed) return false;
    std::error_code ec;
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
    _out.open(_file, std::ios::app | std::ios::binary);
    if (!_out) {
        // Said once: analytics must never flood the log or stop the game.
        Log::Error("analytics " + _file.string() +
                   ": cannot be opened for writing; events are kept in memory only");
        _fileFailed = true;
        return false;
    }
    return true;
}

}  // namespace engine
