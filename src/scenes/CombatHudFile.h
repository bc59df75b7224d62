#pragma once
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

// The look of the fight's readouts, read from content/assets/combat_hud.json: the damage numbers
// that fly off the fighters and the two health bars. Sizes are in canvas units of the 1080 × 1920
// reference screen.
struct CombatHudFile {
    static constexpr const char* kFile = "assets/combat_hud.json";

    struct DamageText {
        float time = 1.f;            // seconds a number stays
        float offsetRadius = 150.f;  // scatter, screen pixels
        int fontSize = 72;
        glm::vec2 size{260.f, 100.f};
        glm::vec4 color{1.f, 0.85f, 0.2f, 1.f};
    };
    struct Bar {
        glm::vec2 anchor{0.5f, 0.5f};  // where on the screen the bar's centre sits, 0..1
        glm::vec4 color{1.f, 1.f, 1.f, 1.f};
    };

    DamageText damageText;
    glm::vec2 barSize{760.f, 54.f};
    int barFontSize = 40;
    glm::vec4 barBackColor{0.f, 0.f, 0.f, 0.55f};
    glm::vec4 barTextColor{1.f, 1.f, 1.f, 1.f};
    Bar player{{0.5f, 0.1f}, {0.3f, 0.9f, 0.4f, 1.f}};
    Bar enemy{{0.5f, 0.88f}, {0.95f, 0.25f, 0.2f, 1.f}};

    // Reads <contentDir>/assets/combat_hud.json into `out`; false with the file and field named.
    static bool Load(const std::filesystem::path& contentDir, CombatHudFile& out, std::string& error);
};
