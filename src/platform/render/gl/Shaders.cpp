/*
 * Supplies GLSL ES 3.00 source text for the renderer's programs, and the values a shader property
 * takes when nothing else sets it. A material's shader name leads through Find to a vertex and
 * fragment pair; SupportedFeatures says which optional parts that pair contains, and Defines turns
 * the chosen feature bits into the macros its #if blocks test. Both stages need the same macros,
 * since some inputs and outputs exist only under a feature. The interface pairs stay outside the
 * name lookup and have their own accessors. Nothing here calls GL or keeps state that changes.
 */
#include "platform/render/gl/Shaders.h"

#include <iterator>

#include "platform/render/Shader.h"

namespace engine::shaders {
namespace {

// The colour grade of a camera's post-process material (exposure, brightness, contrast) is affine,
// and so is blending: grading every fragment as it is drawn, and the background colour, gives the
// image that grading the finished picture would, without a full-screen pass that costs a software
// rasteriser about as much as the scene. u_Grade is (scale, offset); (1, 0) leaves colours alone.
//
// Each optional part of a surface shader is compiled in only for the materials that use it (see
// Feature): the software rasteriser runs both sides of a branch, so a switched-off part must not be
// in the program at all. Discarding pixels also turns off its early depth test, which is why fading
// and dissolving materials get a CLIP variant of their own. Diffuse light and the distance gradient
// are worked out per vertex (exact for the flat faces most of the scenery has); a normal texture
// moves the lighting to the pixel.

// Meshes: position, normal, uv, colour; the model and normal matrices come per instance so repeated
// objects draw in one call.
#define MESH_VERTEX_COMMON                                                                               \
    "layout(location = 0) in vec3 a_Position;\n"                                                         \
    "layout(location = 1) in vec3 a_Normal;\n"                                                           \
    "layout(location = 2) in vec2 a_Uv;\n"                                                               \
    "layout(location = 3) in vec4 a_Color;\n"                                                            \
    "layout(location = 4) in mat4 a_Model;\n"                                                            \
    "layout(location = 8) in mat3 a_NormalMatrix;\n"                                                     \
    "uniform mat4 u_ViewProj;\n"                                                                         \
    "uniform vec3 u_CameraPos;\n"                                                                        \
    "out vec3 v_WorldPos;\n"                                                                             \
    "out vec3 v_Normal;\n"                                                                               \
    "out vec2 v_Uv;\n"                                                                                   \
    "out vec4 v_Color;\n"                                                                                \
    "#if GRADIENT\n"                                                                                     \
    "uniform float _CameraDistGradientStart;\n"                                                          \
    "uniform float _CameraDistGradientEnd;\n"                                                            \
    "out float v_Gradient;\n"                                                                            \
    "#endif\n"                                                                                           \
    "void meshVertex() {\n"                                                                              \
    "    vec4 world = a_Model * vec4(a_Position, 1.0);\n"                                                \
    "    v_WorldPos = world.xyz;\n"                                                                      \
    "    v_Normal = normalize(a_NormalMatrix * a_Normal);\n"                                             \
    "    v_Uv = a_Uv;\n"                                                                                 \
    "    v_Color = a_Color;\n"                                                                           \
    "#if GRADIENT\n"                                                                                     \
    "    float span = max(_CameraDistGradientEnd - _CameraDistGradientStart, 1e-4);\n"                   \
    "    v_Gradient = clamp((distance(world.xyz, u_CameraPos) - _CameraDistGradientStart) / span, 0.0, " \
    "1.0);\n"                                                                                            \
    "#endif\n"                                                                                           \
    "    gl_Position = u_ViewProj * world;\n"                                                            \
    "}\n"

// The vertex stage for unlit meshes is the shared transform alone. In that shared part a matrix
// attribute takes one location per column, so a_Model fills locations 4 to 7 and a_NormalMatrix 8
// to 10; a new attribute must start at 11 or later. u_CameraPos is also declared in the fragment
// stage, and a uniform shared by both stages must have the same precision, which is why the
// surface fragment shaders set highp, the vertex default.
const char* kUnlitVertex = "#version 300 es\n" MESH_VERTEX_COMMON R"(
void main() { meshVertex(); }
)";

// Works out the light per vertex. meshVertex() must run first because the dot product reads the
// v_Normal it writes. u_LightDir is the way the light travels, hence the minus sign, and must not
// be zero, as normalizing a zero vector is undefined. _ShadowIntensity fades between flat light
// (0) and full falloff (1): at 0.65, a normal at ndl 0.5 gets 0.35 + 0.65 * 0.5 = 0.675 of the
// light colour. kBodyFragment repeats this formula for normal-textured materials, so change both
// together.
const char* kBodyVertex = "#version 300 es\n" MESH_VERTEX_COMMON R"(
uniform vec3 u_LightDir;
uniform vec4 u_LightColor;
uniform vec4 _IndirectLight;
uniform float _ShadowIntensity;
out vec3 v_Light;
void main() {
    meshVertex();
    float ndl = max(dot(v_Normal, -normalize(u_LightDir)), 0.0);
    v_Light = _IndirectLight.rgb + u_LightColor.rgb * mix(1.0, ndl, clamp(_ShadowIntensity, 0.0, 1.0));
}
)";

