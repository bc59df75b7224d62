#pragma once
#include <nlohmann/json.hpp>
#include <string>

// Design data of an obstacle that slows the hero once, the slowdown fading out.
struct OneOffCharModifierSetup {
    float reduceBaseSpeed = 0.f;  // speed taken away at the hit
    float resetTime = 1.f;        // seconds until the slowdown has faded
    float reduceAdrenalin = 0.f;  // kept with the design data; the run does not use it

    // All fields optional; resetTime must be more than 0. On failure `out` is left as it was and
    // `error` names the field under `path`.
    static bool FromJson(const nlohmann::ordered_json& json, OneOffCharModifierSetup& out, std::string& error,
                         const std::string& path = "");
};
