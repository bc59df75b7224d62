/*
 * Turns a level description into a scene's objects. LoadContent reads what levels share into one
 * Content, Register ties that Content and a copy of the level to a scene name, and BuildScene
 * makes the objects when the scene manager calls back. The Validate functions run the same loading
 * code on throwaway data, so a content check and the game hold the files to the same rules.
 * BuildScene sets up the path before what stands on it, and hands the finish controller its
 * references last. The builder also owns the physics world, which stays registered with the engine
 * for as long as the builder lives.
 */
#include "scenes/LevelSceneBuilder.h"

#include "character/CameraController.h"
#include "character/CharInput.h"
#include "character/CharMovement.h"
#include "character/Character.h"
#include "character/PlayerController.h"
#include "character/Proto_02Input.h"
#include "character/VirtualStick.h"
#include "combat/EnemiesListManager.h"
#include "combat/EnemyController.h"
#include "common/GameEventManager.h"
#include "common/PathManager.h"
#include "economy/AddElementsManager.h"
#include "economy/PumpingController.h"
#include "economy/PumpingEnemy.h"
#include "elements/CharElements.h"
#include "elements/ElementGenerator.h"
#include "elements/ElementGeneratorSetup.h"
#include "elements/ElementSpawner.h"
#include "elements/ElementsProcessor.h"
#include "flow/FinishController.h"
#include "flow/GameController.h"
#include "flow/PlayerSpawnController.h"
#include "hud/CanvasManager.h"
#include "hud/CanvasScaleController.h"
#include "hud/UILayer.h"
#include "panels/AdrenalinPanel.h"
#include "panels/AdrenalinPanelSetup.h"
#include "panels/PanelManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/content/Looks.h"
#include "platform/core/ActivityFocus.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "platform/path/BezierPathComponent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "scenes/CharacterFactory.h"
#include "scenes/CombatHudBuilder.h"
#include "scenes/CombatHudFile.h"
#include "scenes/ElementsFactory.h"
#include "scenes/EnemiesListFile.h"
#include "scenes/ItemsFactory.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelHud.h"
#include "scenes/LevelWidgets.h"
#include "scenes/Prefabs.h"
#include "scenes/ResultPanels.h"
#include "scenes/SkinFactory.h"
#include "scenes/StartPanels.h"
#include "scenes/StickSetupFile.h"
#include "scenes/UiBuilder.h"
#include "visuals/Atmosphere.h"
#include "visuals/CameraPostProcess.h"
#include "visuals/CharVisualManager.h"
#include "visuals/ElementsLibrary.h"
#include "visuals/PathObjectPlacer.h"
#include "visuals/SkinsLibrary.h"
#include "visuals/VFXLayer.h"
#include "visuals/VfxTemplates.h"

using engine::GameObject;
using engine::Transform;

// What levels share, read once and then held through a shared pointer by each registered scene. A
// fresh one is empty but usable: `loaded` stays false until LoadContent has gone through without
// adding an error, and Register refuses until then.
struct LevelSceneBuilder::Content {
    std::filesystem::path dir;
    CharacterFactory characters;
    std::shared_ptr<const SkinsDataSetup> skins;
    std::shared_ptr<const ElementsDataSetup> elements;
    std::shared_ptr<const ElementGeneratorSetup> generatorSetup;
    StickSetupFile stick;
    EnemiesListFile enemiesList;
    CombatHudFile combatHud;
    Setup_Pumping::Variants pumping;
    SetupEnemyPumping::Variants enemyPumping;
    std::shared_ptr<const AddElementsManagerSetup> elementPieces;
    UiLayoutFile hud;
    std::shared_ptr<const AdrenalinPanelSetup> hudSetup;
    bool loaded = false;
};