// Shared head of the surface fragment shaders; it must follow their precision line, as fragment
// floats have no default precision. lodDither() compares _LodFade with a 4x4 screen pattern whose
// thresholds run from 0.5/16 to 15.5/16: 1 keeps all pixels, 0 drops all, and 0.5 keeps the eight
// cells numbered 0 to 7. The gradient colour's alpha caps how far the gradient can replace the
// surface colour. Without GRADIENT, distanceGradient() returns its input, so callers need no #if
// of their own.
#define SURFACE_COMMON                                                                                \
    "in vec3 v_WorldPos;\n"                                                                           \
    "in vec3 v_Normal;\n"                                                                             \
    "in vec2 v_Uv;\n"                                                                                 \
    "in vec4 v_Color;\n"                                                                              \
    "out vec4 o_Color;\n"                                                                             \
    "uniform vec3 u_CameraPos;\n"                                                                     \
    "uniform float u_Time;\n"                                                                         \
    "uniform vec4 _MainColor;\n"                                                                      \
    "uniform vec2 u_Grade;\n"                                                                         \
    "vec3 grade(vec3 c) { return c * u_Grade.x + u_Grade.y; }\n"                                      \
    "#if CLIP\n"                                                                                      \
    "uniform float _LodFade;\n"                                                                       \
    "const float kBayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,\n"                 \
    "                                   3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);\n"                \
    "void lodDither() {\n"                                                                            \
    "    ivec2 p = ivec2(gl_FragCoord.xy) & 3;\n"                                                     \
    "    if (_LodFade <= (kBayer[p.y * 4 + p.x] + 0.5) / 16.0) discard;\n"                            \
    "}\n"                                                                                             \
    "#endif\n"                                                                                        \
    "#if GRADIENT\n"                                                                                  \
    "uniform vec4 _CameraDistGradientColor;\n"                                                        \
    "in float v_Gradient;\n"                                                                          \
    "vec3 distanceGradient(vec3 color) {\n"                                                           \
    "    return mix(color, _CameraDistGradientColor.rgb, v_Gradient * _CameraDistGradientColor.a);\n" \
    "}\n"                                                                                             \
    "#else\n"                                                                                         \
    "vec3 distanceGradient(vec3 color) { return color; }\n"                                           \
    "#endif\n"

// The body: base colour and texture lit by one directional light and the indirect light, with two
// light (glowing, animated) and two lit (covering) element layers, hair dissolve and LOD fade.
const char* kBodyFragment =
    "#version 300 es\n"
    "precision highp float;\n"
    "#define PIXEL_LIGHT NORMAL_TEX\n" SURFACE_COMMON R"(
in vec3 v_Light;
uniform vec3 u_LightDir;
uniform vec4 u_LightColor;
// The stone colour of a flame look: white leaves the surface as it is.
uniform vec4 _StoneCol02;
#if PIXEL_LIGHT
uniform vec4 _IndirectLight;
uniform float _ShadowIntensity;
#endif
#if SPECULAR
uniform float _Specular;
#endif

#if MAIN_TEX || NORMAL_TEX
uniform vec4 _MainTex_ST;
#endif
#if MAIN_TEX
uniform sampler2D _MainTex;
uniform float _MainTextureWeight;
#endif
#if DETAIL_TEX
uniform sampler2D _DetailTex;
uniform vec4 _DetailTex_ST;
#endif
#if NORMAL_TEX
uniform sampler2D _NormalTex;
#endif
#if REFLECTION
uniform sampler2D _ReflectionTex;
uniform float _Reflectivity;
#endif

#if CLIP
uniform float _Dissolution;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float valueNoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
#endif

#if LIT_1 || LIT_2
// A covering surface (stone, ice): it spreads over the body where the mask is below the amount;
// a full layer still leaves the mask's highest lines (the cracks between stones) open, and only
// the other layer's help (an amount past 1) closes them.
void litLayer(sampler2D mask, sampler2D tex, vec4 maskST, vec4 texST, vec4 color, vec4 addColor,
              float maskPower, float addAlpha, float amount, inout vec3 albedo) {
    float m = pow(texture(mask, v_Uv * maskST.xy + maskST.zw).r, max(maskPower, 0.01));
    float cover = smoothstep(m - 0.06, m + 0.06, amount * (0.82 + addAlpha));
    vec3 surface = color.rgb * texture(tex, v_Uv * texST.xy + texST.zw).rgb + addColor.rgb;
    albedo = mix(albedo, surface, cover * color.a);
}
#endif
#if LIT_1
uniform sampler2D _LayerLit_Texture_01;
uniform sampler2D _LayerLit_SecondTexture_01;
uniform vec4 _LayerLit_Texture_01_ST;
uniform vec4 _LayerLit_SecondTexture_01_ST;
uniform vec4 _LayerLit_Color_01;
uniform vec4 _LayerLit_AddColor_01;
uniform float _LayerLit_MaskPower_01;
uniform float _LayerLit_AddAlpha_01;
uniform float _LayerLit_Amount_01;
#endif
#if LIT_2
uniform sampler2D _LayerLit_Texture_02;
uniform sampler2D _LayerLit_SecondTexture_02;
uniform vec4 _LayerLit_Texture_02_ST;
uniform vec4 _LayerLit_SecondTexture_02_ST;
uniform vec4 _LayerLit_Color_02;
uniform vec4 _LayerLit_AddColor_02;
uniform float _LayerLit_MaskPower_02;
uniform float _LayerLit_AddAlpha_02;
uniform float _LayerLit_Amount_02;
#endif

