#pragma once
#include <filesystem>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

class NewElementPanel;
class NewSkinPanel;
class Result;
class RevivePanel;
class RewardButton;

// The screens that end a level, each laid out by its own file under ui/ and bound to its nodes by
// name: the result panel (ui/result.json), the revive offer (ui/revive.json) and the new-element
// and new-skin announcements (ui/new_element.json, ui/new_skin.json). They are built hidden; the
// panel flow shows them.
struct ResultPanels {
    static constexpr const char* kResultLayout = "result";
    static constexpr const char* kReviveLayout = "revive";
    static constexpr const char* kNewElementLayout = "new_element";
    static constexpr const char* kNewSkinLayout = "new_skin";

    engine::Ref<engine::GameObject> winPanel;
    engine::Ref<Result> winPanelResult;
    engine::Ref<engine::Button> completedButton;
    engine::Ref<RewardButton> multiplyCurrencyButton;
    engine::Ref<RewardButton> elementBoostButton;

    engine::Ref<RevivePanel> revivePanel;
    engine::Ref<RewardButton> reviveButton;

    engine::Ref<engine::GameObject> newElement;
    engine::Ref<NewElementPanel> newElementPanel;
    engine::Ref<engine::Button> newElementClaimButton;
    engine::Ref<RewardButton> newElementRewardButton;

    engine::Ref<engine::GameObject> newSkin;
    engine::Ref<NewSkinPanel> newSkinPanel;
    engine::Ref<engine::Button> newSkinClaimButton;
    engine::Ref<RewardButton> newSkinRewardButton;

    // Builds the four under `parent` (a canvas or a node of one). False, with nothing left built,
    // when a file does not load or lacks a node the panels bind to; `error` names the file and the
    // node.
    static bool Build(const std::filesystem::path& contentDir, engine::Transform& parent, ResultPanels& out,
                      std::string& error);
};