namespace {

// The character names a level may use: the fighters the character content builds.
constexpr const char* kHeroName = "hero";
constexpr const char* kBossName = "boss";

GameObject& Child(Transform& parent, const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetParent(&parent, false);
    return go;
}

// The hero as the level copies it: the fighter with the player's driver.
engine::Prefab HeroTemplate(const CharacterFactory& characters, const CombatHudFile::DamageText& numbers) {
    // The function holds its own copies of the fighter prefab and the number settings, so it can
    // build a hero after the references passed in here are gone.
    return {"Hero", [fighter = characters.HeroPrefab(), numbers]() -> GameObject& {
                GameObject& hero = fighter.build();
                hero.AddComponent<PlayerController>();
                hero.AddComponent<CharElements>();
                // A fighter without a Character is still built, just without damage numbers.
                if (auto* character = hero.GetComponent<Character>())
                    CombatHudBuilder::AddDamageText(*character, numbers);
                return hero;
            }};
}

// The level's boss: the fighter with the enemy's driver, which dresses it and makes it strike.
engine::Prefab BossTemplate(const CharacterFactory& characters, const CombatHudFile::DamageText& numbers) {
    // Captures by value for the same reason as the hero's template. The two differ in the driver
    // they add, and the boss gets no CharElements here.
    return {"Boss", [fighter = characters.BossPrefab(), numbers]() -> GameObject& {
                GameObject& boss = fighter.build();
                boss.AddComponent<EnemyController>();
                if (auto* character = boss.GetComponent<Character>())
                    CombatHudBuilder::AddDamageText(*character, numbers);
                return boss;
            }};
}

// The first result panel of a level waits this long, so the fight's end is seen before it.
constexpr float kShowWinPanelDelay = 1.2f;
constexpr float kShowLosePanelDelay = 1.2f;

GameObject& StretchedChild(Transform& parent, const std::string& name) {
    GameObject& go = Child(parent, name);
    UiBuilder::AddStretched(go);
    return go;
}

// The running HUD: the bar of the run and the level's widgets, one panel the panel manager shows
// when the run starts.
GameObject& BuildLevelHud(const std::filesystem::path& contentDir, const UiLayoutFile& layout,
                          std::shared_ptr<const AdrenalinPanelSetup> setup, Transform& parent) {
    GameObject& hud = StretchedChild(parent, "LevelHud");
    std::string error;
    // LevelHud::Build leaves its panel switched off. It is switched on here while the wrapper
    // around it is switched off below, so showing the wrapper alone brings up the bar with it.
    if (AdrenalinPanel* panel = LevelHud::Build(layout, std::move(setup), hud.transform(), error))
        panel->gameObject().SetActive(true);
    else
        engine::Log::Error(error);
    // A bar or a set of widgets that fails to build is logged and left out. The wrapper is
    // returned either way, so the panel manager gets an object to show and hide in both cases.
    if (!LevelWidgets::Build(contentDir, hud.transform(), error)) engine::Log::Error(error);
    hud.SetActive(false);
    return hud;
}

// The level's panels and the manager that switches between them.
struct PanelContent {
    // These are references into a Content, so the struct is good only while that Content lives.
    // Use it to pass things down a call and do not store it.
    const std::filesystem::path& dir;
    const UiLayoutFile& hud;
    const std::shared_ptr<const AdrenalinPanelSetup>& hudSetup;
    const CombatHudFile& combatHud;
};

// The build order here sets the order of siblings under the UI layer, and later siblings lie over
// earlier ones: first the running HUD, then the combat HUD, the start panels and the results.
// Moving a build moves its panel in that stack.
void BuildPanels(const PanelContent& content, Transform& uiLayer) {
    auto& manager = GameObject::Create("PanelManager").AddComponent<PanelManager>();
    manager.showWinPanelDelay = kShowWinPanelDelay;
    manager.showLosePanelDelay = kShowLosePanelDelay;
    manager.levelHud.Reset(&BuildLevelHud(content.dir, content.hud, content.hudSetup, uiLayer));
    manager.combatHud.Reset(&CombatHudBuilder::BuildHud(uiLayer, content.combatHud));
    std::string error;
    StartPanels start;
    // On failure the start panels' fields of the manager stay unset and the build goes on to the
    // results. Code that uses those fields has to allow for them being empty, as the money panel's
    // test further down does.
    if (StartPanels::Build(content.dir, uiLayer, start, error)) {
        manager.mainMenuPanel = start.mainMenuPanel;
        manager.pumping = start.pumping;
        manager.moneyPanel = start.moneyPanel;
        manager.losePanel = start.losePanel;
        manager.failButton = start.failButton;
        // This is the one button given its listener here; the others are only handed to the
        // manager.
        if (engine::Button* tap = start.startTapButton.get())
            tap->onClick.Add(&manager, &PanelManager::OnStartScreenTap);
    } else {
        engine::Log::Error(error);
    }
    ResultPanels results;
    if (!ResultPanels::Build(content.dir, uiLayer, results, error)) {
        engine::Log::Error(error);
        // Nothing below can be filled in without the results, so their fields stay unset. The
        // money panel also keeps its place, as there are no results for it to lie over.
        return;
    }
    // The balance stays in sight over the results, where the level's money is banked into it.
    if (engine::GameObject* money = manager.moneyPanel.get()) money->transform().SetAsLastSibling();
    manager.winPanel = results.winPanel;
    manager.winPanelResult = results.winPanelResult;
    manager.completedButton = results.completedButton;
    manager.multiplyCurrencyButton = results.multiplyCurrencyButton;
    manager.elementBoostButton = results.elementBoostButton;
    manager.revivePanel = results.revivePanel;
    manager.reviveButton = results.reviveButton;
    manager.newElement = results.newElement;
    manager.newElementClaimButton = results.newElementClaimButton;
    manager.newElementRewardButton = results.newElementRewardButton;
    manager.newSkin = results.newSkin;
    manager.newSkinClaimButton = results.newSkinClaimButton;
    manager.newSkinRewardButton = results.newSkinRewardButton;
}

// The layers stack in the order they are made: base, helpers, floating texts, panels and then the
// lobby buttons on top. A new layer has to be created at the point in this sequence where it
// should be drawn.
void BuildCanvas(const PanelContent& content) {
    GameObject& root = GameObject::Create("Canvas");
    UiBuilder::AddStretched(root);
    root.AddComponent<engine::Canvas>();
    root.AddComponent<engine::CanvasScaler>();
    root.AddComponent<CanvasScaleController>();
    auto& manager = root.AddComponent<CanvasManager>();
    manager.baseLayer.Reset(&UiBuilder::AddStretched(Child(root.transform(), "BaseLayer")));
    manager.uiHelpersLayer.Reset(&UiBuilder::AddStretched(Child(root.transform(), "UiHelpersLayer")));
    // Under the panels: a blow's number still rising when the result or revive screen comes up
    // stays behind it.
    GameObject& floating = Child(root.transform(), "FloatingTexts");
    UiBuilder::AddStretched(floating);
    floating.AddComponent<UILayer>();
    manager.uiLayer.Reset(&UiBuilder::AddStretched(Child(root.transform(), "UiLayer")));
    // Reads the layer back through the manager's reference, so that reference must be set before
    // this call.
    BuildPanels(content, manager.uiLayer->transform());
    manager.uiLobbyButtons.Reset(&UiBuilder::AddStretched(Child(root.transform(), "LobbyButtons")));
}

// The picture's grade reads the atmosphere's globals: its look sets none of its own.
constexpr const char* kGradeLook = "LevelGrade";
// Streaks rushing past the camera while adrenaline runs high.
constexpr const char* kWindPreset = "Wind";

// Builds three nested objects. The controller sits on the outermost, the holder in the middle is
// passed to it as its secondary transform, and the innermost carries the camera with the position
// and pitch from the file. The file's view position is thus relative to the holder and not to the
// world.
void BuildCameraRig(const LevelCameraRig& rig, const std::optional<LevelAtmosphere>& atmosphere) {
    GameObject& root = GameObject::Create("CameraRig");
    GameObject& holder = Child(root.transform(), "CameraHolder");
    GameObject& view = Child(holder.transform(), "Main Camera");
    view.SetTag("MainCamera");
    view.transform().SetLocalPosition(rig.viewPosition);
    view.transform().SetLocalRotation(engine::Rotation::Euler(rig.viewPitch, 0.f, 0.f));
    auto& camera = view.AddComponent<engine::Camera>();
    camera.fieldOfView = rig.fieldOfView;
    // Without an atmosphere in the file no Atmosphere component is added. The post-process below
    // is added in both cases.
    if (atmosphere) {
        if (atmosphere->skyColor) camera.backgroundColor = *atmosphere->skyColor;
        auto& look = view.AddComponent<Atmosphere>();
        look.indirectLightColor = atmosphere->indirectLightColor;
        look.indirectLightIntensity = atmosphere->indirectLightIntensity;
        look.exposure = atmosphere->exposure;
        look.brightness = atmosphere->brightness;
        look.contrast = atmosphere->contrast;
    }
    auto& post = view.AddComponent<CameraPostProcess>();
    // CheckLooks asks for this look when the content loads, so a scene built from content that
    // loaded without errors finds it. The wind preset below relies on the same check.
    post.material = engine::Looks::Current().materials().Get(kGradeLook);
    post.isEnable = true;

    GameObject& windObject = engine::Looks::Current().particles().Build(kWindPreset);
    windObject.transform().SetParent(&view.transform(), false);
    // The effect sits 14 units along the view's z axis and is turned half round about y, so its
    // own z axis points back at the camera.
    windObject.transform().SetLocalPosition({0.f, 0.f, 14.f});
    windObject.transform().SetLocalRotation(engine::Rotation::Euler(0.f, 180.f, 0.f));
    // Dereferenced without a test: the object built from the preset must carry a ParticleSystem
    // itself, not only on a child.
    auto& wind = *windObject.GetComponent<engine::ParticleSystem>();

    auto& controller = root.AddComponent<CameraController>();
    controller.smoothTime = rig.smoothTime;
    controller.xMinMaxOffset = rig.xMinMaxOffset;
    controller.yMinMaxOffset = rig.yMinMaxOffset;
    controller.zMinMaxOffset = rig.zMinMaxOffset;
    controller.secondaryTransform.Reset(&holder.transform());
    controller.cameraOffset = rig.cameraOffset;
    controller.windParticles = {engine::Ref<engine::ParticleSystem>(&wind)};
}

// A group under the level root. Groups stay at the origin, unturned, so that what is placed in
// them in world terms keeps its place.
Transform& Group(Transform& level, const char* name) { return Child(level, name).transform(); }

}  // namespace

