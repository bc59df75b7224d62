#include "scenes/PersistentScene.h"

#include "hud/LoadingPanel.h"
#include "hud/SaveNotice.h"
#include "persistence/PlayerData.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEventSystem.h"
#include "scenes/ItemsFactory.h"
#include "scenes/SdkOverlay.h"
#include "scenes/UiBuilder.h"
#include "sequence/SceneController.h"

using engine::GameObject;
using engine::RectTransform;

namespace {

// Above every canvas a level builds; the loading panel above the fader, which is black under it
// during the first load.
constexpr int kFaderSortingOrder = 1000;
constexpr int kLoadingSortingOrder = 1001;

constexpr glm::vec4 kBlack{0.f, 0.f, 0.f, 1.f};

GameObject& ScreenCanvas(const char* name, int sortingOrder) {
    GameObject& go = GameObject::Create(name);
    go.AddComponent<RectTransform>();
    go.AddComponent<engine::CanvasScaler>();
    go.AddComponent<engine::Canvas>().SetSortingOrder(sortingOrder);
    return go;
}

RectTransform& Element(const char* name, engine::Transform& parent, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetParent(&parent, false);
    auto& rect = go.AddComponent<RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

engine::CanvasGroup& BuildFader() {
    GameObject& canvas = ScreenCanvas("Fader", kFaderSortingOrder);
    GameObject& cover = GameObject::Create("FaderImage");
    cover.transform().SetParent(&canvas.transform(), false);
    UiBuilder::AddStretched(cover);
    cover.AddComponent<engine::Image>().SetColor(kBlack);
    auto& group = canvas.AddComponent<engine::CanvasGroup>();
    // Black until the first level is there to be faded in.
    group.SetAlpha(1.f);
    return group;
}

GameObject& BuildTransitionCamera() {
    GameObject& go = GameObject::Create("TransitionCamera");
    auto& camera = go.AddComponent<engine::Camera>();
    camera.backgroundColor = kBlack;
    // Only the interface is drawn over it: there is no world to see.
    camera.cullingMask = 0;
    return go;
}

LoadingPanel& BuildLoadingPanel() {
    GameObject& canvas = ScreenCanvas("LoadingPanel", kLoadingSortingOrder);
    engine::Transform& root = canvas.transform();
    GameObject& back = GameObject::Create("Background");
    back.transform().SetParent(&root, false);
    UiBuilder::AddStretched(back);
    back.AddComponent<engine::Image>().SetColor({0.07f, 0.09f, 0.18f, 1.f});

    RectTransform& title = Element("Title", root, {0.5f, 0.5f}, {0.f, 180.f}, {900.f, 160.f});
    auto& text = title.gameObject().AddComponent<engine::Text>();
    text.SetText("STORMSTRIDE");
    text.SetFontSize(120);
    text.SetAlignment(engine::TextAnchor::MiddleCenter);
    text.SetColor({1.f, 0.82f, 0.2f, 1.f});
    text.raycastTarget = false;

    RectTransform& barBack = Element("BarBack", root, {0.5f, 0.5f}, {0.f, -160.f}, {760.f, 56.f});
    barBack.gameObject().AddComponent<engine::Image>().SetColor({0.f, 0.f, 0.f, 0.6f});
    RectTransform& barFill = Element("BarFill", barBack.transform(), {0.5f, 0.5f}, {0.f, 0.f}, {740.f, 36.f});
    auto& fill = barFill.gameObject().AddComponent<engine::Image>();
    fill.SetColor({1.f, 0.82f, 0.2f, 1.f});
    fill.SetType(engine::ImageType::Filled);
    fill.SetFillMethod(engine::FillMethod::Horizontal);
    fill.SetFillAmount(0.f);

    auto& panel = canvas.AddComponent<LoadingPanel>();
    panel.fillImage.Reset(&fill);
    return panel;
}

}  // namespace

const std::string& PersistentSceneName() {
    static const std::string name = "Persistent";
    return name;
}

void RegisterPersistentScene(std::shared_ptr<LevelSequenceSetup> levelSequence) {
    engine::SceneManager::Register(PersistentSceneName(), 0, [levelSequence](engine::Scene) {
        // The store is created while this scene is active, so it lives as long as the application.
        PlayerData::Instance().BankUnbankedLevelMoney();
        ItemsFactory::PlaceManagers(engine::Application::contentPath());
        // Here, not in a level, so that a dismissed notice stays dismissed across restarts.
        SaveNotice::Create();
        // Buttons answer the finger in every run, a bot's headless one included.
        if (!engine::UIEventSystem::current())
            GameObject::Create("EventSystem").AddComponent<engine::UIEventSystem>();
        // Ads are drawn only where someone can see and close them; a run without a window keeps
        // to the ad policy it was started with.
        if (!engine::Application::isHeadless) {
            std::string error;
            if (!SdkOverlay::Create(engine::Application::contentPath(), error))
                engine::Log::Error("ads will not show on screen: " + error);
        }
        if (!levelSequence) return;
        auto& controller = GameObject::Create("SceneController").AddComponent<SceneController>();
        controller.levelSequence = levelSequence;
        controller.faderCanvasGroup.Reset(&BuildFader());
        controller.camera.Reset(&BuildTransitionCamera());
        controller.loadingPanel.Reset(&BuildLoadingPanel());
    });
}
