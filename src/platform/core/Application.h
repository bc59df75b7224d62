#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Facts about the running program that game code may read: its version, where it keeps data,
// and the frame rate it asks the platform for. What is set for one run (the version a test poses
// as, the data folder) belongs to the running engine; setting it with none running logs an error.
class Application {
public:
    // The CMake project version; tests may override it for one engine to check what saves record.
    static const std::string& version();
    static void SetVersionForTests(std::string version);

    static int targetFrameRate;  // -1 = platform default

    // Where saves, logs and analytics go (the --data-dir option); empty until the front end sets it.
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);

    // Where content/ was found.
    static const std::filesystem::path& contentPath();
    static void SetContentPath(std::filesystem::path path);

    static bool isHeadless;
};

}  // namespace engine
