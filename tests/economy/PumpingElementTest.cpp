/*
 * Drives the upgrade buttons as a player would: the controller announces upgrades on the hub, the
 * panel builds a button for each from its template, and clicks lead back to a purchase or an
 * advert. The first test calls Setup on a lone button to check its look; the others go through the
 * panel. The panel has to exist before Show, or it misses the announcement. Time passes only
 * through world.Step, at 60 steps to the second.
 */
#include <gtest/gtest.h>

#include "economy/EconomyFixture.h"
#include "economy/Pumping.h"
#include "economy/PumpingActivator.h"
#include "economy/PumpingElement.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RectTransform.h"

using economytest::EconomyTest;
using economytest::Upgrades;

namespace {

using engine::GameObject;

// A sprite with a name and nothing to draw is enough to tell which one a button chose.
std::shared_ptr<engine::Sprite> Named(const char* name) {
    return std::make_shared<engine::Sprite>(nullptr, name);
}

// Makes a named child with a single component of the requested type and returns a reference to
// that component, ready for a field of PumpingElement.
template <class T>
engine::Ref<T> Part(GameObject& parent, const char* name) {
    GameObject& go = GameObject::Create(name);
    go.AddComponent<engine::RectTransform>();
    go.transform().SetParent(&parent.transform(), false);
    return engine::Ref<T>(&go.AddComponent<T>());
}

// An upgrade button as the start screen's template builds it.
GameObject& BuildButton() {
    GameObject& root = GameObject::Create("PumpingElement");
    root.AddComponent<engine::RectTransform>();
    auto& e = root.AddComponent<PumpingElement>();
    e.moneyButton = Part<engine::Button>(root, "Money");
    e.advertisingButton = Part<engine::Button>(root, "Advert");
    e.priceTMP = Part<engine::Text>(root, "Price");
    e.level = Part<engine::Text>(root, "Level");
    e.moneyImage = Part<engine::Image>(root, "MoneyImage");
    e.icon = Part<engine::Image>(root, "Icon");
    e.background = Part<engine::Image>(root, "Background");
    e.constantAnimation = Part<UiAnimation>(root, "Attention");
    // Endless, so it plays until the button stops it. The click animation is left finite and ends
    // by itself.
    e.constantAnimation->startAnimatingIsEndless = true;
    e.animation = Part<UiAnimation>(root, "Click");
    // Each sprite has its own name, so a mix-up between on, off and advert looks shows in the
    // comparison.
    e.backgroundAdvertisingSprite = Named("bgAd");
    e.backgroundOnSprite = Named("bgOn");
    e.backgroundOffSprite = Named("bgOff");
    e.healthSprite = Named("health");
    e.damageSprite = Named("damage");
    e.healthOffSprite = Named("healthOff");
    e.damageOffSprite = Named("damageOff");
    e.moneyOnSprite = Named("moneyOn");
    e.moneyOffSprite = Named("moneyOff");
    return root;
}

// A missing image and an image without a sprite both read as "-", so the expectations can state
// "no sprite" as text.
std::string SpriteName(const engine::Ref<engine::Image>& image) {
    return image && image->sprite() ? image->sprite()->name : std::string("-");
}

class PumpingElementTest : public EconomyTest {
protected:
    PumpingElementTest() : controller(PlaceUpgrades({Upgrades(), Upgrades()})) {
        SetLevel(3);
        SetUpgradeLevels(3, 1);  // damage 200, health 50
    }

    // The start screen's panel with its button template.
    Pumping& Panel() {
        GameObject& go = GameObject::Create("Pumping");
        go.AddComponent<engine::RectTransform>();
        auto& panel = go.AddComponent<Pumping>();
        // The template is a function, so each button the panel asks for is a newly built object.
        panel.pumpingElementTemplate = {"PumpingElement", []() -> GameObject& { return BuildButton(); }};
        return panel;
    }
    // The list follows the order of announcement, damage then health, and the tests index it on
    // that basis.
    static std::vector<PumpingElement*> Buttons(Pumping& panel) {
        std::vector<PumpingElement*> out;
        for (auto* e : panel.gameObject().GetComponentsInChildren<PumpingElement>(true)) out.push_back(e);
        return out;
    }

