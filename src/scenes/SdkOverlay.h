#pragma once
#include <filesystem>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class UILayout;
}  // namespace engine

// What the advertising service puts on the screen, drawn over everything in the window: the
// rewarded video with its countdown and an early close (which forfeits the reward), the
// interstitial that may be skipped after a short count, the banner strip along the bottom, and the
// rate-app popup. It follows the service's own state each frame, so the service's timing still
// decides when an ad ends; a close button only ends it sooner. While a full-screen ad or the popup
// shows, the game under it sees no finger (the finger that closed it included, until it lifts).
// Lives in the persistent scene so that an ad survives a level switch.
class SdkOverlay : public engine::Component {
public:
    // Above the fader, the loading panel and every level canvas.
    static constexpr int kSortingOrder = 2000;
    // An interstitial offers its close once this share of its time has run.
    static constexpr float kInterstitialClosableAt = 0.5f;

    // Builds the canvas and the four layouts (ui/rewarded, ui/interstitial, ui/banner,
    // ui/rate_app); null with the file and field or the missing node named when one does not load.
    static SdkOverlay* Create(const std::filesystem::path& contentDir, std::string& error);

    engine::UILayout* rewarded() const { return _rewarded.get(); }
    engine::UILayout* interstitial() const { return _interstitial.get(); }
    engine::UILayout* banner() const { return _banner.get(); }
    engine::UILayout* rateApp() const { return _rateApp.get(); }
    bool IsRateAppShown() const;

    void Update() override;
    void OnDisable() override;

private:
    bool Bind(std::string& error);
    void CloseRewarded();
    void CloseInterstitial();
    void CloseRateApp();
    void Show(engine::UILayout* layout, bool shown);

    engine::Ref<engine::UILayout> _rewarded, _interstitial, _banner, _rateApp;
    engine::Ref<engine::Text> _rewardedCount, _interstitialCount;
    engine::Ref<engine::Image> _rewardedProgress;
    engine::Ref<engine::Button> _rewardedClose, _interstitialClose, _rateButton, _laterButton;
    int _rateAppSeen = 0;
    bool _rateAppShown = false;
    bool _covering = false;
};
