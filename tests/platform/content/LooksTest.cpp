#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/content/Looks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "support/World.h"

namespace {

namespace fs = std::filesystem;
using engine::Looks;

// A content folder holding only the two look files.
class LookDir {
public:
    // Writes both texts into a new folder with a unique name, so tests running at once don't share
    // files. A failure is reported with ADD_FAILURE because the ASSERT macros return from the
    // function, which a constructor doesn't permit.
    LookDir(const std::string& looks, const std::string& presets) {
        std::string pattern = (fs::temp_directory_path() / "looks-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        _path = pattern;
        // An output stream creates a file but not its folder, so the folders have to exist before
        // the two writes.
        fs::create_directories(_path / "materials");
        fs::create_directories(_path / "assets");
        // Binary mode keeps the line ends as given. Each temporary stream closes at the end of its
        // statement, so both files are complete when the constructor returns.
        std::ofstream(_path / Looks::kMaterialsFile, std::ios::binary) << looks;
        std::ofstream(_path / Looks::kParticlesFile, std::ios::binary) << presets;
    }
    ~LookDir() {
        // The overload with an error code doesn't throw when the removal fails in the file system.
        // An exception leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // folder under the other.
    LookDir(const LookDir&) = delete;
    LookDir& operator=(const LookDir&) = delete;
    const fs::path& path() const { return _path; }
    // Spelled as the loader is expected to spell it, since the tests compare these strings with
    // the start of its messages.
    std::string materials() const { return (_path / Looks::kMaterialsFile).string(); }
    std::string particles() const { return (_path / Looks::kParticlesFile).string(); }

private:
    fs::path _path;
};

// Covers three ways to give a colour: written out, by palette name, and not at all. The good
// presets lean on this text, as "Flash" uses "sky" and "Sparks" uses "Dust", so removing either
// name breaks them.
const char* kGoodLooks = R"({
  "palette": {"gold": "#FFD700", "sky": [0.5, 0.7, 0.9, 1]},
  "looks": {
    "Road": {"shader": "Body", "color": [0.36, 0.37, 0.41, 1]},
    "Glow": {"shader": "Unlit", "color": "gold", "renderMode": "Additive"},
    "Dust": {"shader": "Particle", "renderMode": "Transparent"}
  }
})";
// The order is part of the data, because a preset may use only those above it. "Flash" builds on
// "OneShot", and "Sparks" uses "OneShot" as its base and "Flash" for its children. The second
// child has no name of its own, so that it must take one from its preset.
const char* kGoodPresets = R"({
  "presets": {
    "OneShot": {"looping": false, "playOnAwake": false, "rateOverTime": 0},
    "Flash": {"base": "OneShot", "duration": 0.15, "shape": "Point", "startColor": "sky"},
    "Sparks": {"base": "OneShot", "duration": 0.4, "rotation": [-90, 0, 0], "material": "Dust",
               "bursts": [{"time": 0, "count": 18}, {"time": 0.2, "count": 4}], "simulationSpace": "World",
               "children": [{"name": "Glint", "preset": "Flash"}, {"preset": "Flash"}]}
  }
})";

// One faulty file and its message. At least one of the two texts is null in each case, so the
// fault can only come from the text that is given.
struct LooksCase {
    const char* name;
    const char* looks;    // null: the good file
    const char* presets;  // null: the good file
    // Set by hand to match the text that is replaced. It selects the path that the test puts
    // before the message.
    bool inLooks;         // the message names the looks file, else the presets file
    const char* error;    // after "<file>: "
};
void PrintTo(const LooksCase& c, std::ostream* os) { *os << c.name; }