    PumpingController& controller;
};

TEST_F(PumpingElementTest, TheButtonShowsWhetherTheUpgradeIsAffordableOrOnOffer) {
    struct Case {
        PumpingType type;
        int money, price;
        bool isAdvert;
        bool moneyShown, moneyClickable, advertShown, animating;
        const char *background, *moneyImage, *icon, *level;
    };
    // In the second row the advert flag is set but 300 covers 200, so the button stays a money
    // button: being able to pay wins over the offer. In the fourth row neither way is open, so the
    // price stays visible but cannot be clicked. SPEED has no icon and no level text.
    const Case cases[] = {
        {PumpingType::DAMAGE, 300, 200, false, true, true, false, true, "bgOn", "moneyOn", "damage", "LVL 3"},
        {PumpingType::DAMAGE, 300, 200, true, true, true, false, true, "bgOn", "moneyOn", "damage", "LVL 3"},
        {PumpingType::HEALTH, 10, 50, true, false, false, true, true, "bgAd", "-", "health", "LVL 1"},
        {PumpingType::HEALTH, 10, 50, false, true, false, false, false, "bgOff", "moneyOff", "healthOff",
         "LVL 1"},
        {PumpingType::SPEED, 10, 0, false, true, true, false, true, "bgOn", "moneyOn", "-", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.type) << " money " << c.money << " ad " << c.isAdvert);
        // Set before Setup, which compares the price with the balance at that moment.
        SetMoney(c.money);
        // A new button for each row, so no sprite or animation is left over from the row before.
        auto& e = *BuildButton().GetComponent<PumpingElement>();
        e.Setup(c.type, c.price, c.isAdvert);
        EXPECT_EQ(e.pumpingType, c.type);
        EXPECT_EQ(e.priceTMP->text(), std::to_string(c.price));
        EXPECT_EQ(e.level->text(), c.level);
        EXPECT_EQ(e.moneyButton->gameObject().activeSelf(), c.moneyShown);
        // A hidden money button must not be clickable either, hence both conditions.
        EXPECT_EQ(e.moneyButton->IsInteractable(), c.moneyShown && c.moneyClickable);
        EXPECT_EQ(e.advertisingButton->gameObject().activeSelf(), c.advertShown);
        EXPECT_EQ(e.IsAnimate(), c.animating);
        EXPECT_EQ(e.constantAnimation->isAnimating(), c.animating);
        EXPECT_EQ(SpriteName(e.background), c.background);
        EXPECT_EQ(SpriteName(e.moneyImage), c.moneyImage);
        EXPECT_EQ(SpriteName(e.icon), c.icon);
    }
}

TEST_F(PumpingElementTest, ThePanelMakesOneButtonPerUpgradeAndAPurchaseRefreshesThemAll) {
    // Enough for damage at 200, with 60 left over: still more than health at 50, but less than the
    // next damage price of 275.
    SetMoney(260);
    Pumping& panel = Panel();
    controller.Show();
    const auto buttons = Buttons(panel);
    ASSERT_EQ(buttons.size(), 2u);
    PumpingElement& damage = *buttons[0];
    PumpingElement& health = *buttons[1];
    EXPECT_EQ(damage.pumpingType, PumpingType::DAMAGE);
    EXPECT_EQ(health.pumpingType, PumpingType::HEALTH);
    EXPECT_EQ(damage.transform().localScale(), glm::vec3(1.f));

    // The purchase runs within the click, so money, level and texts can be checked without a step.
    ASSERT_TRUE(damage.moneyButton->Click());
    EXPECT_EQ(Data().GetMoney(), 60);
    EXPECT_EQ(Data().charInfo.Value().levelDamage, 4);
    EXPECT_EQ(damage.level->text(), "LVL 4");
    EXPECT_EQ(damage.priceTMP->text(), "275");
    EXPECT_TRUE(damage.animation->isAnimating());
    // The other button heard of the purchase: health (50) is still affordable, damage is not any more,
    // and the dearer one (275) offers the advert.
    EXPECT_TRUE(health.moneyButton->IsInteractable());
    EXPECT_FALSE(damage.moneyButton->gameObject().activeSelf());
    EXPECT_TRUE(damage.advertisingButton->gameObject().activeSelf());
    EXPECT_FALSE(health.advertisingButton->gameObject().activeSelf());
    // The click animation ends by itself.
    world.Step(60);
    EXPECT_FALSE(damage.animation->isAnimating());
}

