#pragma once
#include <filesystem>
#include <string>

// How the running bar moves and what it marks: the fill's speed factor and the damage multiplier
// between two marks.
class AdrenalinPanelSetup {
public:
    static constexpr const char* kFile = "assets/adrenalin_panel.json";

    float slidingTime = 0.7f;
    float multiplierStep = 1.f;

    float SlidingTime() const { return slidingTime; }
    float MultiplyStep() const { return multiplierStep; }

    // Every field is optional (its default above). On failure `out` is left as it was and `error`
    // names the file and the field.
    static bool Load(const std::filesystem::path& contentDir, AdrenalinPanelSetup& out, std::string& error);
};
