#pragma once
#include <filesystem>
#include <string>

namespace engine {

class GlRenderer;

// Writes the renderer's last final image as a PNG.
class Screenshot {
public:
    static bool Save(GlRenderer& renderer, const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
