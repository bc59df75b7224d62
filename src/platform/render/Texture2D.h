#pragma once
#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "platform/render/Texture.h"

namespace engine {

// An RGBA image held in memory, 8 bits per channel, row 0 at the bottom (uv 0,0 is the lower-left
// corner). Art is made procedurally: the generators below give tileable patterns for materials.
class Texture2D final : public Texture {
public:
    Texture2D(int width, int height, const glm::vec4& fill = glm::vec4(1.f));

    // Coordinates outside the image are clamped to its edge.
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const glm::vec4& color);
    // Bilinear sample at uv in 0..1, wrapping or clamping by wrapMode.
    glm::vec4 GetPixelBilinear(float u, float v) const;
    void Fill(const glm::vec4& color);

    // Raw RGBA bytes, width × height × 4.
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    std::vector<std::uint8_t>& mutablePixels() { return _pixels; }
    // Call after writing through mutablePixels() so the GPU copy is refreshed.
    void Apply() { Touch(); }

    static std::shared_ptr<Texture2D> Solid(const glm::vec4& color);
    // `count` bands of a then b across the image; diagonal bands run from lower-left to upper-right.
    // Tileable for whole counts.
    static std::shared_ptr<Texture2D> Stripes(int width, int height, const glm::vec4& a, const glm::vec4& b,
                                              int count, bool diagonal = false);
    // Tileable fractal value noise blending a (low) to b (high); `cells` lattice cells across.
    static std::shared_ptr<Texture2D> Noise(int width, int height, const glm::vec4& a, const glm::vec4& b,
                                            int cells, int octaves = 4, std::uint32_t seed = 1);
    // Tileable cells around scattered points: a (0) at each point to b (1) where cells meet, like
    // cracked stone, scales or crystal facets; `cells` points across.
    static std::shared_ptr<Texture2D> Cells(int width, int height, const glm::vec4& a, const glm::vec4& b,
                                            int cells, std::uint32_t seed = 1);
    static std::shared_ptr<Texture2D> Checker(int width, int height, const glm::vec4& a, const glm::vec4& b,
                                              int cells);
    // Bottom row `bottom`, top row `top`.
    static std::shared_ptr<Texture2D> Gradient(int width, int height, const glm::vec4& bottom,
                                               const glm::vec4& top);

private:
    std::vector<std::uint8_t> _pixels;
};

}  // namespace engine
