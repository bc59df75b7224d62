/*
 * Writes the stored level plus an offset into a text label, adding in long long so the sum cannot
 * overflow int.
 */
#include "panels/LevelCounter.h"

#include <string>

#include "persistence/PlayerData.h"
#include "platform/ui/Text.h"

void LevelCounter::Start() { SetLevelText(PlayerData::Instance().level.Value()); }

void LevelCounter::SetLevelText(int levelNumber) {
    if (engine::Text* text = levelText.get())
        text->SetText("等级 " + std::to_string(static_cast<long long>(levelNumber) + Offset));
}
