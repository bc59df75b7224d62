#pragma once
#include <filesystem>
#include <glm/vec4.hpp>
#include <string>

// How the finger reader shows a drag: the on-screen stick's size and look, read from
// content/input/stick.json. A stick that covers the road under the thumb hides what the player
// steers around, so its size is bounded.
struct StickSetupFile {
    static constexpr const char* kFile = "input/stick.json";
    // The stick's radius as a fraction of the screen width, at most this: at 0.2 the ring is more
    // than half the screen across.
    static constexpr float kMaxSize = 0.2f;

    bool isStickEnable = true;
    float virtualStickSize = 0.1f;  // radius, fraction of the screen width
    float movingThreshold = 0.1f;   // drag that starts moving, in stick radii
    glm::vec4 ringColor{1.f, 1.f, 1.f, 0.35f};
    glm::vec4 knobColor{1.f, 1.f, 1.f, 0.75f};

    // Reads <contentDir>/input/stick.json into `out`; false with the file and field named.
    static bool Load(const std::filesystem::path& contentDir, StickSetupFile& out, std::string& error);
};