// An empty Content is made at once, so that HasContent, contentDir and characters have something
// to read before the first load.
LevelSceneBuilder::LevelSceneBuilder(engine::Engine& engine)
    : _engine(engine),
      _content(std::make_shared<Content>()),
      _physics(std::make_unique<engine::PhysicsWorld>()),
      _animation(std::make_unique<engine::AnimationSystem>(engine)) {
    // The engine gets a bare pointer while the builder keeps ownership, so the destructor has to
    // take the world out again before it is freed.
    _engine.AddSystem(_physics.get());
}

// The physics world is taken out of the engine while it is still alive, since members are
// destroyed only after this body has run. The animation system is freed explicitly, so its end
// does not depend on the order the members are declared in.
LevelSceneBuilder::~LevelSceneBuilder() {
    _engine.RemoveSystem(_physics.get());
    _animation.reset();
}

// Each step adds its messages and the next one still runs, so a single call reports faults from
// all the steps. The result compares the list's length with what it was on entry: a caller that
// passes a list with two old messages still gets true if the length is two at the end.
bool LevelSceneBuilder::LoadContent(const std::filesystem::path& contentDir,
                                    std::vector<std::string>& errors) {
    // Filled beside the current content and swapped in at the end, so scenes already registered
    // never see a half-read one.
    auto content = std::make_shared<Content>();
    content->dir = contentDir;
    const std::size_t before = errors.size();
    // The looks are loaded into the engine's state and not into Content, so scenes registered
    // earlier do not hold a copy of the looks they were registered with.
    engine::Looks& looks = _engine.State<engine::Looks>();
    // The names are checked only when the files could be read; otherwise one unreadable file could
    // bring a further message for each look it should hold.
    if (looks.Load(contentDir, errors)) CheckLooks(looks, contentDir, errors);
    content->characters.Load(contentDir, errors);
    auto skins = std::make_shared<SkinsDataSetup>();
    SkinFactory::LoadFromContent(contentDir, *skins, errors);
    content->skins = std::move(skins);
    // The catalogue's looks and effects come from the looks just read.
    content->elements = ElementsFactory::LoadCatalogue(contentDir, looks, errors);
    auto generatorSetup = std::make_shared<ElementGeneratorSetup>();
    std::string generatorError;
    if (!ElementGeneratorSetup::Load(contentDir, *generatorSetup, generatorError))
        errors.push_back(generatorError);
    content->generatorSetup = std::move(generatorSetup);
    // The persistent scene holds the catalogue; a broken one stops the game as broken looks do.
    ItemsFactory::Validate(contentDir, errors);
    std::string stickError;
    if (!StickSetupFile::Load(contentDir, content->stick, stickError)) errors.push_back(stickError);
    LoadFight(contentDir, content->enemiesList, content->combatHud, errors);
    LoadEconomy(contentDir, *content, errors);
    LoadHud(contentDir, *content, errors);
    // The new content takes over even when it has errors. HasContent then turns false and Register
    // refuses until a later load succeeds, even if the content before it was good.
    content->loaded = errors.size() == before;
    // Scenes registered before keep the content they were registered with.
    _content = std::move(content);
    return _content->loaded;
}