// Groups the faults by the part of the files they touch. Several cases differ in one detail: the
// base 'Burst' exists nowhere while 'Q' exists but further down, and both must give the same kind
// of message.
const LooksCase kLooksCases[] = {
    // Colours.
    {"BadHexColour", R"({"looks": {"Road": {"shader": "Body", "color": "#12345"}}})", nullptr, true,
     "looks.Road.color: '#12345' is neither a palette name nor a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, "
     "g, b, a])"},
    {"UnknownPaletteName", R"({"looks": {"Road": {"shader": "Body", "color": "gold"}}})", nullptr, true,
     "looks.Road.color: 'gold' is neither a palette name nor a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, "
     "b, a])"},
    {"PaletteNamesNoPalette", R"({"palette": {"a": "#FFFFFF", "b": "a"}, "looks": {}})", nullptr, true,
     "palette.b: 'a' is not a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])"},
    {"ChannelOutOfRange", R"({"looks": {"Road": {"shader": "Body", "color": [0.5, 1.5, 0, 1]}}})", nullptr,
     true, "looks.Road.color[1]: must be from 0 to 1"},
    {"ColourOfTheWrongKind", R"({"looks": {"Road": {"shader": "Body", "color": true}}})", nullptr, true,
     "looks.Road.color: expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]), not a boolean"},
    {"PresetColour", nullptr, R"({"presets": {"P": {"startColor": "#GG0000"}}})", false,
     "presets.P.startColor: '#GG0000' is neither a palette name nor a colour (\"#RRGGBB\", \"#RRGGBBAA\" or "
     "[r, g, b, "
     "a])"},
    // Looks.
    {"MissingShader", R"({"looks": {"Road": {"color": "#FFFFFF"}}})", nullptr, true,
     "looks.Road.shader: missing"},
    {"UnknownShader", R"({"looks": {"Road": {"shader": "Toon"}}})", nullptr, true,
     "looks.Road.shader: unknown shader 'Toon' (Body, Unlit, Particle or PostProcess)"},
    {"UnknownRenderMode", R"({"looks": {"Road": {"shader": "Body", "renderMode": "Glass"}}})", nullptr, true,
     "looks.Road.renderMode: unknown render mode 'Glass' (Opaque, Transparent or Additive)"},
    {"UnknownLookField", R"({"looks": {"Road": {"shader": "Body", "colour": "#FFFFFF"}}})", nullptr, true,
     "looks.Road.colour: unknown field"},
    {"MissingLooks", R"({"palette": {}})", nullptr, true, "looks: missing"},
    // Shader parameters and patterns.
    {"ParameterWithoutUnderscore", R"({"looks": {"L": {"shader": "Body", "floats": {"Amount": 1}}}})",
     nullptr, true, "looks.L.floats.Amount: a shader parameter name begins with '_'"},
    {"ParameterOddName", R"({"looks": {"L": {"shader": "Body", "floats": {"_A-B": 1}}}})", nullptr, true,
     "looks.L.floats._A-B: a shader parameter name has only letters, digits and '_'"},
    {"FloatNotANumber", R"({"looks": {"L": {"shader": "Body", "floats": {"_A": "x"}}}})", nullptr, true,
     "looks.L.floats._A: expected a number, not a string"},
    {"VectorOfThree", R"({"looks": {"L": {"shader": "Body", "vectors": {"_A_ST": [1, 1, 0]}}}})", nullptr,
     true, "looks.L.vectors._A_ST: expected an array of 4 numbers"},
    {"UnknownPattern", R"({"looks": {"L": {"shader": "Body", "textures": {"_A": "Lava"}}}})", nullptr, true,
     "looks.L.textures._A: no pattern 'Lava' in patterns"},
    {"UnknownPatternKind", R"({"patterns": {"P": {"kind": "plasma"}}, "looks": {}})", nullptr, true,
     "patterns.P.kind: unknown pattern kind 'plasma' (noise, cells, stripes or checker)"},
    {"HugePattern", R"({"patterns": {"P": {"kind": "noise", "size": 4096}}, "looks": {}})", nullptr, true,
     "patterns.P.size: must be from 4 to 256"},
    // Presets.
    {"UnknownBase", nullptr, R"({"presets": {"P": {"base": "Burst"}}})", false,
     "presets.P.base: unknown preset 'Burst' (a preset can only use presets above it)"},
    {"BaseBelow", nullptr, R"({"presets": {"P": {"base": "Q"}, "Q": {}}})", false,
     "presets.P.base: unknown preset 'Q' (a preset can only use presets above it)"},
    {"ItselfAsChild", nullptr, R"({"presets": {"P": {"children": [{"preset": "P"}]}}})", false,
     "presets.P.children[0].preset: unknown preset 'P' (a preset can only use presets above it)"},
    {"ChildWithoutPreset", nullptr, R"({"presets": {"Q": {}, "P": {"children": [{"name": "Q"}]}}})", false,
     "presets.P.children[0].preset: missing"},
    {"BurstWithoutCount", nullptr, R"({"presets": {"P": {"bursts": [{"time": 0}]}}})", false,
     "presets.P.bursts[0].count: missing"},
    {"UnknownLookForMaterial", nullptr, R"({"presets": {"P": {"material": "Smoke"}}})", false,
     "presets.P.material: no material look 'Smoke'"},
    {"UnknownShape", nullptr, R"({"presets": {"P": {"shape": "Ring"}}})", false,
     "presets.P.shape: unknown shape 'Ring' (Point, Sphere, Cone or Box)"},
    {"CustomSpaceNeedsATransform", nullptr, R"({"presets": {"P": {"simulationSpace": "Custom"}}})", false,
     "presets.P.simulationSpace: unknown simulation space 'Custom' (Local or World)"},
    {"ConeTooWide", nullptr, R"({"presets": {"P": {"shapeAngle": 120}}})", false,
     "presets.P.shapeAngle: must be from 0 to 90 degrees"},
    {"TooManyParticles", nullptr, R"({"presets": {"P": {"maxParticles": 1000000}}})", false,
     "presets.P.maxParticles: must be at most 100000"},
    {"MisspeltSetting", nullptr, R"({"presets": {"P": {"startSpead": [1, 2]}}})", false,
     "presets.P.startSpead: unknown field"},
    {"SettingOfTheWrongKind", nullptr, R"({"presets": {"P": {"looping": "no"}}})", false,
     "presets.P.looping: expected true or false, not a string"},
};

