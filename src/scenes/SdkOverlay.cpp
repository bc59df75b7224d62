/*
 * Shows the local SDK's ads and rate-app popup over the game. Create loads four layouts, builds
 * them on a canvas of their own and binds their buttons. From then on Update reads the SDK's
 * state, refreshes countdowns, switches the layouts on or off and tells Input whether the game is
 * covered. The close handlers change the SDK's or the popup's state and then call Update, so the
 * screen follows at once. Only the rate-app popup's visibility is kept here; the ads' state stays
 * with the SDK.
 */
#include "scenes/SdkOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEventSystem.h"
#include "platform/ui/UILayout.h"
#include "scenes/UiBuilder.h"

using engine::GameObject;
using engine::UILayout;

namespace {

// Does nothing once an error is set, so a run of calls reports the first missing node only. The
// caller must test the error before using the results.
template <class T>
T* NeedNode(UILayout& layout, const char* node, const char* what, std::string& error) {
    if (!error.empty()) return nullptr;
    T* found = layout.Get<T>(node);
    if (!found)
        error = "ui/" + layout.layoutName + ".json: the ad overlay needs a node '" + node + "' with " + what;
    return found;
}

// The seconds left, shown whole and rounded up, so the count reaches 0 only as the ad ends.
int SecondsLeft(double length, double elapsed) {
    // The small subtraction absorbs rounding noise: 4.0000001 seconds left shows 4, not 5, while
    // 4.2 still shows 5. Time past the end is held at 0.
    return std::max(0, static_cast<int>(std::ceil(length - elapsed - 1e-6)));
}

}  // namespace

// Returns null with `error` set if a file fails to load or a node is missing. All files are loaded
// before the canvas is made, so a load failure leaves nothing to remove.
SdkOverlay* SdkOverlay::Create(const std::filesystem::path& contentDir, std::string& error) {
    UiPalette palette;
    if (!UiPalette::Load(contentDir, palette, error)) return nullptr;
    UiLayoutFile files[4];
    // The order matters only through the indices used below: files[0] is the rewarded ad, files[2]
    // the banner.
    const char* names[4] = {"rewarded", "interstitial", "banner", "rate_app"};
    for (int i = 0; i < 4; ++i)
        if (!UiLayoutFile::Load(contentDir, names[i], palette, files[i], error)) return nullptr;
    GameObject& canvas = UiBuilder::ScreenCanvas("SdkOverlay", kSortingOrder);
    auto& overlay = canvas.AddComponent<SdkOverlay>();
    // The banner first: a full-screen ad covers it.
    overlay._banner.Reset(&UiBuilder::Build(files[2], canvas.transform()));
    overlay._rateApp.Reset(&UiBuilder::Build(files[3], canvas.transform()));
    overlay._interstitial.Reset(&UiBuilder::Build(files[1], canvas.transform()));
    overlay._rewarded.Reset(&UiBuilder::Build(files[0], canvas.transform()));
    if (!overlay.Bind(error)) {
        engine::DestroyImmediate(canvas);
        return nullptr;
    }
    // Its buttons are pressed through the interface's event system; one is enough for the game.
    if (!engine::UIEventSystem::current())
        GameObject::Create("EventSystem").AddComponent<engine::UIEventSystem>();
    // Run once right away so that the layouts match the SDK's state before Create returns.
    overlay.Update();
    return &overlay;
}

// Looks up every node before adding the first handler, so a failed bind leaves no button
// connected.
bool SdkOverlay::Bind(std::string& error) {
    error.clear();
    _rewardedCount.Reset(NeedNode<engine::Text>(*_rewarded, "countdown", "a text", error));
    _rewardedProgress.Reset(NeedNode<engine::Image>(*_rewarded, "progress", "an image", error));
    _rewardedClose.Reset(NeedNode<engine::Button>(*_rewarded, "closeButton", "a button", error));
    _interstitialCount.Reset(NeedNode<engine::Text>(*_interstitial, "countdown", "a text", error));
    _interstitialClose.Reset(NeedNode<engine::Button>(*_interstitial, "closeButton", "a button", error));
    _rateButton.Reset(NeedNode<engine::Button>(*_rateApp, "rateButton", "a button", error));
    _laterButton.Reset(NeedNode<engine::Button>(*_rateApp, "laterButton", "a button", error));
    if (!error.empty()) return false;
    _rewardedClose->onClick.Add(this, &SdkOverlay::CloseRewarded);
    _interstitialClose->onClick.Add(this, &SdkOverlay::CloseInterstitial);
    _rateButton->onClick.Add(this, &SdkOverlay::CloseRateApp);
    _laterButton->onClick.Add(this, &SdkOverlay::CloseRateApp);
    // Whatever was shown before the overlay existed is not shown again.
    _rateAppSeen = engine::LocalSdk::Current().RateAppPopupCount();
    return true;
}

