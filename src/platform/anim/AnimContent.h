#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Rig.h"

namespace engine {

// The animation content of the game, read from one folder:
//   rig.json                 the humanoid rig (bones, parents, bind pose)
//   clips/<Name>.json        one clip each, named after its file
//   controllers/<Name>.json  one controller each, naming its clips
// Loaders never throw: a bad file gives false and a message that names the file and the field.
class AnimContent {
public:
    using ClipMap = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;
    using ControllerMap = std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>;

    // Loads everything it can and lists every failure; true when there was none.
    bool Load(const std::filesystem::path& dir, std::vector<std::string>& errors);
    // What --validate-content runs for the animation folder.
    static bool Validate(const std::filesystem::path& dir, std::vector<std::string>& errors);

    const Rig& rig() const { return _rig; }
    std::shared_ptr<const AnimationClip> clip(std::string_view name) const;  // null when absent
    std::shared_ptr<const AnimatorController> controller(std::string_view name) const;
    const ClipMap& clips() const { return _clips; }
    const ControllerMap& controllers() const { return _controllers; }

    static bool LoadRig(const std::filesystem::path& file, Rig& rig, std::string& error);
    // With a rig, every keyed bone must be one of its bones.
    static bool LoadClip(const std::filesystem::path& file, const Rig* rig,
                         std::shared_ptr<AnimationClip>& clip, std::string& error);
    // States name clips of `clips`; with a rig, masks name its bones.
    static bool LoadController(const std::filesystem::path& file, const ClipMap& clips, const Rig* rig,
                               std::shared_ptr<AnimatorController>& controller, std::string& error);

private:
    Rig _rig;
    ClipMap _clips;
    ControllerMap _controllers;
};

}  // namespace engine
