#pragma once
#include <glm/vec4.hpp>
#include <string>
#include <string_view>

namespace engine {

// The GLSL ES 3.00 sources of every program the renderer builds, and the values a shader
// parameter takes when neither its material nor a global sets it.
struct ShaderSource {
    std::string_view name;
    const char* vertex;
    const char* fragment;
};

namespace shaders {

// Optional parts of the surface shaders. A material gets a program with exactly the parts its
// values switch on (a layer with an amount above 0, a texture that is set, ...).
enum Feature : unsigned {
    kClip = 1u << 0,  // fades (_LodFade below 1) or dissolves (_Dissolution above 0)
    kMainTex = 1u << 1,
    kDetailTex = 1u << 2,
    kNormalTex = 1u << 3,
    kReflection = 1u << 4,  // _Reflectivity above 0
    kLight1 = 1u << 5,      // _Layer_Amount_01 above 0
    kLight2 = 1u << 6,
    kLit1 = 1u << 7,  // _LayerLit_Amount_01 above 0
    kLit2 = 1u << 8,
    kGradient = 1u << 9,   // _CameraDistGradientColor with some alpha
    kSpecular = 1u << 10,  // _Specular above 0
    kAllFeatures = (1u << 11) - 1,
};
// The features a shader has at all.
unsigned SupportedFeatures(std::string_view name);
// "#define CLIP 1" lines, one per feature.
std::string Defines(unsigned features);

// Material shaders by the names in Shader (null for an unknown name).
const ShaderSource* Find(std::string_view name);
// The interface pass.
const ShaderSource& Interface();
// The same vertices in plain colour, for shapes that sample only the atlas's white block.
const ShaderSource& InterfacePlain();

enum class TextureDefault { White, FlatNormal };
float DefaultFloat(const std::string& name);
glm::vec4 DefaultVector(const std::string& name);
TextureDefault DefaultTexture(const std::string& name);

}  // namespace shaders
}  // namespace engine
