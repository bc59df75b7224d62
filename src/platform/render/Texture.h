#pragma once
#include <cstdint>
#include <string>

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

// Something a shader can sample: a CPU-side image (Texture2D) or the image a camera renders into
// (RenderTexture). The renderer keeps the GPU copy and refreshes it when `version` changes.
class Texture {
public:
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    int width() const { return _width; }
    int height() const { return _height; }
    // Unique per texture object, never reused.
    std::uint64_t id() const { return _id; }
    std::uint64_t version() const { return _version; }

protected:
    Texture(int width, int height);
    void Touch();
    void SetSize(int width, int height);

private:
    int _width;
    int _height;
    std::uint64_t _id;
    std::uint64_t _version;
};

}  // namespace engine
