#pragma once
#include <cstdint>
#include <filesystem>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace shots {

// An RGBA image with row 0 at the top, as screenshots are written.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Colour at (x, y) from the top-left corner, 0..1 per channel.
    glm::vec3 At(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.f;
    }
    // The share of pixels in [x0, x1) × [y0, y1) for which pred holds.
    template <class P>
    float Fraction(int x0, int y0, int x1, int y1, P pred) const {
        int hits = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all) hits += pred(At(x, y)) ? 1 : 0;
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.f;
    }
    glm::vec3 Mean(int x0, int y0, int x1, int y1) const {
        glm::vec3 sum(0.f);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += At(x, y);
        return sum / static_cast<float>((x1 - x0) * (y1 - y0));
    }
};

bool LoadPng(const std::filesystem::path& file, Image& out);

// A fresh folder under the temporary directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Runs a program with arguments (no shell), standard output and error into one string.
int Run(const std::string& program, const std::vector<std::string>& args, std::string& output);

}  // namespace shots
