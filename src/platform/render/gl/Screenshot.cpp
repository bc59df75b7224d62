#include "platform/render/gl/Screenshot.h"

#include <stb_image_write.h>

#include <cstdint>
#include <vector>

#include "platform/render/gl/GlRenderer.h"

namespace engine {

bool Screenshot::Save(GlRenderer& renderer, const std::filesystem::path& file, std::string& error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer.ReadPixels(rgba, w, h)) {
        error = "the rendered image could not be read back";
        return false;
    }
    // Opaque: the final image's alpha is what blending left, not what the screen shows.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    if (!stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine
