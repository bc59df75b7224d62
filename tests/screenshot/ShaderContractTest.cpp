/*
 * Guards the link between parameter names used by the game and the uniforms of the body shader, by
 * searching the shader's source text without compiling or drawing anything. One function lists the
 * names and the test looks for a declaration of each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Shader.h"
#include "platform/render/gl/Shaders.h"

namespace {

using engine::shaders::Find;

// The parameters bodies, element layers and hair are drawn with, as the game sets them by name. A
// name the shader does not declare is silently dropped, so the look would simply never show.
std::vector<std::string> ContractNames() {
    // These fourteen stand alone; the loop below adds 21 names for each of the two slots, 56 in
    // all.
    std::vector<std::string> names{"_MainTex",
                                   "_DetailTex",
                                   "_NormalTex",
                                   "_ReflectionTex",
                                   "_MainColor",
                                   "_CameraDistGradientColor",
                                   "_MainTextureWeight",
                                   "_Specular",
                                   "_Reflectivity",
                                   "_ShadowIntensity",
                                   "_CameraDistGradientStart",
                                   "_CameraDistGradientEnd",
                                   "_Dissolution",
                                   "_StoneCol02"};
    for (const char* slot : {"01", "02"}) {
        // A std::string, so that stem + nn joins text; two plain character pointers cannot be
        // added.
        const std::string nn = slot;
        for (const char* stem : {"_Layer_Texture_"}) {
            // Each layer texture brings a second parameter with the suffix _ST, as in
            // _Layer_Texture_01_ST.
            names.push_back(stem + nn);
            names.push_back(stem + nn + "_ST");
        }
        for (const char* stem :
             {"_Layer_FirstColor_", "_Layer_SecondColor_", "_Layer_BGColor_", "_Layer_FirstScaleSpeed_",
              "_Layer_SecondScaleSpeed_", "_Layer_MaskPower_", "_Layer_AddAlpha_", "_Layer_MaskColorPower_",
              "_Layer_ColorAlphaAmount_", "_Layer_Amount_"})
            names.push_back(stem + nn);
        for (const char* stem : {"_LayerLit_Texture_", "_LayerLit_SecondTexture_"}) {
            names.push_back(stem + nn);
            names.push_back(stem + nn + "_ST");
        }
        for (const char* stem : {"_LayerLit_Color_", "_LayerLit_AddColor_", "_LayerLit_MaskPower_",
                                 "_LayerLit_AddAlpha_", "_LayerLit_Amount_"})
            names.push_back(stem + nn);
    }
    return names;
}

TEST(ShaderContract, TheBodyShaderDeclaresEveryParameterTheGameSets) {
    const engine::ShaderSource* body = Find(engine::Shader::Body);
    ASSERT_NE(body, nullptr);
    // The stages are joined because a uniform may be declared in either one.
    const std::string source = std::string(body->vertex) + body->fragment;
    // The match is literal: one uniform per declaration, single spaces, and a semicolon right
    // after the name. The semicolon keeps _Layer_Texture_01_ST from standing in for
    // _Layer_Texture_01.
    for (const std::string& name : ContractNames()) {
        bool declared = false;
        for (const char* type : {"float", "vec4", "sampler2D"})
            declared = declared ||
                       source.find(std::string("uniform ") + type + " " + name + ";") != std::string::npos;
        // EXPECT lets the loop go on, so one run reports every undeclared name.
        EXPECT_TRUE(declared) << name;
    }
}

}  // namespace