class LookFileCases : public ::testing::TestWithParam<LooksCase> {};

// Checks that a fault makes Load return false and is reported once, under the right file.
TEST_P(LookFileCases, TheLoaderNamesTheFileAndField) {
    const LooksCase& c = GetParam();
    // A null text falls back to the good one, so the other file adds no fault of its own.
    LookDir dir(c.looks ? c.looks : kGoodLooks, c.presets ? c.presets : kGoodPresets);
    Looks looks;
    std::vector<std::string> errors;
    EXPECT_FALSE(looks.Load(dir.path(), errors));
    // Exactly one message is required even when the replaced looks file lacks the "sky" and "Dust"
    // that the good presets use. A fault in the looks must not bring a trail of errors about the
    // presets. This is an ASSERT because the next line reads the first element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (c.inLooks ? dir.materials() : dir.particles()) + ": " + c.error);
}

INSTANTIATE_TEST_SUITE_P(Table, LookFileCases, ::testing::ValuesIn(kLooksCases),
                         [](const ::testing::TestParamInfo<LooksCase>& info) {
                             // The case name becomes part of the test name, so it must be unique
                             // and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Checks the materials made from the good looks, including that asking twice gives the same one.
TEST(Looks, ALookIsOneSharedMaterialWithItsShaderColourAndMode) {
    LookDir dir(kGoodLooks, kGoodPresets);
    Looks looks;
    std::vector<std::string> errors;
    ASSERT_TRUE(looks.Load(dir.path(), errors)) << errors.front();
    const auto& glow = looks.materials().Get("Glow");
    // Compares the pointers and not the contents, so an equal copy would fail here.
    EXPECT_EQ(glow, looks.materials().Get("Glow")) << "every copy draws with the same material";
    EXPECT_EQ(glow->name, "Glow");
    EXPECT_EQ(glow->shaderName(), engine::Shader::Unlit);
    EXPECT_EQ(glow->renderMode(), engine::RenderMode::Additive);
    // "#FFD700" splits into FF, D7 and 00, which are 255, 215 and 0. Divided by 255 they give 1,
    // 215/255 and 0. The text has no alpha digits, so alpha becomes 1.
    EXPECT_EQ(glow->color(), glm::vec4(1.f, 215.f / 255.f, 0.f, 1.f)) << "gold, from the palette";
    EXPECT_EQ(looks.materials().Get("Road")->color(), glm::vec4(0.36f, 0.37f, 0.41f, 1.f));
    EXPECT_FALSE(looks.materials().Get("Dust")->HasProperty("_MainColor")) << "no colour given, none set";
    // Palette colours can also be asked for directly by name, without going through a look.
    EXPECT_EQ(looks.materials().Color("sky"), glm::vec4(0.5f, 0.7f, 0.9f, 1.f));
}

// Follows shader parameters from the file into the material, and patterns into textures that can
// be read back pixel by pixel.
TEST(Looks, ALookSetsShaderParametersAndGeneratedPatterns) {
    // These looks replace the good ones but are loaded with the good presets. "sky" and "Dust"
    // must stay here, as those presets refer to them.
    LookDir dir(R"({
      "palette": {"ember": "#FF8000", "sky": "#80B0E0", "gold": "#FFD700"},
      "patterns": {"Cells": {"kind": "cells", "size": 16, "cells": 2, "low": "#000000", "high": "#FFFFFF"},
                   "Bands": {"kind": "stripes", "size": 8, "cells": 2}},
      "looks": {"Dust": {"shader": "Particle"},
                "Layer": {"shader": "Body",
                          "floats": {"_Layer_MaskPower_01": 1.5},
                          "colors": {"_Layer_FirstColor_01": "ember", "_Layer_BGColor_01": "#10203040"},
                          "vectors": {"_Layer_Texture_01_ST": [2, 3, 0.5, 0]},
                          "textures": {"_Layer_Texture_01": "Cells", "_LayerLit_Texture_01": "Cells",
                                       "_LayerLit_SecondTexture_01": "Bands"}}}
    })",
                kGoodPresets);
    Looks looks;
    std::vector<std::string> errors;
    ASSERT_TRUE(looks.Load(dir.path(), errors)) << (errors.empty() ? "" : errors.front());
    const auto& layer = looks.materials().Get("Layer");
    EXPECT_FLOAT_EQ(layer->GetFloat("_Layer_MaskPower_01"), 1.5f);
    // "ember" is "#FF8000", and its middle pair 80 is 128, hence 128/255 for green. Parameter
    // colours may use palette names just as a look's own colour does.
    EXPECT_EQ(layer->GetColor("_Layer_FirstColor_01"), glm::vec4(1.f, 128.f / 255.f, 0.f, 1.f));
    EXPECT_EQ(layer->GetVector("_Layer_Texture_01_ST"), glm::vec4(2.f, 3.f, 0.5f, 0.f));
    // GetTexture returns a more general pointer, so it is cast down to reach the size and pixels.
    // The cast gives null if the texture is of another type, and the next line stops the test
    // before it is used.
    const auto cells = std::dynamic_pointer_cast<engine::Texture2D>(layer->GetTexture("_Layer_Texture_01"));
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->width(), 16);
    // One texture however many parameters name it.
    EXPECT_EQ(layer->GetTexture("_LayerLit_Texture_01"), layer->GetTexture("_Layer_Texture_01"));
    // Cells run from dark at their points to light where they meet, and wrap at the edges.
    float lo = 1.f, hi = 0.f;
    // Finds the darkest and lightest pixel. The start values are the wrong way round, 1 for the
    // minimum and 0 for the maximum, so that the first pixel replaces them. Red is enough because
    // the pattern runs from black to white.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            lo = std::min(lo, cells->GetPixel(x, y).r);
            hi = std::max(hi, cells->GetPixel(x, y).r);
        }
    // The bounds are loose, because no pixel has to lie exactly on a cell's point or border. They
    // still fail for a texture of one flat colour.
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.5f);
    const auto bands =
        std::dynamic_pointer_cast<engine::Texture2D>(layer->GetTexture("_LayerLit_SecondTexture_01"));
    ASSERT_NE(bands, nullptr);
    // "Bands" gives neither "low" nor "high", so this also needs the two default colours to
    // differ.
    EXPECT_NE(bands->GetPixel(0, 0), bands->GetPixel(5, 0));  // two bands across eight pixels
}