#if LIGHT_1 || LIGHT_2
// A glowing pattern (fire, lightning): two scrolling reads of one texture make a moving mask that
// spreads with the amount, its brightest streaks first; the hot colour sits in the middle of each
// streak and the second colour at its rim. The background colour tints what it covers.
vec3 lightLayer(sampler2D tex, vec4 st, vec4 first, vec4 second, vec4 bg, vec4 firstSS, vec4 secondSS,
                float maskPower, float addAlpha, float maskColorPower, float colorAlpha, float amount,
                inout vec3 albedo) {
    vec2 uv = v_Uv * st.xy + st.zw;
    float a = texture(tex, uv * firstSS.xy + firstSS.zw * u_Time).r;
    float b = texture(tex, uv * secondSS.xy + secondSS.zw * u_Time).r;
    float pattern = pow(clamp(a * b * 2.0, 0.0, 1.0), max(maskPower, 0.01));
    float reach = clamp(amount, 0.0, 1.0);
    float edge = 1.0 - reach * 0.5;
    float mask = smoothstep(edge - 0.1, edge + 0.05, pattern + addAlpha * reach);
    float core = clamp((pattern - edge) * 4.0 + 0.5, 0.0, 1.0);
    vec3 glow = mix(second.rgb, first.rgb, pow(core, max(maskColorPower, 0.01)));
    albedo = mix(albedo, bg.rgb, bg.a * reach * 0.4);
    albedo = mix(albedo, glow, clamp(mask * colorAlpha, 0.0, 1.0));
    // Past full (the other layer adds to this one) the streaks burn brighter.
    return glow * mask * (0.25 + 0.25 * amount);
}
#endif
#if LIGHT_1
uniform sampler2D _Layer_Texture_01;
uniform vec4 _Layer_Texture_01_ST;
uniform vec4 _Layer_FirstColor_01;
uniform vec4 _Layer_SecondColor_01;
uniform vec4 _Layer_BGColor_01;
uniform vec4 _Layer_FirstScaleSpeed_01;
uniform vec4 _Layer_SecondScaleSpeed_01;
uniform float _Layer_MaskPower_01;
uniform float _Layer_AddAlpha_01;
uniform float _Layer_MaskColorPower_01;
uniform float _Layer_ColorAlphaAmount_01;
uniform float _Layer_Amount_01;
#endif
#if LIGHT_2
uniform sampler2D _Layer_Texture_02;
uniform vec4 _Layer_Texture_02_ST;
uniform vec4 _Layer_FirstColor_02;
uniform vec4 _Layer_SecondColor_02;
uniform vec4 _Layer_BGColor_02;
uniform vec4 _Layer_FirstScaleSpeed_02;
uniform vec4 _Layer_SecondScaleSpeed_02;
uniform float _Layer_MaskPower_02;
uniform float _Layer_AddAlpha_02;
uniform float _Layer_MaskColorPower_02;
uniform float _Layer_ColorAlphaAmount_02;
uniform float _Layer_Amount_02;
#endif

void main() {
#if CLIP
    lodDither();
    if (_Dissolution > 0.0 && valueNoise(v_Uv * 24.0) < _Dissolution) discard;
#endif
    float alpha = _MainColor.a * v_Color.a;
    vec3 albedo = _MainColor.rgb * v_Color.rgb * _StoneCol02.rgb;
#if MAIN_TEX
    vec4 tex = texture(_MainTex, v_Uv * _MainTex_ST.xy + _MainTex_ST.zw);
    albedo *= mix(vec3(1.0), tex.rgb, _MainTextureWeight);
    alpha *= tex.a;
#endif
#if DETAIL_TEX
    albedo *= texture(_DetailTex, v_Uv * _DetailTex_ST.xy + _DetailTex_ST.zw).rgb;
#endif
#if LIT_1
    litLayer(_LayerLit_Texture_01, _LayerLit_SecondTexture_01, _LayerLit_Texture_01_ST, _LayerLit_SecondTexture_01_ST,
             _LayerLit_Color_01, _LayerLit_AddColor_01, _LayerLit_MaskPower_01, _LayerLit_AddAlpha_01,
             _LayerLit_Amount_01, albedo);
#endif
#if LIT_2
    litLayer(_LayerLit_Texture_02, _LayerLit_SecondTexture_02, _LayerLit_Texture_02_ST, _LayerLit_SecondTexture_02_ST,
             _LayerLit_Color_02, _LayerLit_AddColor_02, _LayerLit_MaskPower_02, _LayerLit_AddAlpha_02,
             _LayerLit_Amount_02, albedo);
#endif

#if PIXEL_LIGHT || SPECULAR || REFLECTION
    vec3 n = normalize(v_Normal);
    vec3 toLight = -normalize(u_LightDir);
#endif
#if NORMAL_TEX
    // A slight bend of the normal by the normal texture keeps flat faces alive.
    vec3 bump = texture(_NormalTex, v_Uv * _MainTex_ST.xy + _MainTex_ST.zw).rgb * 2.0 - 1.0;
    n = normalize(n + vec3(bump.x, 0.0, bump.y) * 0.25);
#endif
#if PIXEL_LIGHT
    float ndl = max(dot(n, toLight), 0.0);
    vec3 color = albedo * (_IndirectLight.rgb + u_LightColor.rgb * mix(1.0, ndl, clamp(_ShadowIntensity, 0.0, 1.0)));
#else
    vec3 color = albedo * v_Light;
#endif
#if SPECULAR || REFLECTION
    vec3 toEye = normalize(u_CameraPos - v_WorldPos);
#endif
#if SPECULAR
    vec3 h = normalize(toLight + toEye);
    color += u_LightColor.rgb * _Specular * pow(max(dot(n, h), 0.0), 32.0) * step(0.0, dot(n, toLight));
#endif
#if REFLECTION
    vec3 r = reflect(-toEye, n);
    vec2 envUv = vec2(atan(r.z, r.x) / 6.2831853 + 0.5, r.y * 0.5 + 0.5);
    color = mix(color, texture(_ReflectionTex, envUv).rgb, clamp(_Reflectivity, 0.0, 1.0));
#endif
    vec3 glow = vec3(0.0);
#if LIGHT_1
    glow += lightLayer(_Layer_Texture_01, _Layer_Texture_01_ST, _Layer_FirstColor_01, _Layer_SecondColor_01,
                       _Layer_BGColor_01, _Layer_FirstScaleSpeed_01, _Layer_SecondScaleSpeed_01, _Layer_MaskPower_01,
                       _Layer_AddAlpha_01, _Layer_MaskColorPower_01, _Layer_ColorAlphaAmount_01, _Layer_Amount_01,
                       color);
#endif
#if LIGHT_2
    glow += lightLayer(_Layer_Texture_02, _Layer_Texture_02_ST, _Layer_FirstColor_02, _Layer_SecondColor_02,
                       _Layer_BGColor_02, _Layer_FirstScaleSpeed_02, _Layer_SecondScaleSpeed_02, _Layer_MaskPower_02,
                       _Layer_AddAlpha_02, _Layer_MaskColorPower_02, _Layer_ColorAlphaAmount_02, _Layer_Amount_02,
                       color);
#endif
    o_Color = vec4(grade(distanceGradient(color + glow)), alpha);
}
)";