// Used by both LoadContent and ValidateEconomy. The three loads share one error string, which is
// read only after a load has failed, and a failure does not stop the loads after it.
bool LevelSceneBuilder::LoadEconomy(const std::filesystem::path& contentDir, Content& content,
                                    std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    std::string error;
    if (!Setup_Pumping::Load(contentDir, content.pumping, error)) errors.push_back(error);
    if (!SetupEnemyPumping::Load(contentDir, content.enemyPumping, error)) errors.push_back(error);
    auto pieces = std::make_shared<AddElementsManagerSetup>();
    if (!AddElementsManagerSetup::Load(contentDir, *pieces, error)) errors.push_back(error);
    // Kept as a pointer to const, because all scenes built from this Content share the one object
    // and none may change it.
    content.elementPieces = std::move(pieces);
    return errors.size() == before;
}

bool LevelSceneBuilder::LoadHud(const std::filesystem::path& contentDir, Content& content,
                                std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    std::string error;
    if (!LevelHud::Load(contentDir, content.hud, error)) errors.push_back(error);
    // The start screen, the money counter and the lose panel are checked with the running HUD.
    StartPanels::Files startPanels;
    // What is read here is dropped at the end of the function, as the load serves only as a check.
    // BuildPanels gives StartPanels the content folder and not this result.
    if (!StartPanels::Load(contentDir, startPanels, error)) errors.push_back(error);
    auto setup = std::make_shared<AdrenalinPanelSetup>();
    if (!AdrenalinPanelSetup::Load(contentDir, *setup, error)) errors.push_back(error);
    content.hudSetup = std::move(setup);
    return errors.size() == before;
}

