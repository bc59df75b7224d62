#pragma once
#include <filesystem>
#include <string>

namespace engine {
class Transform;
class UILayout;
}  // namespace engine

// The running level's top bar: the level label, the money earned in the level and the in-level
// restart button, laid out by ui/level_widgets.json and bound to their nodes by name: levelText
// (LevelCounter), earnedText (LevelCurrency, shown with a "+") and restartButton
// (LevelRestartButton). The money counter is a screen of its own (ui/money.json), kept up over
// the start screen, the run and the results alike.
class LevelWidgets {
public:
    static constexpr const char* kLayout = "level_widgets";

    // Builds them under `parent`; null with the file and the field or the missing node named.
    static engine::UILayout* Build(const std::filesystem::path& contentDir, engine::Transform& parent,
                                   std::string& error);
};