// Colour is the product of main colour, vertex colour and, if compiled in, the texture, with no
// light involved. Alpha is multiplied the same way but bypasses the gradient and the grade. The
// gradient comes before the grade, as in the body shader, so both kinds of surface fade to the
// same shade at a distance. CLIP here means only the LOD dither; there is no dissolve.
const char* kUnlitFragment =
    "#version 300 es\n"
    "precision highp float;\n" SURFACE_COMMON R"(
#if MAIN_TEX
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
#endif
void main() {
#if CLIP
    lodDither();
#endif
    vec4 c = _MainColor * v_Color;
#if MAIN_TEX
    c *= texture(_MainTex, v_Uv * _MainTex_ST.xy + _MainTex_ST.zw);
#endif
    o_Color = vec4(grade(distanceGradient(c.rgb)), c.a);
}
)";

// One quad per particle: centre and size, colour, spread along the camera's right and up.
const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 a_Corner;
layout(location = 1) in vec4 a_CentreSize;
layout(location = 2) in vec4 a_Color;
uniform mat4 u_ViewProj;
uniform vec3 u_CameraRight;
uniform vec3 u_CameraUp;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    vec3 p = a_CentreSize.xyz + (u_CameraRight * a_Corner.x + u_CameraUp * a_Corner.y) * a_CentreSize.w;
    v_Uv = a_Corner + 0.5;
    v_Color = a_Color;
    gl_Position = u_ViewProj * vec4(p, 1.0);
}
)";

