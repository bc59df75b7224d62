#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

// Publishes the main canvas's layer containers for code that builds interface at run time (the
// virtual stick goes into UiHelpersLayer). The last manager created wins.
class CanvasManager : public engine::Component {
public:
    engine::Ref<engine::RectTransform> baseLayer;
    engine::Ref<engine::RectTransform> uiHelpersLayer;
    engine::Ref<engine::RectTransform> uiLayer;
    engine::Ref<engine::RectTransform> uiLobbyButtons;

    static engine::Canvas* mainCanvas();
    static engine::RectTransform* BaseLayer();
    static engine::RectTransform* UiHelpersLayer();
    static engine::RectTransform* UiLayer();
    static engine::RectTransform* LobbyButtons();

    void Awake() override;

private:
    struct Published {
        engine::Ref<engine::Canvas> canvas;
        engine::Ref<engine::RectTransform> base, helpers, ui, lobby;
    };
    static Published& Slots();
};