// Tells whether the popup is still waiting for an answer; it stays true while an ad hides it.
bool SdkOverlay::IsRateAppShown() const { return _rateAppShown; }

// Switches only on a change, so Update can call it each time without activating an object again. A
// null layout is ignored.
void SdkOverlay::Show(UILayout* layout, bool shown) {
    if (layout && layout->gameObject().activeSelf() != shown) layout->gameObject().SetActive(shown);
}

void SdkOverlay::Update() {
    engine::LocalSdk& sdk = engine::LocalSdk::Current();
    const double elapsed = sdk.OnScreenSeconds();
    const bool rewarded = sdk.RewardedOnScreen().has_value();
    const bool interstitial = sdk.InterstitialOnScreen().has_value();
    // Popups are noticed by a change in the SDK's count. Several requests between two updates
    // therefore show one popup, which stays until one of its buttons is pressed.
    if (sdk.RateAppPopupCount() != _rateAppSeen) {
        _rateAppSeen = sdk.RateAppPopupCount();
        _rateAppShown = true;
    }
    if (rewarded) {
        const double length = sdk.Options().rewardedSeconds;
        if (engine::Text* count = _rewardedCount.get())
            count->SetText("Reward in " + std::to_string(SecondsLeft(length, elapsed)));
        // The bar fills with time: 3 of 10 seconds gives 0.3. A length of zero counts as full,
        // which avoids dividing by it.
        if (engine::Image* bar = _rewardedProgress.get())
            bar->SetFillAmount(length > 0 ? static_cast<float>(elapsed / length) : 1.f);
    }
    if (interstitial) {
        const double length = sdk.Options().interstitialSeconds;
        // The close button appears after a set share of the ad's length, not at its end. The tiny
        // addition keeps rounding from delaying it at the exact moment.
        const bool closable = elapsed + 1e-6 >= length * kInterstitialClosableAt;
        if (engine::Button* close = _interstitialClose.get()) {
            if (close->gameObject().activeSelf() != closable) close->gameObject().SetActive(closable);
        }
        if (engine::Text* count = _interstitialCount.get())
            count->SetText(closable ? "Tap × to go on"
                                    : "Ad · " + std::to_string(SecondsLeft(length, elapsed)));
    }
    // Texts and bars are set above, so a layout that appears now already holds current values. An
    // ad hides the popup and the banner without clearing _rateAppShown, so the popup returns after
    // the ad.
    Show(_rewarded.get(), rewarded);
    Show(_interstitial.get(), interstitial);
    Show(_rateApp.get(), _rateAppShown && !rewarded && !interstitial);
    Show(_banner.get(), sdk.IsBannerVisible() && !rewarded && !interstitial);
    const bool full = rewarded || interstitial || _rateAppShown;
    // The finger that closed it is still down: the game must not take its lift for a tap.
    _covering = full || (_covering && engine::Input::rawTouchCount() > 0);
    engine::Input::SetCovered(_covering);
}

void SdkOverlay::OnDisable() {
    // Lifts the cover, since no further Update would do so while the overlay is disabled. Input is
    // left alone when there is no current engine.
    if (_covering && engine::Engine::HasCurrent()) engine::Input::SetCovered(false);
    _covering = false;
}

void SdkOverlay::CloseRewarded() {
    // Only the service's own clock ends the video with its reward; a close is always early.
    engine::LocalSdk::Current().CloseRewarded(false);
    Update();
}

void SdkOverlay::CloseInterstitial() {
    engine::LocalSdk::Current().CloseInterstitial();
    Update();
}

void SdkOverlay::CloseRateApp() {
    // Cleared before Update, which would otherwise keep the popup shown. Both the rate and the
    // later button end here.
    _rateAppShown = false;
    Update();
}
