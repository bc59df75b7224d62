/*
 * Turns one JSON document of palette colours, generated textures and looks into named materials,
 * then answers lookups by name. Load opens the file and passes its JSON to FromJson, which reads
 * it through nested field tables into a LooksFile kept aside and takes over the result only when
 * the whole document has passed. Palette and patterns are read before the looks, because a look
 * refers to both by name. Get and Color answer an unknown name with magenta and log it the first
 * time, remembering the name until the next successful FromJson.
 */
#include "platform/content/MaterialLooks.h"

#include <array>
#include <cctype>
#include <utility>

#include "platform/content/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace engine {
namespace {

using Json = JsonReader::Json;
using Palette = std::map<std::string, glm::vec4, std::less<>>;
using Patterns = std::map<std::string, std::shared_ptr<Texture>, std::less<>>;

constexpr glm::vec4 kMissingColor{1.f, 0.f, 1.f, 1.f};

// Names as the file spells them, matched exactly, so "body" is refused. The reader's error message
// lists them by hand, so a new entry belongs there too.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kShaders{{
    {"Body", Shader::Body},
    {"Unlit", Shader::Unlit},
    {"Particle", Shader::Particle},
    {"PostProcess", Shader::PostProcess},
}};

constexpr std::array<std::pair<std::string_view, RenderMode>, 3> kRenderModes{{
    {"Opaque", RenderMode::Opaque},
    {"Transparent", RenderMode::Transparent},
    {"Additive", RenderMode::Additive},
}};

// One look as read, before a Material exists. The lists keep the order of the file, and ReadLooks
// applies them in that order.
struct LookFields {
    // Views one of the constants in kShaders, not the JSON text, so it stays valid after the
    // document is gone.
    std::string_view shader = Shader::Body;
    std::optional<glm::vec4> color;  // left out: the shader's own
    RenderMode renderMode = RenderMode::Opaque;
    std::vector<std::pair<std::string, float>> floats;
    // Both the "colors" and "vectors" keys append here, colours first by table order. A name given
    // under both is therefore set twice, the vector last.
    std::vector<std::pair<std::string, glm::vec4>> colors;  // colours and vectors
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures;
};

// Shader parameter names begin with an underscore, as the shaders spell them.
bool ParameterName(JsonReader& r, const std::string& at, const std::string& name) {
    // The size test comes first, so name[0] is never read from an empty key; a lone "_" is refused
    // as well.
    if (name.size() < 2 || name[0] != '_') return r.Fail(at, "a shader parameter name begins with '_'");
    // The cast matters because isalnum is undefined for negative values, which bytes of non-ASCII
    // text can be where char is signed.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return r.Fail(at, "a shader parameter name has only letters, digits and '_'");
    return true;
}

// {"_Name": value, ...} with each value read by `read`.
template <class V, class F>
bool ReadParameters(JsonReader& r, const Json& v, const std::string& at,
                    std::vector<std::pair<std::string, V>>& out, F read) {
    if (!r.Object(v, at)) return false;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string field = JsonReader::Field(at, it.key());
        V value{};
        // The name is checked before its value is read, so a bad name is the fault reported when
        // both are wrong.
        if (!ParameterName(r, field, it.key()) || !read(it.value(), field, value)) return false;
        // Appends instead of replacing, which is what lets two keys fill one list. After a fault
        // the earlier pairs stay in `out`, but the caller then drops the whole look.
        out.emplace_back(it.key(), std::move(value));
    }
    return true;
}