TEST_F(PumpingElementTest, AnAdvertGrantsTheLevelAndHoldsBackEveryAdvertForTheCoolDown) {
    // Too little for either upgrade, so the dearer one, damage, gets the advert.
    SetMoney(10);
    Pumping& panel = Panel();
    controller.Show();
    const auto buttons = Buttons(panel);
    ASSERT_EQ(buttons.size(), 2u);
    PumpingElement& damage = *buttons[0];
    ASSERT_TRUE(damage.advertisingButton->gameObject().activeSelf());
    ASSERT_TRUE(damage.advertisingButton->Click());
    // The reward arrives only when the video is over, so up to 600 steps, ten seconds, are allowed
    // for it.
    ASSERT_TRUE(world.StepUntil([] { return OstrelWrapper::rewardedWatching().empty(); }, 600));
    EXPECT_EQ(Data().charInfo.Value().levelDamage, 4);
    EXPECT_EQ(Data().GetMoney(), 10);
    EXPECT_TRUE(Data().pumpingEnabled);
    for (PumpingElement* e : buttons) EXPECT_FALSE(e->advertisingButton->gameObject().activeSelf());

    // The buttons' timer ends the cool-down 60 seconds after the advert, and the advert comes back.
    world.Step(50 * 60);
    EXPECT_TRUE(Data().pumpingEnabled);
    EXPECT_FALSE(damage.advertisingButton->gameObject().activeSelf());
    world.Step(11 * 60);
    EXPECT_FALSE(Data().pumpingEnabled);
    EXPECT_TRUE(damage.advertisingButton->gameObject().activeSelf());
    EXPECT_EQ(damage.priceTMP->text(), "275");
}

TEST_F(PumpingElementTest, ADeclinedAdvertChangesNothing) {
    engine::SdkOptions options = adstest::Options(engine::AdPolicy::Cancel);
    // Restarted before the panel and its buttons exist, so the advert they ask for is a cancelled
    // one.
    adstest::StartSdk(options);
    SetMoney(10);
    Pumping& panel = Panel();
    controller.Show();
    PumpingElement& damage = *Buttons(panel)[0];
    ASSERT_TRUE(damage.advertisingButton->Click());
    // Two seconds for the cancelled advert to report back; checking straight after the click would
    // prove nothing.
    world.Step(120);
    EXPECT_EQ(Data().charInfo.Value().levelDamage, 3);
    // Show ended the cool-down that a launch starts in, and a cancelled advert must not begin a
    // new one, so the offer stays.
    EXPECT_FALSE(Data().pumpingEnabled);
    EXPECT_TRUE(damage.advertisingButton->gameObject().activeSelf());
}

TEST_F(PumpingElementTest, TheActivatorBringsOutTheHiddenPanelWhenUpgradesAreOffered) {
    Pumping& panel = Panel();
    panel.gameObject().SetActive(false);
    auto& activator = GameObject::Create("Activator").AddComponent<PumpingActivator>();
    // The activator holds the panel directly, because a hidden panel cannot be relied on to hear
    // the hub itself.
    activator.pumping.Reset(&panel);
    SetLevel(0);  // below both start levels
    controller.Show();
    EXPECT_FALSE(panel.gameObject().activeSelf());
    SetLevel(3);
    SetMoney(1000);
    controller.Show();
    EXPECT_TRUE(panel.gameObject().activeSelf());
    // A purchase says "off" on the hub; the panel stays for the next one.
    // Out in time to hear the buttons announced.
    EXPECT_EQ(Buttons(panel).size(), 2u);
    controller.SetDemage(true);
    EXPECT_TRUE(panel.gameObject().activeSelf());
}

}  // namespace
