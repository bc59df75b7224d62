/*
 * Holds an image as bytes in memory and paints procedural patterns into it. Colours arrive as
 * floats, pass through ToByte into _pixels, four bytes a pixel, and come back divided by 255. The
 * pattern functions make a new image, compute a colour for each pixel from its position and store
 * it with SetPixel. Noise and Cells hash wrapped grid coordinates, so equal arguments give equal
 * images and opposite edges match. SetPixel and Fill also call Touch, which gives the texture a
 * new version.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace engine {
namespace {

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

// A repeatable lattice value in 0..1 for a cell of the noise grid.
float Lattice(int x, int y, int period, std::uint32_t seed) {
    // The second modulo is for negative coordinates, since % keeps the sign: with a period of 8,
    // -1 becomes 7. A coordinate equal to the period becomes 0, which joins the far edge of the
    // grid to the near one.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // A float holds every 24-bit integer exactly, so the quotient covers 0 to 1 with both ends
    // included.
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

float SmoothValueNoise(float x, float y, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Easing with 3f² - 2f³ makes the slope zero at both ends, so neighbouring cells meet without
    // a crease; 0.25 becomes about 0.156.
    fx = fx * fx * (3.f - 2.f * fx);
    fy = fy * fy * (3.f - 2.f * fy);
    const float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

}  // namespace

Texture2D::Texture2D(int width, int height, const glm::vec4& fill) : Texture(width, height) {
    // The accessors give the size after the base class has raised it to at least 1; the parameters
    // may still be zero or negative.
    _pixels.resize(static_cast<std::size_t>(this->width()) * static_cast<std::size_t>(this->height()) * 4);
    Fill(fill);
}

glm::vec4 Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width() - 1);
    y = std::clamp(y, 0, height() - 1);
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) + static_cast<std::size_t>(x)) * 4;
    return glm::vec4(_pixels[i], _pixels[i + 1], _pixels[i + 2], _pixels[i + 3]) / 255.f;
}

void Texture2D::SetPixel(int x, int y, const glm::vec4& color) {
    // Writes outside the image are dropped, while GetPixel clamps to the edge.
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) + static_cast<std::size_t>(x)) * 4;
    _pixels[i] = ToByte(color.r);
    _pixels[i + 1] = ToByte(color.g);
    _pixels[i + 2] = ToByte(color.b);
    _pixels[i + 3] = ToByte(color.a);
    Touch();
}

glm::vec4 Texture2D::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie at half steps, so half a pixel comes off: in an image 4 wide, u = 0.125
    // gives x = 0, exactly pixel 0, and u = 0 gives -0.5, an even mix of pixels -1 and 0.
    float x = u * static_cast<float>(width()) - 0.5f, y = v * static_cast<float>(height()) - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int px, int py) {
        // Only Repeat wraps here; with Clamp, GetPixel pulls the index to the edge.
        if (wrapMode == TextureWrapMode::Repeat) {
            px = ((px % width()) + width()) % width();
            py = ((py % height()) + height()) % height();
        }
        return GetPixel(px, py);
    };
    return glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), fx),
                    glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
}

void Texture2D::Fill(const glm::vec4& color) {
    const std::uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (std::size_t i = 0; i < _pixels.size(); i += 4)
        for (std::size_t k = 0; k < 4; ++k) _pixels[i + k] = rgba[k];
    Touch();
}

std::shared_ptr<Texture2D> Texture2D::Solid(const glm::vec4& color) {
    return std::make_shared<Texture2D>(1, 1, color);
}

std::shared_ptr<Texture2D> Texture2D::Stripes(int width, int height, const glm::vec4& a, const glm::vec4& b,
                                              int count, bool diagonal) {
    auto t = std::make_shared<Texture2D>(width, height);
    t->name = "stripes";
    count = std::max(1, count);
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(t->width());
            if (diagonal) u += (static_cast<float>(y) + 0.5f) / static_cast<float>(t->height());
            // The whole part of band numbers the stripe and its parity picks the colour: with 4
            // upright bands on a width of 8, x = 2 gives 1.25, stripe 1, colour b.
            const float band = u * static_cast<float>(count);
            t->SetPixel(x, y, (static_cast<long>(std::floor(band)) % 2 == 0) ? a : b);
        }
    return t;
}

std::shared_ptr<Texture2D> Texture2D::Noise(int width, int height, const glm::vec4& a, const glm::vec4& b,
                                            int cells, int octaves, std::uint32_t seed) {
    auto t = std::make_shared<Texture2D>(width, height);
    t->name = "noise";
    cells = std::max(1, cells);
    octaves = std::clamp(octaves, 1, 8);
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(t->width());
            const float v = static_cast<float>(y) / static_cast<float>(t->height());
            float sum = 0.f, weight = 0.f, amp = 1.f;
            int period = cells;
            for (int o = 0; o < octaves; ++o) {
                // Each octave doubles the grid and halves the strength, with its own seed so the
                // layers differ. Across the image u times period spans exactly one period, so
                // every octave wraps.
                sum += amp * SmoothValueNoise(u * static_cast<float>(period), v * static_cast<float>(period),
                                              period, seed + static_cast<std::uint32_t>(o) * 7919u);
                weight += amp;
                amp *= 0.5f;
                period *= 2;
            }
            // Dividing by the summed strengths, 1.875 for four octaves, keeps the blend within
            // 0..1.
            t->SetPixel(x, y, glm::mix(a, b, sum / weight));
        }
    return t;
}

std::shared_ptr<Texture2D> Texture2D::Cells(int width, int height, const glm::vec4& a, const glm::vec4& b,
                                            int cells, std::uint32_t seed) {
    auto t = std::make_shared<Texture2D>(width, height);
    t->name = "cells";
    cells = std::clamp(cells, 1, 64);
    // One point per lattice cell, placed by a hash of the cell so the pattern wraps at the edges.
    const auto point = [&](int cx, int cy) {
        const int wx = ((cx % cells) + cells) % cells, wy = ((cy % cells) + cells) % cells;
        std::uint32_t h = static_cast<std::uint32_t>(wx) * 73856093u ^
                          static_cast<std::uint32_t>(wy) * 19349663u ^ seed * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        const float px = static_cast<float>(h & 0xffffu) / 65535.f;
        const float py = static_cast<float>((h >> 16) & 0xffffu) / 65535.f;
        // The hash used the wrapped cell, but the point keeps the unwrapped one, so distances
        // across the image edge come out right. The point stays 0.15 to 0.85 into its cell, clear
        // of the borders.
        return glm::vec2(static_cast<float>(cx) + 0.15f + 0.7f * px,
                         static_cast<float>(cy) + 0.15f + 0.7f * py);
    };
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            const glm::vec2 p(
                (static_cast<float>(x) + 0.5f) / static_cast<float>(t->width()) * static_cast<float>(cells),
                (static_cast<float>(y) + 0.5f) / static_cast<float>(t->height()) * static_cast<float>(cells));
            const int cx = static_cast<int>(std::floor(p.x)), cy = static_cast<int>(std::floor(p.y));
            float nearest = 1e9f, second = 1e9f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const glm::vec2 d = p - point(cx + dx, cy + dy);
                    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
                    if (dist < nearest) {
                        second = nearest;
                        nearest = dist;
                    } else if (dist < second) {
                        second = dist;
                    }
                }
            // Near the border between two cells the two distances meet.
            const float edge = std::clamp(1.f - (second - nearest) * 2.5f, 0.f, 1.f);
            // Squaring thins the rim around each cell: distances 0.5 and 0.6 give an edge of 0.75
            // and a value of about 0.53, and a gap of 0.4 or more gives no rim at all.
            const float value = std::clamp(0.55f * nearest + 0.45f * edge * edge, 0.f, 1.f);
            t->SetPixel(x, y, glm::mix(a, b, value));
        }
    return t;
}

std::shared_ptr<Texture2D> Texture2D::Checker(int width, int height, const glm::vec4& a, const glm::vec4& b,
                                              int cells) {
    auto t = std::make_shared<Texture2D>(width, height);
    t->name = "checker";
    cells = std::max(1, cells);
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            // Multiplying before dividing spreads a remainder over the squares: 4 cells on a width
            // of 10 are 3, 2, 3 and 2 pixels wide.
            const int cx = x * cells / t->width(), cy = y * cells / t->height();
            t->SetPixel(x, y, ((cx + cy) % 2 == 0) ? a : b);
        }
    return t;
}

std::shared_ptr<Texture2D> Texture2D::Gradient(int width, int height, const glm::vec4& bottom,
                                               const glm::vec4& top) {
    auto t = std::make_shared<Texture2D>(width, height);
    t->name = "gradient";
    for (int y = 0; y < t->height(); ++y) {
        // Dividing by height - 1 lets the last row reach the top colour exactly; a single row has
        // no span to divide by and takes the bottom one.
        const float f = t->height() > 1 ? static_cast<float>(y) / static_cast<float>(t->height() - 1) : 0.f;
        const glm::vec4 c = glm::mix(bottom, top, f);
        for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, c);
    }
    return t;
}

}  // namespace engine