// A look's fields; its colour may name the palette being read with it.
class LookReader {
public:
    // Keeps references only: the palette and patterns must outlive the reader and be filled before
    // Read is called.
    LookReader(const Palette& palette, const Patterns& patterns) : _palette(palette), _patterns(patterns) {}
    bool Read(JsonReader& r, const Json& v, const std::string& at, LookFields& out) const {
        return _table.Read(r, v, at, out);
    }

private:
    const Palette& _palette;
    const Patterns& _patterns;
    // Some of these lambdas capture `this`, so the table is tied to this very object; a copied
    // reader's table would still call into the original.
    const FieldTable<LookFields> _table{
        Key("shader", &LookFields::shader)
            .With([](JsonReader& r, const Json& v, const std::string& at, std::string_view& out) {
                std::string name;
                if (!r.Text(v, at, name)) return false;
                for (const auto& [known, shader] : kShaders)
                    if (name == known) {
                        out = shader;
                        return true;
                    }
                return r.Fail(at, "unknown shader '" + name + "' (Body, Unlit, Particle or PostProcess)");
            }),
        Key("color", &LookFields::color)
            .With([this](JsonReader& r, const Json& v, const std::string& at, std::optional<glm::vec4>& out) {
                // Read into a local first, so the optional stays empty unless a whole colour has
                // passed.
                glm::vec4 color;
                if (!MaterialLooks::ReadColor(r, v, at, &_palette, color)) return false;
                out = color;
                return true;
            }),
        Key("renderMode", &LookFields::renderMode)
            .Optional()
            .With([](JsonReader& r, const Json& v, const std::string& at, RenderMode& out) {
                std::string name;
                if (!r.Text(v, at, name)) return false;
                for (const auto& [known, mode] : kRenderModes)
                    if (name == known) {
                        out = mode;
                        return true;
                    }
                return r.Fail(at, "unknown render mode '" + name + "' (Opaque, Transparent or Additive)");
            }),
        Key("floats", &LookFields::floats)
            .Optional()
            .With([](JsonReader& r, const Json& v, const std::string& at, auto& out) {
                return ReadParameters(r, v, at, out,
                                      [&r](const Json& value, const std::string& field, float& f) {
                                          return r.Number(value, field, f);
                                      });
            }),
        Key("colors", &LookFields::colors)
            .Optional()
            .With([this](JsonReader& r, const Json& v, const std::string& at, auto& out) {
                // Each value goes through ReadColor, so palette names and hex text work here and
                // array channels must lie from 0 to 1.
                return ReadParameters(r, v, at, out,
                                      [this, &r](const Json& value, const std::string& field, glm::vec4& c) {
                                          return MaterialLooks::ReadColor(r, value, field, &_palette, c);
                                      });
            }),
        Key("vectors", &LookFields::colors)
            .Optional()
            .With([](JsonReader& r, const Json& v, const std::string& at, auto& out) {
                // Unlike "colors", this takes exactly four plain numbers, with no 0 to 1 range and
                // no palette names.
                return ReadParameters(r, v, at, out,
                                      [&r](const Json& value, const std::string& field, glm::vec4& c) {
                                          float n[4];
                                          if (!r.Numbers(value, field, n)) return false;
                                          c = glm::vec4(n[0], n[1], n[2], n[3]);
                                          return true;
                                      });
            }),
        Key("textures", &LookFields::textures)
            .Optional()
            .With([this](JsonReader& r, const Json& v, const std::string& at, auto& out) {
                return ReadParameters(
                    r, v, at, out,
                    [this, &r](const Json& value, const std::string& field, std::shared_ptr<Texture>& t) {
                        std::string name;
                        if (!r.Text(value, field, name)) return false;
                        auto it = _patterns.find(name);
                        if (it == _patterns.end())
                            return r.Fail(field, "no pattern '" + name + "' in patterns");
                        // Shares the texture instead of building another: looks that name the same
                        // pattern point at one object.
                        t = it->second;
                        return true;
                    });
            }),
    };
};

// A generated texture: {"kind": "noise", "size": 64, "cells": 4, "octaves": 4, "seed": 1,
// "low": colour, "high": colour}.
struct PatternFields {
    // The one required field. {"kind": "checker"} alone gives a 64 by 64 texture with 4 cells,
    // from opaque black to white.
    std::string kind;
    int size = 64;
    int cells = 4;
    int octaves = 4;
    int seed = 1;
    bool diagonal = false;
    glm::vec4 low{0.f, 0.f, 0.f, 1.f};
    glm::vec4 high{1.f};
};

// Each kind but the last has its own branch in MakePattern, whose final else draws whatever
// remains as a checker. A kind added here needs a branch there.
constexpr std::array<std::string_view, 4> kPatternKinds{"noise", "cells", "stripes", "checker"};