const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 v_Uv;
in vec4 v_Color;
out vec4 o_Color;
uniform sampler2D _MainTex;
uniform vec4 _MainColor;
uniform float u_UseTexture;
uniform float u_Additive;
uniform vec2 u_Grade;
void main() {
    vec2 d = v_Uv * 2.0 - 1.0;
    float soft = clamp(1.0 - dot(d, d), 0.0, 1.0);
    vec4 shape = u_UseTexture > 0.5 ? texture(_MainTex, v_Uv) : vec4(1.0, 1.0, 1.0, soft * soft);
    vec4 c = shape * v_Color * _MainColor;
    // Added light is only scaled by the grade: its offset is in what it is added to already.
    o_Color = u_Additive > 0.5 ? vec4(c.rgb * c.a * u_Grade.x, 1.0) : vec4(c.rgb * u_Grade.x + u_Grade.y, c.a);
}
)";

// Maps positions given in the units of u_ScreenSize to clip space: 0 becomes -1 and the full size
// becomes 1. On an 800 by 600 screen the point (400, 150) lands at (0, -0.5). Y is not flipped, so
// 0 is the bottom edge. Both components of u_ScreenSize must be above zero, since they divide.
const char* kInterfaceVertex = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
uniform vec2 u_ScreenSize;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = vec4(a_Position / u_ScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Texture and vertex colour multiply in all four channels. There is no u_Grade here, so a camera's
// colour grade leaves the interface untouched.
const char* kInterfaceFragment = R"(#version 300 es
precision mediump float;
in vec2 v_Uv;
in vec4 v_Color;
out vec4 o_Color;
uniform sampler2D u_Texture;
void main() { o_Color = texture(u_Texture, v_Uv) * v_Color; }
)";

// Plain-colour shapes: what the textured shader gives them through the atlas's white block, without
// a texture fetch per pixel, which a software rasteriser pays dearly for on a full-screen backdrop.
const char* kInterfacePlainFragment = R"(#version 300 es
precision mediump float;
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = v_Color; }
)";

// The shaders a material can name. A new entry whose text has #if blocks also needs a case in
// SupportedFeatures, which otherwise reports no features for it.
const ShaderSource kMaterialShaders[] = {
    {Shader::Body, kBodyVertex, kBodyFragment},
    {Shader::Unlit, kUnlitVertex, kUnlitFragment},
    {Shader::Particle, kParticleVertex, kParticleFragment},
};

// Indexed by bit number: Defines writes name i from bit i, so this order must match the bit
// positions of the feature constants, and the spelling must match the #if lines in the shaders.
// PIXEL_LIGHT is absent because kBodyFragment derives it from NORMAL_TEX.
constexpr const char* kFeatureNames[] = {"CLIP",       "MAIN_TEX", "DETAIL_TEX", "NORMAL_TEX",
                                         "REFLECTION", "LIGHT_1",  "LIGHT_2",    "LIT_1",
                                         "LIT_2",      "GRADIENT", "SPECULAR"};

// The size test must come first: for a string shorter than the tail the subtraction would wrap
// round, and compare would throw for a start past the end.
bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The result points into a static table, so it stays valid and must not be freed. Names match
// exactly, and an unknown one gives null, which the caller has to handle.
const ShaderSource* Find(std::string_view name) {
    for (const ShaderSource& s : kMaterialShaders)
        if (s.name == name) return &s;
    return nullptr;
}

// Keeps variants to those that differ: a bit the shader's text never tests would only produce
// another program with the same behaviour.
unsigned SupportedFeatures(std::string_view name) {
    if (name == Shader::Body) return kAllFeatures;
    // These are the three features with an #if block in the unlit text or the heads it shares;
    // adding a block there means adding its bit here.
    if (name == Shader::Unlit) return kClip | kMainTex | kGradient;
    // Particles end up here along with unknown names, as the particle shader has no optional
    // blocks.
    return 0;
}

// Writes a line for switched-off features too, because GLSL ES 3.00 treats an undefined name in
// #if as an error, not as 0. Mask 3 gives CLIP 1 and MAIN_TEX 1, and 0 for the rest; bits beyond
// the name table are ignored. The text has to go after the #version line, which must come first in
// a shader, and before the first #if.
std::string Defines(unsigned features) {
    std::string out;
    for (unsigned i = 0; i < std::size(kFeatureNames); ++i)
        out += std::string("#define ") + kFeatureNames[i] + ((features >> i) & 1u ? " 1\n" : " 0\n");
    return out;
}

