#pragma once
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

// The SDK's analytics sink: every event is kept in memory and, when a file is given, appended to it
// as one JSON object per line, flushed at once so a crash loses at most the line being written.
class SdkAnalytics {
public:
    // An empty path keeps events in memory only.
    explicit SdkAnalytics(std::filesystem::path file = {});

    void Record(nlohmann::ordered_json event);
    // After consent is withdrawn nothing more is recorded, in memory or on disk.
    void Stop();
    bool IsStopped() const { return _stopped; }

    const std::vector<nlohmann::ordered_json>& Events() const { return _events; }
    const std::filesystem::path& File() const { return _file; }

private:
    bool OpenFile();

    std::filesystem::path _file;
    std::ofstream _out;
    bool _fileFailed = false;
    bool _stopped = false;
    std::vector<nlohmann::ordered_json> _events;
};

}  // namespace engine
