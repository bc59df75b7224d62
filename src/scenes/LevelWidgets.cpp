/*
 * Loads the running level's top bar from its layout file, finds the three nodes it needs by name
 * and attaches the game components that drive them. The nodes are checked before any component is
 * added, so a layout that lacks one is destroyed whole and the caller gets null with an error.
 */
#include "scenes/LevelWidgets.h"

#include "panels/LevelCounter.h"
#include "panels/LevelCurrency.h"
#include "panels/LevelRestartButton.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "scenes/UiBuilder.h"

engine::UILayout* LevelWidgets::Build(const std::filesystem::path& contentDir, engine::Transform& parent,
                                      std::string& error) {
    engine::UILayout* layout = UiBuilder::Load(contentDir, kLayout, parent, error);
    if (!layout) return nullptr;
    engine::Text* level = layout->Get<engine::Text>("levelText");
    engine::Text* earned = layout->Get<engine::Text>("earnedText");
    engine::Button* restart = layout->Get<engine::Button>("restartButton");
    // The checks stop at the first gap: with both texts absent, the error names levelText alone.
    const char* missing = !level     ? "'levelText' with a text"
                          : !earned  ? "'earnedText' with a text"
                          : !restart ? "'restartButton' with a button"
                                     : nullptr;
    if (missing) {
        error = "ui/" + std::string(kLayout) + ".json: the level widgets need a node " + missing;
        // The layout already exists at this point, so returning without destroying it would leave
        // an unbound bar on the screen.
        engine::DestroyImmediate(layout->gameObject());
        return nullptr;
    }
    // Fields first: the widgets read them as they are enabled.
    engine::BuildScope scope;
    level->gameObject().AddComponent<LevelCounter>().levelText.Reset(level);
    auto& earnedMoney = earned->gameObject().AddComponent<LevelCurrency>();
    earnedMoney.currencyAmount.Reset(earned);
    earnedMoney.isShowAddSymbol = true;
    auto& button = restart->gameObject().AddComponent<LevelRestartButton>();
    restart->onClick.Add(&button, &LevelRestartButton::Restart);
    return layout;
}
