/*
 * Draws whole frames with OpenGL: cameras that draw into textures first, then the screen cameras
 * straight into framebuffer 0, then the interface over them. For a camera, Collect turns the
 * gathered meshes into items holding a program, a material and a GPU copy; RenderCamera sorts
 * these so that alike items are neighbours, and DrawItems sends each run as instanced draws, with
 * particles last. Meshes and particles share one instance buffer, refilled before every draw from
 * it. The frame counter ages the caches, and a stamp per camera pass tells a program when its
 * camera and light uniforms are stale. Render does nothing until Init has succeeded.
 */
#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameDrawing.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Shader.h"
#include "platform/render/gl/GlInterface.h"
#include "platform/render/gl/GlMeshes.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/Shaders.h"

namespace engine {
namespace {

// Instanced draws are split so one upload stays a modest size.
constexpr std::size_t kMaxInstances = 1024;
// About a third of a busy frame of the test level.
constexpr int kFlushTriangles = 12000;

// The material's own value wins, then the global, then the fallback. The global lookup writes into
// the by-value parameter, so this relies on it being left alone when no such global is set.
// ApplyMaterial resolves in the same order, which keeps the features chosen here in step with the
// uniforms sent there.
float ResolveFloat(const Material& m, int id, float fallback) {
    if (m.HasFloat(id)) return m.GetFloat(id);
    Shader::TryGetGlobalFloat(id, fallback);
    return fallback;
}

glm::vec4 ResolveVector(const Material& m, int id, glm::vec4 fallback) {
    if (m.HasVector(id)) return m.GetVector(id);
    Shader::TryGetGlobalVector(id, fallback);
    return fallback;
}

// A global that is set but holds null counts as no texture, so the feature stays off.
// ApplyMaterial looks the texture up again when it binds it.
bool ResolveTexture(const Material& m, int id) {
    std::shared_ptr<Texture> t;
    return m.GetTexture(id) || (Shader::TryGetGlobalTexture(id, t) && t);
}

// Exposure, then brightness, then contrast about mid grey, as one scale and offset; values the
// material leaves out come from the globals, and 1, 0, 0 change nothing.
glm::vec2 GradeOf(const Material* post) {
    // Without a post-process material the globals are not consulted at all.
    if (!post) return {1.f, 0.f};
    static const int exposure = Shader::PropertyToID("_PPExposure"),
                     brightness = Shader::PropertyToID("_PPBrightness"),
                     contrast = Shader::PropertyToID("_PPContrast");
    const float e = ResolveFloat(*post, exposure, 1.f), b = ResolveFloat(*post, brightness, 0.f),
                k = 1.f + ResolveFloat(*post, contrast, 0.f);
    // Expands ((c * e + b) - 0.5) * k + 0.5 into c * scale + offset. With exposure 2, brightness
    // 0.1 and contrast 0.5, k is 1.5, the scale 3 and the offset -0.1; a channel of 0.2 becomes
    // 0.5 either way.
    return {e * k, (b - 0.5f) * k + 0.5f};
}

// Which optional parts of its shader a material's values switch on.
unsigned FeaturesOf(const Material& m) {
    using namespace shaders;
    static const int lodFade = Shader::PropertyToID("_LodFade"),
                     dissolution = Shader::PropertyToID("_Dissolution"),
                     mainTex = Shader::PropertyToID("_MainTex"),
                     detailTex = Shader::PropertyToID("_DetailTex"),
                     normalTex = Shader::PropertyToID("_NormalTex"),
                     reflectionTex = Shader::PropertyToID("_ReflectionTex"),
                     reflectivity = Shader::PropertyToID("_Reflectivity"),
                     light1 = Shader::PropertyToID("_Layer_Amount_01"),
                     light2 = Shader::PropertyToID("_Layer_Amount_02"),
                     lit1 = Shader::PropertyToID("_LayerLit_Amount_01"),
                     lit2 = Shader::PropertyToID("_LayerLit_Amount_02"),
                     gradient = Shader::PropertyToID("_CameraDistGradientColor"),
                     specular = Shader::PropertyToID("_Specular");
    unsigned f = 0;
    // The fallbacks, a fade of 1 and a dissolution of 0, leave the bit off, so a material that
    // sets neither does not ask for clipping unless a global does.
    if (ResolveFloat(m, lodFade, 1.f) < 1.f || ResolveFloat(m, dissolution, 0.f) > 0.f) f |= kClip;
    if (ResolveTexture(m, mainTex)) f |= kMainTex;
    if (ResolveTexture(m, detailTex)) f |= kDetailTex;
    if (ResolveTexture(m, normalTex)) f |= kNormalTex;
    // Takes both an amount above zero and a texture; either alone leaves reflection out.
    if (ResolveFloat(m, reflectivity, 0.f) > 0.f && ResolveTexture(m, reflectionTex)) f |= kReflection;
    if (ResolveFloat(m, light1, 0.f) > 0.f) f |= kLight1;
    if (ResolveFloat(m, light2, 0.f) > 0.f) f |= kLight2;
    if (ResolveFloat(m, lit1, 0.f) > 0.f) f |= kLit1;
    if (ResolveFloat(m, lit2, 0.f) > 0.f) f |= kLit2;
    // Only the alpha of the gradient colour switches it on; the zero fallback keeps it off.
    if (ResolveVector(m, gradient, glm::vec4(0.f)).a > 0.f) f |= kGradient;
    if (ResolveFloat(m, specular, 0.f) > 0.f) f |= kSpecular;
    // Drops bits the shader has no use for. The bits are part of the key in Program, so without
    // the mask materials that differ only in such bits would build separate programs.
    return f & SupportedFeatures(m.shaderName());
}

// The inverse transpose of the model's linear part, up to a positive scale (the shader normalises):
// the cofactor matrix with the sign of the determinant. Worked out once per instance here instead of
// for every vertex; a squashed (singular) model still gets usable normals.
glm::mat3 NormalMatrix(const glm::mat4& model) {
    // The columns of the model's linear part. A scale of (2, 1, 1) gives cofactor columns of
    // length 1, 2 and 2, the same direction as the true inverse transpose (0.5, 1, 1) multiplied
    // by the determinant 2.
    const glm::vec3 x(model[0]), y(model[1]), z(model[2]);
    glm::mat3 cofactor(glm::cross(y, z), glm::cross(z, x), glm::cross(x, y));
    // The dot product is the determinant. A mirrored model, such as a scale of (-1, 1, 1), makes
    // it negative, and without the flip its normals would point inwards. Nothing divides by it, so
    // zero does no harm.
    if (glm::dot(x, cofactor[0]) < 0.f) cofactor = -cofactor;
    return cofactor;
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    if (!_ready) return;
    // The meshes' vertex arrays read from the instance buffer, so they go before the buffer does.
    _interface.reset();
    _meshes.reset();
    _programs.clear();
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteBuffers(1, &_particleCorners);
    glDeleteVertexArrays(1, &_particleVao);
}

// Needs a current GL context. Stops with false at the first shader or interface step that fails;
// _ready then stays unset, and Render and ReadPixels refuse to work.
bool GlRenderer::Init(std::string& error) {
    if (Engine::HasCurrent()) Engine::Current().State<FrameDrawing>().drawn = true;
    // The plain variant of every shader must build; the others are made when a material asks.
    for (std::string_view name : {Shader::Body, Shader::Unlit, Shader::Particle})
        if (!Program(name, 0, &error)) return false;
    // Already built by the loop, so this is a cache hit. _programs owns the program and keeps it
    // until the destructor, so the raw pointer stays valid.
    _particleProgram = Program(Shader::Particle, 0);
    glGenBuffers(1, &_instanceBuffer);
    // The meshes get the buffer's name at construction, so the buffer has to be generated first.
    _meshes = std::make_unique<GlMeshes>(_instanceBuffer);

    // The particle quad: four corners as a strip, centre, size and colour per instance.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &_particleVao);
    glBindVertexArray(_particleVao);
    glGenBuffers(1, &_particleCorners);
    glBindBuffer(GL_ARRAY_BUFFER, _particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // glVertexAttribPointer records whichever array buffer is bound when it is called: the corners
    // for attribute 0, the instance buffer for attributes 1 and 2. Later refills keep the same
    // buffer name, so this setup is needed only once.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glEnableVertexAttribArray(1);
    // Eight floats per particle: centre and size in the first four, colour in the next four,
    // starting at byte 16. DrawParticles must append them in this order.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    // A divisor of 1 moves on once per instance, so all four corners of a quad read the same
    // particle.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    _interface = std::make_unique<GlInterface>();
    if (!_interface->Init(error)) return false;

    // Stands in for null material slots and for renderers that have no materials.
    _defaultMaterial = std::make_unique<Material>(Shader::Body);
    _defaultMaterial->name = "default";
    _defaultParticleMaterial = std::make_unique<Material>(Shader::Particle);
    _defaultParticleMaterial->name = "default particle";
    _defaultParticleMaterial->SetRenderMode(RenderMode::Additive);
    // Front faces run clockwise on screen in this left-handed world (see Mesh).
    glFrontFace(GL_CW);
    _ready = true;
    return true;
}

// Zero while Init has not yet made the interface.
std::uint64_t GlRenderer::interfaceBuilds() const { return _interface ? _interface->builds() : 0; }

void GlRenderer::SetDrawableSize(int width, int height) {
    // A minimised window can report a size of 0; at least 1 keeps an aspect ratio worked out from
    // it finite.
    _width = std::max(1, width);
    _height = std::max(1, height);
    // Cameras and canvases read the screen size; it must be the size drawn at.
    Screen::SetSize(_width, _height);
}

// Finds or builds one variant of a shader, stored under its name, '#' and the feature bits in
// decimal, so features 5 ends in "#5". Returns null for an unknown shader or a variant that failed
// to build, now or earlier; `error` is filled only by the call in which the build fails. The
// caller does not own the result.
GlProgram* GlRenderer::Program(std::string_view shaderName, unsigned features, std::string* error) {
    std::string key(shaderName);
    key += '#' + std::to_string(features);
    if (auto it = _programs.find(key); it != _programs.end()) return it->second.get();
    const ShaderSource* src = shaders::Find(shaderName);
    if (!src) return nullptr;
    auto p = std::make_unique<GlProgram>();
    std::string why;
    if (!p->Build(key, src->vertex, src->fragment, why, shaders::Defines(features))) {
        if (error) *error = key + ": " + why;
        Log::Error("renderer: shader " + key + " does not build: " + why);
        // Remember the failure so it is not tried every frame; the plain variant stands in.
        _programs.emplace(key, nullptr);
        return nullptr;
    }
    // The map holds pointers, so a program keeps its address as the map grows; the material cache
    // and the draw items rely on that.
    return _programs.emplace(key, std::move(p)).first->second.get();
}

// Picks the program for a material's current values, using the Body shader for an unknown name and
// the plain variant when the wanted one does not build.
GlProgram* GlRenderer::ProgramFor(const Material& material) {
    std::string_view name = material.shaderName();
    if (!shaders::Find(name)) {
        // Each unknown name is warned about once, not on every frame that draws it.
        if (std::find(_warned.begin(), _warned.end(), material.shaderName()) == _warned.end()) {
            _warned.push_back(material.shaderName());
            Log::Warning("renderer: no shader named '" + material.shaderName() + "'; drawing with " +
                         std::string(Shader::Body));
        }
        name = Shader::Body;
    }
    // Features are worked out once per material change (or change of globals).
    auto& cached = _materialPrograms[material.id()];
    // A new entry has a null program and falls through. Both versions must match, since a changed
    // global can switch a feature on or off without touching the material.
    if (cached.program && cached.version == material.version() &&
        cached.globals == Shader::globalsVersion()) {
        cached.lastUsed = _frame;
        return cached.program;
    }
    GlProgram* p = Program(name, FeaturesOf(material));
    // Init has built feature set 0 of the body, unlit and particle shaders, so for these the
    // fallback is a cache hit.
    if (!p) p = Program(name, 0);
    // The frame recorded here and on a hit keeps the entry from being swept out in Render.
    cached = {material.version(), Shader::globalsVersion(), p, _frame};
    return p;
}

// Issues one instanced draw and counts it. The caller must have bound the program, vertex array,
// textures and instance data already. `count` means indices or vertices depending on `indexed`. A
// 12-triangle mesh with 100 instances adds 1200 triangles, so the tenth such call reaches
// kFlushTriangles and flushes.
void GlRenderer::Draw(GLenum mode, GLsizei count, GLsizei instances, bool indexed, int trianglesPerInstance) {
    if (indexed) {
        glDrawElementsInstanced(mode, count, GL_UNSIGNED_INT, nullptr, instances);
    } else {
        glDrawArraysInstanced(mode, 0, count, instances);
    }
    ++_stats.drawCalls;
    _stats.triangles += trianglesPerInstance * instances;
    // A software rasteriser starts on what was sent only at a flush: sending it in parts lets its
    // threads draw the first while this one still works out the rest, so less is left for the swap.
    _trianglesSinceFlush += trianglesPerInstance * instances;
    if (_trianglesSinceFlush >= kFlushTriangles) {
        glFlush();
        _trianglesSinceFlush = 0;
    }
}

void GlRenderer::Render() {
    if (!_ready || _width <= 0 || _height <= 0) return;
    // The first frame is 1; ReadPixels takes 0 to mean that nothing has been drawn.
    ++_frame;
    _stats = RenderStats{};
    _trianglesSinceFlush = 0;
    _textures.SetFrame(_frame);

    _gather.Gather();
    // Built first: an opaque interface over the whole screen leaves nothing of the scene to see.
    // Cameras drawing into textures still draw, since the interface may show what they drew.
    _interface->Prepare(_width, _height);
    const bool covered = _interface->coversScreen();
    const std::vector<Camera*>& onscreen = _gather.onscreen();
    for (Camera* c : _gather.offscreen()) {
        const GlTextures::Target& t = _textures.RenderTarget(*c->targetTexture);
        // Scale 1 and offset 0 leave the colours alone. Grading here as well would apply the grade
        // twice where a graded screen camera shows the texture.
        RenderCamera(*c, t.framebuffer, t.width, t.height, glm::vec2(1.f, 0.f));
    }
    // The grade of the top camera that has a post-process material covers every screen camera's
    // drawing, as it would grading the finished picture.
    const Material* post = nullptr;
    // No break: the last camera in drawing order that has such a material wins.
    for (Camera* c : onscreen)
        if (c->postProcessMaterial) post = c->postProcessMaterial.get();
    const glm::vec2 grade = GradeOf(post);
    // With no screen camera nothing else would clear the window, and old back-buffer contents
    // could show around the interface. A covering interface overwrites every pixel, so it needs no
    // clear.
    if (onscreen.empty() && !covered) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, _width, _height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Straight into the window's back buffer.
    if (!covered)
        for (Camera* c : onscreen) RenderCamera(*c, 0, _width, _height, grade);

    _interface->Render(0, _width, _height, _textures, _stats.drawCalls, _stats.triangles);

    // Sweeps every 120th frame. A material last drawn in frame 59 goes at frame 360, being 301
    // frames old; one last drawn in frame 60 stays until the sweep at 480. Only the cached choice
    // is dropped, as the program itself remains in _programs.
    if (_frame % 120 == 0) {
        _textures.Collect(_frame);
        _meshes->Collect(_frame);
        std::erase_if(_materialPrograms, [this](const auto& e) { return _frame - e.second.lastUsed > 300; });
    }
}

// Draws one camera's view into a framebuffer. `grade` holds the colour scale in x and the offset
// in y.
void GlRenderer::RenderCamera(const Camera& camera, GLuint framebuffer, int width, int height,
                              glm::vec2 grade) {
    ++_stats.cameras;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    // glClear leaves the depth buffer untouched while depth writes are off, so they are switched
    // on first.
    glDepthMask(GL_TRUE);
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        // The clear colour passes through no shader, so the grade that programs receive as u_Grade
        // is worked out here. With scale 1.5 and offset -0.25, a channel of 0.5 stays 0.5 and one
        // of 0.1 clamps to 0. Alpha is not graded.
        const glm::vec3 bg = glm::clamp(glm::vec3(camera.backgroundColor) * grade.x + grade.y, 0.f, 1.f);
        glClearColor(bg.r, bg.g, bg.b, camera.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags != CameraClearFlags::Nothing) {
        // Keeps the colours already in the framebuffer as a backdrop, while fresh depth lets this
        // camera draw over them.
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    Pass pass;
    pass.view = camera.worldToCameraMatrix();
    pass.proj = camera.projectionMatrix();
    pass.viewProj = pass.proj * pass.view;
    pass.position = camera.transform().position();
    pass.right = camera.transform().right();
    pass.up = camera.transform().up();
    pass.width = width;
    pass.height = height;
    pass.grade = grade;
    // A new stamp for each camera makes BeginProgram send the pass uniforms again, once per
    // program.
    pass.stamp = ++_passStamp;

    Collect(camera, pass);
    glEnable(GL_DEPTH_TEST);
    // A mesh with several opaque materials is drawn once for each at the same depth; a strict
    // less-than test would reject all but the first.
    glDepthFunc(GL_LEQUAL);
    // Opaque objects that share program, material and mesh go together as one instanced draw; the
    // draws then run nearest first, so the depth test spares the pixels of what lies behind.
    std::sort(_opaque.begin(), _opaque.end(), [](const Item& a, const Item& b) {
        if (a.program != b.program) return a.program < b.program;
        if (a.material != b.material) return a.material->id() < b.material->id();
        if (a.gpu != b.gpu) return a.gpu < b.gpu;
        return a.distance < b.distance;
    });
    _groups.clear();
    for (std::size_t i = 0; i < _opaque.size();) {
        std::size_t j = i + 1;
        while (j < _opaque.size() && _opaque[j].program == _opaque[i].program &&
               _opaque[j].material == _opaque[i].material && _opaque[j].gpu == _opaque[i].gpu)
            ++j;
        // The sort put the nearest item first, so its distance stands for the group. The queue
        // comes from the material, which the whole group shares. Nearest first is therefore exact
        // between group fronts only; far members draw along with their group.
        _groups.push_back({i, j, _opaque[i].queue, _opaque[i].distance});
        i = j;
    }
    std::sort(_groups.begin(), _groups.end(), [](const Group& a, const Group& b) {
        return a.queue != b.queue ? a.queue < b.queue : a.nearest < b.nearest;
    });
    _ordered.clear();
    for (const Group& g : _groups)
        _ordered.insert(_ordered.end(), _opaque.begin() + static_cast<std::ptrdiff_t>(g.begin),
                        _opaque.begin() + static_cast<std::ptrdiff_t>(g.end));
    // Swapping instead of copying lets both vectors keep their storage for the next pass.
    _opaque.swap(_ordered);
    // Blending needs what lies behind drawn first, hence farthest first. The stable sort keeps the
    // collected order on ties, such as several materials on one renderer.
    std::stable_sort(_blended.begin(), _blended.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.distance > b.distance;
    });
    glDisable(GL_BLEND);
    // Opaque items go first and fill the depth buffer. Blended items and particles test against it
    // without writing, so an opaque item drawn after them would paint them over.
    DrawItems(_opaque, pass, false);
    DrawItems(_blended, pass, true);
    DrawParticles(camera, pass);
    // Blended items leave depth writes off, and DrawParticles returns early without restoring them
    // when there are no particles.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Refills the two item lists for one camera. The items hold raw pointers to materials and GPU
// copies and are meant for this pass alone.
void GlRenderer::Collect(const Camera& camera, const Pass& pass) {
    _opaque.clear();
    _blended.clear();
    for (const RenderGather::Visible& v :
         _gather.CollectVisible(camera, pass.viewProj, pass.proj, pass.width, pass.height)) {
        // The size on screen picks a full or coarse copy, so near and far instances of one mesh
        // may land in different batches. Null means the mesh has nothing to draw.
        const GlMeshes::Gpu* gpu = _meshes->Get(*v.mesh, _frame, v.pixelsAcross);
        if (!gpu) continue;
        ++_stats.renderers;
        const Renderer* r = v.renderer;
        const glm::mat4& model = r->transform().localToWorldMatrix();
        const auto& mats = r->sharedMaterials();
        // One item per material, each drawing the whole mesh, so a renderer with two materials
        // draws twice but counts once in the statistics.
        auto add = [&](const Material* m) {
            if (!m) m = _defaultMaterial.get();
            Item item{ProgramFor(*m), m, v.mesh, gpu, model, v.distance, m->renderQueue(), r->sortingOrder};
            (m->renderMode() == RenderMode::Opaque ? _opaque : _blended).push_back(item);
        };
        if (mats.empty()) add(nullptr);
        for (const auto& m : mats) add(m.get());
    }
}

// Merges only neighbours, so the list must arrive with alike items side by side. Blended items
// were sorted by depth, and merging neighbours keeps that order within the instanced draw.
void GlRenderer::DrawItems(std::vector<Item>& items, const Pass& pass, bool blended) {
    glDepthMask(blended ? GL_FALSE : GL_TRUE);
    for (std::size_t i = 0; i < items.size();) {
        const Item& first = items[i];
        std::size_t j = i + 1;
        // The cap splits long runs: 2500 alike items become draws of 1024, 1024 and 452.
        while (j < items.size() && j - i < kMaxInstances && items[j].program == first.program &&
               items[j].material == first.material && items[j].gpu == first.gpu)
            ++j;
        _instanceData.resize((j - i) * GlMeshes::kInstanceFloats);
        float* out = _instanceData.data();
        for (std::size_t k = i; k < j; ++k, out += GlMeshes::kInstanceFloats) {
            std::copy_n(glm::value_ptr(items[k].model), 16, out);
            const glm::mat3 normal = NormalMatrix(items[k].model);
            std::copy_n(glm::value_ptr(normal), 9, out + 16);
        }
        const Material& mat = *first.material;
        if (blended) {
            glEnable(GL_BLEND);
            if (mat.renderMode() == RenderMode::Additive) {
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            } else {
                // Alpha gets its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75,
                // where the colour factors would give 0.5.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        if (mat.doubleSided()) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        }
        // glUniform calls act on the program in use, so this has to come before ApplyMaterial.
        BeginProgram(*first.program, pass);
        ApplyMaterial(*first.program, mat);
        const auto* gpu = static_cast<const GlMeshes::Gpu*>(first.gpu);
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        // Replaces the buffer's whole store, so a draw still reading the previous contents need
        // not finish first.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceData.size() * sizeof(float)),
                     _instanceData.data(), GL_STREAM_DRAW);
        glBindVertexArray(gpu->vao);
        Draw(GL_TRIANGLES, gpu->indexCount, static_cast<GLsizei>(j - i), true, gpu->indexCount / 3);
        i = j;
    }
    glBindVertexArray(0);
    // A double-sided material may have left culling off.
    glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawParticles(const Camera& camera, const Pass& pass) {
    // One draw per material: all systems that share it go together. The groups' buffers are kept
    // from frame to frame; only the first `used` are this frame's.
    std::size_t used = 0;
    for (ParticleSystem* ps : _gather.particleSystems()) {
        if (ps->particleCount() == 0 || !RenderGather::InMask(camera.cullingMask, ps->gameObject().layer()))
            continue;
        const Material* m = ps->material ? ps->material.get() : _defaultParticleMaterial.get();
        // Searches only this frame's groups; later ones hold leftover materials and data from
        // earlier frames.
        auto it =
            std::find_if(_particleGroups.begin(), _particleGroups.begin() + static_cast<std::ptrdiff_t>(used),
                         [m](const ParticleGroup& g) { return g.material == m; });
        if (it == _particleGroups.begin() + static_cast<std::ptrdiff_t>(used)) {
            if (used == _particleGroups.size()) _particleGroups.emplace_back();
            // Taken again after emplace_back, which may move the vector and invalidate the
            // iterator.
            it = _particleGroups.begin() + static_cast<std::ptrdiff_t>(used++);
            it->material = m;
            it->data.clear();
        }
        const glm::mat4 toWorld = ps->simulationToWorld();
        for (const Particle& p : ps->particles()) {
            const glm::vec3 w = glm::vec3(toWorld * glm::vec4(p.position, 1.f));
            const glm::vec4 c = ps->ColorOf(p);
            // Positions go to world space here, so systems with different transforms can share one
            // draw.
            it->data.insert(it->data.end(), {w.x, w.y, w.z, ps->SizeOf(p), c.r, c.g, c.b, c.a});
        }
    }
    if (used == 0) return;
    GlProgram& program = *_particleProgram;
    // Particles are hidden by the scene but never by each other, which matters because they are
    // not sorted by distance.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    for (std::size_t g = 0; g < used; ++g) {
        const Material* m = _particleGroups[g].material;
        const std::vector<float>& data = _particleGroups[g].data;
        // Every mode other than Transparent adds, Opaque included.
        const bool add = m->renderMode() != RenderMode::Transparent;
        if (add) {
            glBlendFunc(GL_ONE, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        BeginProgram(program, pass);
        ApplyMaterial(program, *m);
        // Depends on the material but is not one of the program's params, so ApplyMaterial does
        // not send it.
        glUniform1f(program.Uniform("u_UseTexture"), m->mainTexture() ? 1.f : 0.f);
        glUniform1f(program.Uniform("u_Additive"), add ? 1.f : 0.f);
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(_particleVao);
        // Eight floats make a particle, so 80 floats give 10 instances of a four-corner strip, two
        // triangles each.
        const auto count = static_cast<GLsizei>(data.size() / 8);
        _stats.particles += count;
        Draw(GL_TRIANGLE_STRIP, 4, count, false, 2);
    }
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

// Makes the program current and sends the camera, time, grade and light once per pass.
void GlRenderer::BeginProgram(GlProgram& program, const Pass& pass) {
    glUseProgram(program.id());
    // Uniform values stay with a program while others are in use, so returning to it within a pass
    // needs only glUseProgram.
    if (program.lastPass == pass.stamp) return;
    program.lastPass = pass.stamp;
    glUniformMatrix4fv(program.Uniform("u_ViewProj"), 1, GL_FALSE, glm::value_ptr(pass.viewProj));
    glUniform3fv(program.Uniform("u_CameraPos"), 1, glm::value_ptr(pass.position));
    glUniform3fv(program.Uniform("u_CameraRight"), 1, glm::value_ptr(pass.right));
    glUniform3fv(program.Uniform("u_CameraUp"), 1, glm::value_ptr(pass.up));
    glUniform1f(program.Uniform("u_Time"), Time::time());
    glUniform2f(program.Uniform("u_Grade"), pass.grade.x, pass.grade.y);
    // Without a light in the scene a soft light from above and behind keeps shapes readable.
    glm::vec3 dir = glm::normalize(glm::vec3(0.35f, -1.f, 0.45f));
    glm::vec4 color(0.85f, 0.85f, 0.85f, 1.f);
    if (const Light* light = _gather.light()) {
        dir = light->direction();
        color = light->color * light->intensity;
    }
    glUniform3fv(program.Uniform("u_LightDir"), 1, glm::value_ptr(dir));
    glUniform4fv(program.Uniform("u_LightColor"), 1, glm::value_ptr(color));
}

// Binds the material's textures and sends its values to the program, which must already be in use.
void GlRenderer::ApplyMaterial(GlProgram& program, const Material& m) {
    // Versions catch edits to a material, and the globals version catches values it takes from
    // elsewhere; any difference sends all the values again.
    const bool same = program.lastMaterial == m.id() && program.lastMaterialVersion == m.version() &&
                      program.lastGlobals == Shader::globalsVersion();
    for (const GlProgram::Param& p : program.params()) {
        // Textures are bound even when `same` holds: texture units belong to the context, so
        // another program may have replaced them, whereas uniform values stay with the program.
        if (p.unit >= 0) {
            std::shared_ptr<Texture> t = m.GetTexture(p.propertyId);
            if (!t) Shader::TryGetGlobalTexture(p.propertyId, t);
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(p.unit));
            glBindTexture(GL_TEXTURE_2D,
                          t ? _textures.Get(t.get())
                            : (p.flatNormalTexture ? _textures.FlatNormal() : _textures.White()));
            continue;
        }
        if (same) continue;
        if (p.type == GL_FLOAT) {
            float v = p.defaultFloat;
            if (m.HasFloat(p.propertyId)) {
                v = m.GetFloat(p.propertyId);
            } else {
                Shader::TryGetGlobalFloat(p.propertyId, v);
            }
            glUniform1f(p.location, v);
        } else if (p.type == GL_FLOAT_VEC4 || p.type == GL_FLOAT_VEC3 || p.type == GL_FLOAT_VEC2) {
            glm::vec4 v = p.defaultVector;
            if (m.HasVector(p.propertyId)) {
                v = m.GetVector(p.propertyId);
            } else {
                Shader::TryGetGlobalVector(p.propertyId, v);
            }
            // Values are kept as four components; the shorter uniforms read just the first three
            // or two.
            if (p.type == GL_FLOAT_VEC4) glUniform4fv(p.location, 1, glm::value_ptr(v));
            if (p.type == GL_FLOAT_VEC3) glUniform3fv(p.location, 1, glm::value_ptr(v));
            if (p.type == GL_FLOAT_VEC2) glUniform2fv(p.location, 1, glm::value_ptr(v));
        }
    }
    // Later glBindTexture calls would otherwise land on the unit of the last sampler.
    glActiveTexture(GL_TEXTURE0);
    program.lastMaterial = m.id();
    program.lastMaterialVersion = m.version();
    program.lastGlobals = Shader::globalsVersion();
}

// Copies the last drawn picture as RGBA rows, top row first. It reads the back buffer, whose
// contents are undefined after a swap, so call it between Render and the swap.
bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!_ready || _frame == 0) return false;
    width = _width;
    height = _height;
    const auto row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rgba.resize(bottomUp.size());
    // GL returns the bottom row first. At height 3, output row 0 comes from row 2 and output row 2
    // from row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(
            bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)),
            row, rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    // GL keeps an error flag until it is read, so an error left by an earlier call also gives
    // false here.
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