// Built on the first call and shared by every later one; its lambdas capture nothing, so it
// depends on no particular file.
const FieldTable<PatternFields>& PatternTable() {
    static const FieldTable<PatternFields> table{
        Key("kind", &PatternFields::kind)
            .Then([](JsonReader& r, const std::string& at, const std::string& kind, const PatternFields&) {
                for (std::string_view known : kPatternKinds)
                    if (kind == known) return true;
                return r.Fail(at, "unknown pattern kind '" + kind + "' (noise, cells, stripes or checker)");
            }),
        Key("size", &PatternFields::size).Optional().Within(4, 256, "must be from 4 to 256"),
        Key("cells", &PatternFields::cells).Optional().Within(1, 64, "must be from 1 to 64"),
        Key("octaves", &PatternFields::octaves).Optional().Within(1, 8, "must be from 1 to 8"),
        Key("seed", &PatternFields::seed).Optional().AtLeast(0, "must be at least 0"),
        Key("diagonal", &PatternFields::diagonal).Optional(),
        Key("low", &PatternFields::low)
            .Optional()
            .With([](JsonReader& r, const Json& v, const std::string& at, glm::vec4& out) {
                // No palette is passed, so a pattern's colours must be written out as hex or as
                // four numbers.
                return MaterialLooks::ReadColor(r, v, at, nullptr, out);
            }),
        Key("high", &PatternFields::high)
            .Optional()
            .With([](JsonReader& r, const Json& v, const std::string& at, glm::vec4& out) {
                return MaterialLooks::ReadColor(r, v, at, nullptr, out);
            }),
    };
    return table;
}

// Expects fields that have passed PatternTable: the kind is then known and the sizes are within
// bounds.
std::shared_ptr<Texture> MakePattern(const std::string& name, const PatternFields& p) {
    std::shared_ptr<Texture2D> t;
    // The table refuses a negative seed, so the conversion keeps its value.
    const auto seed = static_cast<std::uint32_t>(p.seed);
    if (p.kind == "noise")
        t = Texture2D::Noise(p.size, p.size, p.low, p.high, p.cells, p.octaves, seed);
    else if (p.kind == "cells")
        t = Texture2D::Cells(p.size, p.size, p.low, p.high, p.cells, seed);
    else if (p.kind == "stripes")
        t = Texture2D::Stripes(p.size, p.size, p.low, p.high, p.cells, p.diagonal);
    else
        t = Texture2D::Checker(p.size, p.size, p.low, p.high, p.cells);
    t->name = name;
    return t;
}

bool ReadPatterns(JsonReader& r, const Json& v, const std::string& at, Patterns& out) {
    if (!r.Object(v, at)) return false;
    for (auto it = v.begin(); it != v.end(); ++it) {
        // Made anew for each pattern, so a field left out falls back to its default and not to the
        // previous pattern's value.
        PatternFields fields;
        if (!PatternTable().Read(r, it.value(), JsonReader::Field(at, it.key()), fields)) return false;
        out.emplace(it.key(), MakePattern(it.key(), fields));
    }
    return true;
}

// Everything read from one document, held apart until it all passes. FromJson moves out the
// palette and looks but not the patterns, so a texture lives on only where something else shares
// it.
struct LooksFile {
    Palette palette;
    Patterns patterns;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> looks;
};

bool ReadPalette(JsonReader& r, const Json& v, const std::string& at, Palette& out) {
    if (!r.Object(v, at)) return false;
    Palette palette;
    for (auto it = v.begin(); it != v.end(); ++it) {
        glm::vec4 color;
        // Passing no palette means an entry cannot be defined by the name of another entry.
        if (!MaterialLooks::ReadColor(r, it.value(), JsonReader::Field(at, it.key()), nullptr, color))
            return false;
        palette.emplace(it.key(), color);
    }
    out = std::move(palette);
    return true;
}

// Takes the whole record, because a look needs the palette and patterns already read into it. The
// first faulty look ends the reading of the file.
bool ReadLooks(JsonReader& r, const Json& v, const std::string& at, LooksFile& file) {
    if (!r.Object(v, at)) return false;
    const LookReader reader(file.palette, file.patterns);
    for (auto it = v.begin(); it != v.end(); ++it) {
        LookFields look;
        if (!reader.Read(r, it.value(), JsonReader::Field(at, it.key()), look)) return false;
        // Created only once every field of the look has passed, so no half-described material
        // reaches the map.
        auto material = std::make_shared<Material>(look.shader);
        material->name = it.key();
        if (look.color) material->SetColor(*look.color);
        material->SetRenderMode(look.renderMode);
        for (const auto& [name, value] : look.floats) material->SetFloat(name, value);
        for (const auto& [name, value] : look.colors) material->SetVector(name, value);
        for (const auto& [name, value] : look.textures) material->SetTexture(name, value);
        file.looks.emplace(it.key(), std::move(material));
    }
    return true;
}

// Table order is reading order, whatever order the file uses: "looks" must stay last, or its names
// would be sought in an empty palette and pattern list. It is also the only required key, though
// an empty object satisfies it.
const FieldTable<LooksFile>& FileTable() {
    static const FieldTable<LooksFile> table{
        Key("palette", &LooksFile::palette).Optional().With(ReadPalette),
        Key("patterns", &LooksFile::patterns).Optional().With(ReadPatterns),
        Key("looks", &LooksFile::looks)
            .WithRecord([](JsonReader& r, const Json& v, const std::string& at, LooksFile& file) {
                return ReadLooks(r, v, at, file);
            }),
    };
    return table;
}

}  // namespace

