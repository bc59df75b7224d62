#pragma once
#include <filesystem>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "scenes/UiLayoutFile.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

class Currency;
class LevelCounter;
class LocationProgress;
class Pumping;
class StartElementsPanel;

// The screens around a run, each laid out by its own file under ui/ and bound to its nodes by
// name: the start screen (ui/start.json) with the upgrade panel inside it, whose buttons are made
// from ui/pumping_button.json; the money counter (ui/money.json), a screen of its own because it
// stays up over the start screen, the run and the results; and the panel after a fall
// (ui/lose.json). They are built hidden; the panel flow shows them.
struct StartPanels {
    static constexpr const char* kStartLayout = "start";
    static constexpr const char* kPumpingButtonLayout = "pumping_button";
    static constexpr const char* kMoneyLayout = "money";
    static constexpr const char* kLoseLayout = "lose";

    // The files, read and checked for every node the screens bind to.
    struct Files {
        UiLayoutFile start;
        UiLayoutFile pumpingButton;
        UiLayoutFile money;
        UiLayoutFile lose;
    };

    engine::Ref<engine::GameObject> mainMenuPanel;
    engine::Ref<engine::Button> startTapButton;  // the whole screen, behind everything on it
    engine::Ref<LevelCounter> levelCounter;
    engine::Ref<LocationProgress> locationProgress;
    engine::Ref<StartElementsPanel> startElements;
    engine::Ref<engine::GameObject> pumping;  // inside mainMenuPanel, so it hides with it
    engine::Ref<Pumping> pumpingPanel;

    engine::Ref<engine::GameObject> moneyPanel;
    engine::Ref<Currency> currency;

    engine::Ref<engine::GameObject> losePanel;
    engine::Ref<engine::Button> failButton;

    // Reads the palette and the four files and checks that each has the nodes the screens bind to
    // (the content check runs this without building anything). False with the file and the node
    // named in `error`.
    static bool Load(const std::filesystem::path& contentDir, Files& out, std::string& error);
    // Builds the three screens under `parent` (a canvas or a node of one). False, with nothing
    // built, when a file does not load or lacks a node; `error` names the file and the node.
    static bool Build(const std::filesystem::path& contentDir, engine::Transform& parent, StartPanels& out,
                      std::string& error);
};