bool LevelSceneBuilder::ValidateEconomy(const std::filesystem::path& contentDir,
                                        std::vector<std::string>& errors) {
    Content content;
    return LoadEconomy(contentDir, content, errors);
}

// Asks by name for the looks and presets that the code uses, so a missing one shows up at load
// time and not while a level is being built. When code starts to use a new look or preset, add its
// name here.
bool LevelSceneBuilder::CheckLooks(const engine::Looks& looks, const std::filesystem::path& contentDir,
                                   std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    Prefabs::CheckLooks(looks, contentDir, errors);
    // The two paths serve only to name the source in the messages.
    const std::string materials = (contentDir / engine::Looks::kMaterialsFile).string();
    const std::string particles = (contentDir / engine::Looks::kParticlesFile).string();
    if (!looks.materials().HasLook(kGradeLook))
        errors.push_back(materials + ": looks: no look '" + kGradeLook +
                         "', which grades the level's picture");
    for (std::string_view name : VfxTemplates::Presets())
        if (!looks.particles().Has(name))
            errors.push_back(particles + ": presets: no preset '" + std::string(name) +
                             "', which the fighters play");
    for (const char* name : {SkinFactory::kLightLook, SkinFactory::kLitLook, SkinFactory::kLightLightLook,
                             SkinFactory::kLitLightLook, SkinFactory::kLitLitLook})
        if (!looks.materials().HasLook(name))
            errors.push_back(materials + ": looks: no look '" + name +
                             "', which bodies with element layers wear");
    if (!looks.particles().Has(kWindPreset))
        errors.push_back(particles + ": presets: no preset '" + kWindPreset +
                         "', which the camera rig plays");
    return errors.size() == before;
}

bool LevelSceneBuilder::ValidateLooks(const std::filesystem::path& contentDir,
                                      std::vector<std::string>& errors) {
    // The stick the finger reader shows is part of the level's look.
    StickSetupFile stick;
    std::string stickError;
    // The result is kept in a flag, so a faulty stick does not stop the HUD and the looks from
    // being checked and reported too.
    const bool stickLoads = StickSetupFile::Load(contentDir, stick, stickError);
    if (!stickLoads) errors.push_back(stickError);
    // So is the running HUD.
    Content content;
    const bool hudLoads = LoadHud(contentDir, content, errors);
    // A local set of looks, so that validating leaves the engine's own untouched.
    engine::Looks looks;
    // The order matters. The names are checked only if the looks load, and the two flags come last
    // so that a failed stick or HUD does not cut the check of the looks short.
    return looks.Load(contentDir, errors) && CheckLooks(looks, contentDir, errors) && stickLoads && hudLoads;
}