// Built on the first call and kept until exit, so the reference can be held.
const ShaderSource& Interface() {
    static const ShaderSource s{"Interface", kInterfaceVertex, kInterfaceFragment};
    return s;
}

// Shares the vertex shader with Interface(), so the same vertex buffers and u_ScreenSize suit
// both. The v_Uv output goes unread here, which GLSL allows, and with no sampler the program needs
// no texture bound.
const ShaderSource& InterfacePlain() {
    static const ShaderSource s{"InterfacePlain", kInterfaceVertex, kInterfacePlainFragment};
    return s;
}

// Exact names are tested before name fragments, and whatever matches neither gets 0.
float DefaultFloat(const std::string& name) {
    // Zero would be harmful for these two: a _LodFade of 0 discards every pixel, and a
    // _MainTextureWeight of 0 replaces the texture's colour with white.
    if (name == "_MainTextureWeight" || name == "_LodFade") return 1.f;
    // Leaves a surface turned away from the light 35% of the light colour, on top of the indirect
    // light.
    if (name == "_ShadowIntensity") return 0.65f;
    // No gradient until a scene or material asks for one.
    if (name == "_CameraDistGradientStart") return 1e6f;
    // Start and end have to be set together. With only the start set to 50, a point 100 away gets
    // 50 / 1999950, about 0.000025, which cannot be seen; with only the end set, the start still
    // lies a million units off.
    if (name == "_CameraDistGradientEnd") return 2e6f;
    // Matching by fragment covers the _01 and _02 layers of both kinds. Neither fragment contains
    // the other, so both tests are needed. These are exponents: 1 leaves the mask as it is, while
    // 0 would be raised to 0.01 by the shader and flatten it, turning 0.5 into about 0.99.
    if (name.find("MaskPower") != std::string::npos || name.find("MaskColorPower") != std::string::npos)
        return 1.f;
    // Does not catch the plain layer amounts such as _Layer_Amount_01, which fall through to 0.
    if (name.find("ColorAlphaAmount") != std::string::npos) return 1.f;
    // Zero turns off dissolving, the highlight and the reflection even where their code is
    // compiled in.
    return 0.f;
}

glm::vec4 DefaultVector(const std::string& name) {
    // Scale in xy and offset in zw, so the mesh's own coordinates pass through unchanged. A zero
    // scale would read one point of the texture for the whole surface.
    if (EndsWith(name, "_ST")) return {1.f, 1.f, 0.f, 0.f};
    if (name == "_MainColor" || name == "_StoneCol02") return glm::vec4(1.f);
    // Added to the directional light, so bodies stay visible under a black light. The shaders read
    // only rgb.
    if (name == "_IndirectLight") return {0.42f, 0.45f, 0.52f, 1.f};
    // Scale 1 in xy and speed 0 in zw: the pattern stands still until a material sets it moving.
    if (name.find("ScaleSpeed") != std::string::npos) return {1.f, 1.f, 0.f, 0.f};
    // The underscore before "Color" matters: _LayerLit_Color_01 matches and becomes white, but
    // _LayerLit_AddColor_01 does not and stays zero, adding nothing to the surface.
    if (name.find("_Color_") != std::string::npos || name.find("FirstColor") != std::string::npos ||
        name.find("SecondColor") != std::string::npos)
        return glm::vec4(1.f);
    // Zero alpha also disables the tints that reach this point: _Layer_BGColor_01 and
    // _CameraDistGradientColor both blend by their alpha.
    return glm::vec4(0.f);
}

// White leaves a colour it multiplies unchanged, but not a normal: the body shader would decode it
// as 1 * 2 - 1 = 1 and push every normal by 0.25 along x and z. Only the kind of texture is
// returned, so no GL context is needed.
TextureDefault DefaultTexture(const std::string& name) {
    return name == "_NormalTex" ? TextureDefault::FlatNormal : TextureDefault::White;
}

}  // namespace engine::shaders
