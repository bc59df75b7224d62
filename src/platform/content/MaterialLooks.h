#pragma once
#include <filesystem>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/JsonReader.h"
#include "platform/render/Material.h"

namespace engine {

// The named colours and material looks of a game, from one file:
//
//   {"palette": {"grass": [0.4, 0.66, 0.28, 1], "stone": "#8F8C94"},
//    "looks": {"Road": {"shader": "Body", "color": [0.36, 0.37, 0.41, 1]},
//              "Mud": {"shader": "Body", "color": "mud", "renderMode": "Transparent"}}}
//
// A look may also set shader parameters by name ("floats", "colors", "vectors" and "textures", the
// last naming a generated texture of "patterns":
//   "patterns": {"Embers": {"kind": "noise", "cells": 4, "octaves": 3}},
//   "looks": {"LayerFire": {"floats": {"_Layer_MaskPower_01": 1.5},
//                           "textures": {"_Layer_Texture_01": "Embers"}}}).
// A colour is [r, g, b, a] from 0 to 1, "#RRGGBB" or "#RRGGBBAA", or (in a look) a palette name.
// Every copy of a look draws with the same Material, so the renderer batches them.
class MaterialLooks {
public:
    // Replaces what was loaded with the file's looks; on failure nothing changes and `error`
    // names the file and the field.
    bool Load(const std::filesystem::path& file, std::string& error);
    // The same from JSON already read; `file` only names the source in messages.
    bool FromJson(const JsonReader::Json& json, const std::string& file, std::string& error);

    bool HasLook(std::string_view name) const { return _looks.count(std::string(name)) > 0; }
    bool HasColor(std::string_view name) const { return _palette.count(std::string(name)) > 0; }
    // The look's shared material. A look the file does not have is an error logged once; a
    // loud magenta stands in for it so the gap shows without stopping the game.
    const std::shared_ptr<Material>& Get(std::string_view name) const;
    const std::map<std::string, glm::vec4, std::less<>>& palette() const { return _palette; }
    // A palette colour; magenta, logged once, for a name the palette does not have.
    glm::vec4 Color(std::string_view name) const;

    // "#RRGGBB" or "#RRGGBBAA" to 0..1 channels; false for anything else.
    static bool ParseHex(std::string_view text, glm::vec4& out);
    // A colour as described above; palette names are looked up in `palette` when given.
    static bool ReadColor(JsonReader& r, const JsonReader::Json& value, const std::string& at,
                          const std::map<std::string, glm::vec4, std::less<>>* palette, glm::vec4& out);

private:
    std::map<std::string, glm::vec4, std::less<>> _palette;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> _looks;
    // What was asked for and is not there, each reported once.
    mutable std::map<std::string, std::shared_ptr<Material>, std::less<>> _missing;
    mutable std::set<std::string, std::less<>> _unknownColors;
};

}  // namespace engine