// Takes the roster and the combat HUD separately and not as a Content, so ValidateFight can call
// it with two locals.
bool LevelSceneBuilder::LoadFight(const std::filesystem::path& contentDir, EnemiesListFile& roster,
                                  CombatHudFile& hud, std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    std::string error;
    if (!EnemiesListFile::Load(contentDir, roster, error)) errors.push_back(error);
    error.clear();
    if (!CombatHudFile::Load(contentDir, hud, error)) errors.push_back(error);
    return errors.size() == before;
}

bool LevelSceneBuilder::ValidateFight(const std::filesystem::path& contentDir,
                                      std::vector<std::string>& errors) {
    EnemiesListFile roster;
    CombatHudFile hud;
    return LoadFight(contentDir, roster, hud, errors);
}

// False before the first load and also after a load that added errors.
bool LevelSceneBuilder::HasContent() const { return _content->loaded; }

// An empty path until LoadContent has been called.
std::filesystem::path LevelSceneBuilder::contentDir() const { return _content->dir; }

// The reference points into the current Content. Do not keep it across a LoadContent, which may
// free that Content when no registered scene holds it.
const CharacterFactory& LevelSceneBuilder::characters() const { return _content->characters; }

// The message names the fields but not their source; Register puts the scene name before it and
// RegisterFile the file's path. The parameters and result match LevelFile::PlayableCheck, so it
// can be passed to ValidateLevels.
bool LevelSceneBuilder::CheckPlayable(const LevelFile& level, std::string& error) {
    // BuildScene does not read these two names and takes the hero and the boss straight from the
    // factory. Any other name would be ignored without a word if it were not refused here.
    if (level.heroCharacter != kHeroName || level.bossCharacter != kBossName) {
        error = std::string("hero.character and boss.character: the fighters that can be built are '") +
                kHeroName + "' and '" + kBossName + "'";
        return false;
    }
    return true;
}

bool LevelSceneBuilder::Register(const LevelFile& level, int buildIndex, std::string& error) {
    if (!_content->loaded) {
        error = "the level content (fighters, skins) has not loaded";
        return false;
    }
    if (!CheckPlayable(level, error)) {
        error = level.sceneName + ": " + error;
        return false;
    }
    // A copy of the level for the callback to keep, so the caller's own may change or go after
    // this returns.
    auto file = std::make_shared<const LevelFile>(level);
    // The callback holds shared pointers and no pointer to the builder, so the content and the
    // level stay alive as long as the callback does.
    engine::SceneManager::Register(level.sceneName, buildIndex, [content = _content, file](engine::Scene) {
        BuildScene(*content, *file);
    });
    return true;
}

