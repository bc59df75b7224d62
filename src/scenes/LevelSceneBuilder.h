#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AnimationSystem;
class Engine;
class Looks;
class PhysicsWorld;
}  // namespace engine
class CharacterFactory;
class LevelFile;
struct CombatHudFile;
struct EnemiesListFile;

// Turns level files into level scenes. One builder serves the whole run: it holds the content
// every level is built from (the fighters, the skins) and the physics world and animation system
// that level scenes need, registered with the engine for as long as the builder lives.
//
// A level scene holds the managers every level has (the hub, GameController, FinishController,
// PlayerSpawnController, PathManager with the level path, CharInput and the stick reader, the
// camera rig and its camera with the picture's grade (CameraPostProcess) and the level's
// Atmosphere, the canvas with its layers, the running HUD (LevelHud) and the hidden combat HUD,
// SkinsLibrary, VFXLayer, ElementGenerator and ElementsProcessor, the upgrades (PumpingController), the
// boss curves (PumpingEnemy), the element pieces (AddElementsManager), the boss roster
// (EnemiesListManager), a sun) and what the file places, made by the prefab factories of Prefabs.
class LevelSceneBuilder {
public:
    explicit LevelSceneBuilder(engine::Engine& engine);
    ~LevelSceneBuilder();
    LevelSceneBuilder(const LevelSceneBuilder&) = delete;
    LevelSceneBuilder& operator=(const LevelSceneBuilder&) = delete;

    // Reads the looks (for the engine: Looks::Current()), the fighters and the skins under
    // `contentDir`; each failure adds one line.
    bool LoadContent(const std::filesystem::path& contentDir, std::vector<std::string>& errors);
    // Every look, colour and preset a level is built with must be in `looks`; each one missing
    // adds one line naming its file under `contentDir`.
    static bool CheckLooks(const engine::Looks& looks, const std::filesystem::path& contentDir,
                           std::vector<std::string>& errors);
    // What --validate-content runs for the looks: the files load and give everything above, and the
    // running HUD's layout and setup load.
    static bool ValidateLooks(const std::filesystem::path& contentDir, std::vector<std::string>& errors);
    // What --validate-content runs for the fight: the boss roster and the combat HUD files load.
    static bool ValidateFight(const std::filesystem::path& contentDir, std::vector<std::string>& errors);
    // What --validate-content runs for the upgrades, the boss curves and the element pieces.
    static bool ValidateEconomy(const std::filesystem::path& contentDir, std::vector<std::string>& errors);
    bool HasContent() const;

    // What a loaded level must be before it can be built (its fighters among those that can be);
    // the game and content validation both ask it, so a level that validates also plays. The
    // error names the field; the caller puts the file or level before it.
    static bool CheckPlayable(const LevelFile& level, std::string& error);
    // Registers a scene named after the level that builds it. Without content loaded it refuses.
    bool Register(const LevelFile& level, int buildIndex, std::string& error);
    // Reads a level file and registers it: what --level-file does.
    bool RegisterFile(const std::filesystem::path& file, int buildIndex, std::string& sceneName,
                      std::string& error);
    // Builds the level into the scene being built, which must be the active one (tests).
    void Build(const LevelFile& level) const;

    const CharacterFactory& characters() const;
    engine::PhysicsWorld& physics() { return *_physics; }
    engine::AnimationSystem& animation() { return *_animation; }

    // Where the builder looks for content when it is not told.
    std::filesystem::path contentDir() const;

private:
    struct Content;
    static void BuildScene(const Content& content, const LevelFile& level);
    static bool LoadFight(const std::filesystem::path& contentDir, EnemiesListFile& roster,
                          CombatHudFile& hud, std::vector<std::string>& errors);
    // The running HUD's layout and the bar's setup.
    static bool LoadHud(const std::filesystem::path& contentDir, Content& content,
                        std::vector<std::string>& errors);
    static bool LoadEconomy(const std::filesystem::path& contentDir, Content& content,
                            std::vector<std::string>& errors);

    engine::Engine& _engine;
    std::shared_ptr<Content> _content;
    std::unique_ptr<engine::PhysicsWorld> _physics;
    std::unique_ptr<engine::AnimationSystem> _animation;
};