TEST(Looks, WhatTheFilesLackIsLoggedOnceAndStandsInMagenta) {
    // Declared first so that it is destroyed last, after the looks. Its log is what the counts
    // below read.
    test::World world;
    LookDir dir(kGoodLooks, kGoodPresets);
    Looks looks;
    std::vector<std::string> errors;
    ASSERT_TRUE(looks.Load(dir.path(), errors));
    const auto& stand = looks.materials().Get("Marble");
    EXPECT_EQ(stand->color(), glm::vec4(1.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(looks.materials().Get("Marble"), stand);
    EXPECT_EQ(looks.materials().Color("ochre"), glm::vec4(1.f, 0.f, 1.f, 1.f));
    // The result is dropped. This second request is there to show that the log doesn't repeat the
    // line.
    looks.materials().Color("ochre");
    engine::GameObject& none = looks.particles().Build("Smoke");
    auto* system = none.GetComponent<engine::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->playOnAwake);
    EXPECT_EQ(system->rateOverTime, 0.f);
    looks.particles().Build("Smoke");
    // Each of the three names was asked for twice above, so a count of 1 proves that the repeat
    // stayed silent.
    EXPECT_EQ(world.log.Count("no material look 'Marble'"), 1);
    EXPECT_EQ(world.log.Count("no palette colour 'ochre'"), 1);
    EXPECT_EQ(world.log.Count("no particle preset 'Smoke'"), 1);
}

// Builds "Sparks" and checks where each value comes from: the base, the preset itself, or the
// particle system's defaults.
TEST(Looks, APresetBuildsOnItsBaseAndHangsItsChildrenBelowIt) {
    test::World world;
    LookDir dir(kGoodLooks, kGoodPresets);
    Looks looks;
    std::vector<std::string> errors;
    ASSERT_TRUE(looks.Load(dir.path(), errors)) << errors.front();

    // The second argument names the object. Without it a child is named after its preset, as the
    // last lines show.
    engine::GameObject& sparks = looks.particles().Build("Sparks", "Hit");
    EXPECT_EQ(sparks.name(), "Hit");
    auto* system = sparks.GetComponent<engine::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    // From the base.
    EXPECT_FALSE(system->looping);
    // "Sparks" doesn't mention these settings, so they can only have come through "OneShot".
    EXPECT_FALSE(system->playOnAwake);
    EXPECT_EQ(system->rateOverTime, 0.f);
    // Its own.
    EXPECT_EQ(system->duration, 0.4f);
    EXPECT_EQ(system->simulationSpace, engine::ParticleSystemSimulationSpace::World);
    // The size is asserted first because the lines after it read the second burst by index.
    ASSERT_EQ(system->bursts.size(), 2u);
    EXPECT_EQ(system->bursts[1].time, 0.2f);
    EXPECT_EQ(system->bursts[1].count, 4);
    // The same pointer as the look, so particles share the material and don't get a copy.
    EXPECT_EQ(system->material, looks.materials().Get("Dust"));
    // Left out everywhere: the system's own default.
    EXPECT_EQ(system->shape, engine::ParticleSystemShape::Cone);
    EXPECT_EQ(system->maxParticles, 1000);
    // Compares the angle between the two rotations with a small tolerance, so rounding in the
    // conversion from degrees doesn't matter.
    EXPECT_LT(
        engine::Rotation::Angle(sparks.transform().localRotation(), engine::Rotation::Euler(-90.f, 0.f, 0.f)),
        1e-3f);

    const auto& children = sparks.transform().children();
    // Children must keep the order of the file, since the checks below tell them apart by index.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->gameObject().name(), "Glint");
    EXPECT_EQ(children[1]->gameObject().name(), "Flash")
        << "a child without a name is named after its preset";
    // "Glint" is built from "Flash", so it has that preset's shape, duration and colour. Its
    // duration of 0.15 and not 0.4 shows that it doesn't take over the settings of "Sparks".
    auto* flash = children[0]->gameObject().GetComponent<engine::ParticleSystem>();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->shape, engine::ParticleSystemShape::Point);
    EXPECT_EQ(flash->duration, 0.15f);
    // The name stands in the presets file and its value in the looks file, so this passes only if
    // the palette reaches the presets.
    EXPECT_EQ(flash->startColor, glm::vec4(0.5f, 0.7f, 0.9f, 1.f)) << "sky, from the palette";
}

// Loads the project's own content instead of a temporary folder, so a mistake in those files fails
// here with the loader's first message.
TEST(Looks, TheShippedLooksLoad) {
    Looks looks;
    std::vector<std::string> errors;
    EXPECT_TRUE(looks.Load(STORMSTRIDE_SOURCE_CONTENT, errors)) << (errors.empty() ? "" : errors.front());
}

}  // namespace