bool LevelSceneBuilder::RegisterFile(const std::filesystem::path& file, int buildIndex,
                                     std::string& sceneName, std::string& error) {
    LevelFile level;
    if (!LevelFile::Load(file, _content->dir, level, error)) return false;
    // Register makes the same check, but it would name only the scene. Checking here first puts
    // the full file path into the message.
    if (!CheckPlayable(level, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    if (!Register(level, buildIndex, error)) return false;
    // Written only once the scene is registered, so on failure the caller's string keeps its old
    // value.
    sceneName = level.sceneName;
    return true;
}

// Builds straight away with the current content and skips the checks that Register makes. The
// caller has to see that the content has loaded and that the level passes CheckPlayable.
void LevelSceneBuilder::Build(const LevelFile& level) const { BuildScene(*_content, level); }

// Works in three stages: the path, then the managers with the camera, canvas and sun, then the
// level's objects group by group with the finish at the end. It uses only its two arguments and
// the engine's shared state, which lets the scene callback run it without a builder.
void LevelSceneBuilder::BuildScene(const Content& content, const LevelFile& level) {
    // The level's hub lives and dies with the level.
    GameEventManager::Instance();

    // The path comes first: everything placed along it asks for it while it is made.
    GameObject& pathObject = GameObject::Create("Path");
    // The path and its manager are made before the build scope opens, so they do not wait for its
    // end to wake. Inside the scope they would still be asleep when the placers below call
    // Place().
    auto& path = pathObject.AddComponent<engine::BezierPathComponent>();
    path.path = level.path;
    GameObject::Create("PathManager").AddComponent<PathManager>().paths = {
        engine::Ref<engine::BezierPathComponent>(path)};

    // Lasts to the end of the function and covers the helpers called from here as well. That is
    // why components can be added first and have their fields filled in afterwards.
    engine::BuildScope scope;  // everything below wakes once the whole level stands, its fields set

    // The radius lives in the engine's state and outlasts a level, so it is set each time. A level
    // that leaves it out sets the default again and does not inherit the last level's value.
    engine::Engine::Current().State<engine::ActivityFocus>().SetSleepRadius(level.sleepRadius);
    // Only the template is handed over; no hero is made in this function.
    GameObject::Create("GameController").AddComponent<GameController>().playerTemplate =
        HeroTemplate(content.characters, content.combatHud.damageText);
    // Made early but filled in last, because its fields refer to the finish line, the boss and the
    // camera point, which do not exist yet.
    auto& finish = GameObject::Create("FinishController").AddComponent<FinishController>();
    GameObject::Create("PlayerSpawnController").AddComponent<PlayerSpawnController>();
    GameObject::Create("CharInput").AddComponent<CharInput>();
    auto& input = GameObject::Create("Input").AddComponent<Proto_02::Input>();
    input.virtualStickTemplate = VirtualStick::Template(content.stick.ringColor, content.stick.knobColor);
    input.isStickEnable = content.stick.isStickEnable;
    input.virtualStickSize = content.stick.virtualStickSize;
    input.movingThreshold = content.stick.movingThreshold;
    GameObject::Create("SkinsLibrary").AddComponent<SkinsLibrary>().skinsDataSetup = content.skins;
    GameObject::Create("VFXLayer").AddComponent<VFXLayer>();
    GameObject::Create("ElementsLibrary").AddComponent<ElementsLibrary>().elementsDataSetup =
        content.elements;
    GameObject::Create("ElementGenerator").AddComponent<ElementGenerator>().generatorSetup =
        content.generatorSetup;
    GameObject::Create("ElementsProcessor").AddComponent<ElementsProcessor>();
    auto& roster = GameObject::Create("EnemiesListManager").AddComponent<EnemiesListManager>();
    roster.excludeSkins = content.enemiesList.excludeSkins;
    roster.maxPieces = content.enemiesList.maxPieces;
    roster.enemiesListSetups = content.enemiesList.variants;
    GameObject::Create("PumpingController").AddComponent<PumpingController>().characterSetup =
        content.pumping;
    GameObject::Create("PumpingEnemy").AddComponent<PumpingEnemy>().enemySetup = content.enemyPumping;
    GameObject::Create("AddElementsManager").AddComponent<AddElementsManager>().setup = content.elementPieces;
    BuildCameraRig(level.camera, level.atmosphere);
    BuildCanvas({content.dir, content.hud, content.hudSetup, content.combatHud});
    GameObject& sun = GameObject::Create("Sun");
    // The sun's direction is the same in each level; the file can change only its colour.
    sun.transform().SetRotation(engine::Rotation::Euler(50.f, -30.f, 0.f));
    auto& light = sun.AddComponent<engine::Light>();
    // Two tests are needed: the level may have no atmosphere, and an atmosphere may leave the
    // sun's colour out.
    if (level.atmosphere && level.atmosphere->sunColor) light.color = *level.atmosphere->sunColor;

    Transform& root = GameObject::Create("Level").transform();
    Transform& road = Group(root, "Road");
    for (const LevelRoadPiece& piece : level.road) engine::Instantiate(Prefabs::Road(piece), &road);
    // The hero is made beside the spawn points' group, under the level root.
    Transform& spawns = Group(root, "SpawnPoints");
    for (const LevelSpawnPoint& point : level.spawnPoints)
        engine::Instantiate(Prefabs::SpawnPoint(point), &spawns);
    Transform& zones = Group(root, "Zones");
    for (const LevelZone& zone : level.zones) engine::Instantiate(Prefabs::Zone(zone), &zones);
    Transform& obstacles = Group(root, "Obstacles");
    for (const LevelObstacle& obstacle : level.obstacles)
        engine::Instantiate(Prefabs::Obstacle(obstacle), &obstacles);
    Transform& pickups = Group(root, "Pickups");
    for (const LevelPickup& pickup : level.pickups) engine::Instantiate(Prefabs::Pickup(pickup), &pickups);
    // Markers of the level's element slots: each places the pickup of the element dealt for its
    // slot when the level starts.
    Transform& elements = Group(root, "Elements");
    for (const LevelElementMarker& marker : level.elements) {
        GameObject& go = Child(elements, "ElementSpawner");
        auto& placer = go.AddComponent<PathObjectPlacer>();
        placer.distance = marker.at.distance;
        placer.offset = marker.at.offset;
        placer.height = marker.at.height;
        placer.isAlign = true;
        // Called by hand once the fields are set, so the marker already stands on the path before
        // the scope ends and its spawner wakes.
        placer.Place();
        go.AddComponent<ElementSpawner>().spawnerIndex = marker.spawnerIndex;
    }
    Transform& scenery = Group(root, "Scenery");
    for (const LevelScenery& piece : level.scenery) engine::Instantiate(Prefabs::Scenery(piece), &scenery);
    Transform& enemies = Group(root, "Enemies");
    for (const LevelEnemySpawn& spawn : level.enemies) {
        // Has one template for each name in the file, so two names give two templates that build
        // the same enemy.
        std::vector<engine::Prefab> templates;
        // Every enemy name a level may use is the path enemy the character content builds.
        for (std::size_t i = 0; i < spawn.prefabs.size(); ++i)
            templates.push_back(content.characters.PathEnemyPrefab());
        engine::Instantiate(Prefabs::EnemySpawn(spawn, std::move(templates)), &enemies);
    }

    // The finish: its line, the boss a little past it facing back down the path, and the point
    // the fight is watched from.
    GameObject& line = engine::Instantiate(Prefabs::FinishLine(level.finish), &root);
    // The placer gets an object of its own with the boss as its child, so the boss's half turn
    // below is relative to the way the placer faces and is not lost if the placer is placed again.
    GameObject& bossPlace = Child(root, "EnemyPlacer");
    auto& bossPlacer = bossPlace.AddComponent<PathObjectPlacer>();
    // With the finish at 200 and an enemyOffset of 3, the boss stands at 200 + 10 = 210, and
    // FightDistance gives 210 - 3 = 207 as the place where the hero stops.
    bossPlacer.distance = level.BossDistance();
    bossPlacer.Place();
    GameObject& boss = engine::Instantiate(BossTemplate(content.characters, content.combatHud.damageText),
                                           &bossPlace.transform());
    boss.transform().SetLocalRotation(engine::Rotation::Euler(0.f, 180.f, 0.f));
    // The boss stands where the finish puts it; it does not run the path, which would carry it
    // to the path's distance 0.
    if (auto* movement = boss.GetComponent<CharMovement>()) movement->SetEnabled(false);
    // Its driver dresses it in the roster's skin and the level's boss elements as the level
    // starts, before the first frame is drawn.

    GameObject& cameraPlace = Child(root, "FightCameraPlacer");
    auto& cameraPlacer = cameraPlace.AddComponent<PathObjectPlacer>();
    cameraPlacer.distance = level.finish.camera.at.distance;
    cameraPlacer.offset = level.finish.camera.at.offset;
    cameraPlacer.height = level.finish.camera.at.height;
    cameraPlacer.Place();
    // Pitch and yaw go on a child, so they come on top of the placer's own turn and do not replace
    // it.
    GameObject& cameraPoint = Child(cameraPlace.transform(), "FightCamera");
    cameraPoint.transform().SetLocalRotation(
        engine::Rotation::Euler(level.finish.camera.pitch, level.finish.camera.yaw, 0.f));

    // The controller was created near the top but has not woken, since the build scope is still
    // open, so it finds these references in place when it does. Keep these lines inside the scope.
    finish.finishPlacer.Reset(line.GetComponent<PathObjectPlacer>());
    for (engine::ParticleSystem* confetti : line.GetComponentsInChildren<engine::ParticleSystem>(true))
        finish.finishParticles.emplace_back(confetti);
    finish.cameraTarget.Reset(&cameraPoint.transform());
    finish.enemyPlacer.Reset(&bossPlacer);
    finish.enemy.Reset(boss.GetComponent<Character>());
    finish.enemyOffset = level.finish.enemyOffset;
}
