#pragma once
#include <nlohmann/json.hpp>
#include <string>

// Design data of a slowing zone.
struct ConstantCharModifierSetup {
    float reduceBaseSpeed = 0.f;          // speed taken away while inside
    float reduceAdrenalinBySecond = 0.f;  // kept with the design data; the run does not use it

    // Both fields are optional numbers; unknown fields are errors. On failure `out` is left as it
    // was and `error` names the field under `path`.
    static bool FromJson(const nlohmann::ordered_json& json, ConstantCharModifierSetup& out,
                         std::string& error, const std::string& path = "");
};