// Reads "#RRGGBB" or "#RRGGBBAA" in either letter case and writes `out` only on success. The
// length is tested first, so text[0] exists.
bool MaterialLooks::ParseHex(std::string_view text, glm::vec4& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {0.f, 0.f, 0.f, 1.f};
    // Starts past the '#' and takes two digits per channel. Seven characters fill three channels
    // and leave alpha at 1; nine fill all four.
    for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        int value = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            const char ch = text[k];
            int digit;
            if (ch >= '0' && ch <= '9') {
                digit = ch - '0';
            } else if (ch >= 'a' && ch <= 'f') {
                digit = ch - 'a' + 10;
            } else if (ch >= 'A' && ch <= 'F') {
                digit = ch - 'A' + 10;
            } else {
                return false;
            }
            // For "#FF8000" the middle pair goes 8, then 8 * 16 + 0 = 128, giving a green of about
            // 0.502.
            value = value * 16 + digit;
        }
        channels[c] = static_cast<float>(value) / 255.f;
    }
    out = glm::vec4(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// Accepts an array or a string, and leaves `out` alone on a fault. `palette` may be null, which
// rules out names and changes the message to match.
bool MaterialLooks::ReadColor(JsonReader& r, const Json& value, const std::string& at, const Palette* palette,
                              glm::vec4& out) {
    if (value.is_array()) {
        float c[4];
        if (!r.Numbers(value, at, c)) return false;
        for (std::size_t i = 0; i < 4; ++i)
            if (c[i] < 0.f || c[i] > 1.f) return r.Fail(JsonReader::Item(at, i), "must be from 0 to 1");
        out = glm::vec4(c[0], c[1], c[2], c[3]);
        return true;
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // Names are tried before hex, so a palette entry whose key looks like "#FF0000" wins over
        // the colour that text spells.
        if (palette)
            if (auto named = palette->find(text); named != palette->end()) {
                out = named->second;
                return true;
            }
        if (ParseHex(text, out)) return true;
        return r.Fail(at, "'" + text + "' is " +
                              (palette ? "neither a palette name nor a colour" : "not a colour") +
                              " (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])");
    }
    return r.Fail(
        at, "expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]), not " + JsonReader::Kind(value));
}

// On a fault the palette and looks held before stay as they were, and `error` names the place.
bool MaterialLooks::FromJson(const Json& json, const std::string& file, std::string& error) {
    JsonReader r(file);
    LooksFile read;
    if (!FileTable().Read(r, json, "", read)) {
        error = r.error();
        return false;
    }
    // References returned earlier by Get point into the maps replaced here, so a caller that keeps
    // a material across a reload needs its own shared_ptr.
    _palette = std::move(read.palette);
    _looks = std::move(read.looks);
    // Forgetting the unknown names lets one that is still absent from the new file be logged
    // again.
    _missing.clear();
    _unknownColors.clear();
    return true;
}

bool MaterialLooks::Load(const std::filesystem::path& file, std::string& error) {
    JsonReader r(file.string());
    const auto json = r.Open(file);
    if (!json) {
        error = r.error();
        return false;
    }
    // FromJson makes its own reader under the same file name, so parse faults and field faults
    // both begin with the file.
    return FromJson(*json, file.string(), error);
}

const std::shared_ptr<Material>& MaterialLooks::Get(std::string_view name) const {
    if (auto it = _looks.find(name); it != _looks.end()) return it->second;
    auto it = _missing.find(name);
    if (it == _missing.end()) {
        Log::Error("no material look '" + std::string(name) + "'; it is drawn magenta");
        auto material = std::make_shared<Material>(Shader::Body);
        material->name = std::string(name);
        material->SetColor(kMissingColor);
        it = _missing.emplace(std::string(name), std::move(material)).first;
    }
    return it->second;
}

glm::vec4 MaterialLooks::Color(std::string_view name) const {
    if (auto it = _palette.find(name); it != _palette.end()) return it->second;
    // emplace reports true only when the name is new, which limits the log to one line per name.
    if (_unknownColors.emplace(name).second)
        Log::Error("no palette colour '" + std::string(name) + "'; it is drawn magenta");
    return kMissingColor;
}

}  // namespace engine
