/*
 * Checks how canvas group alphas combine through parents and how SetAlpha limits them. The first
 * test uses a tree of three objects whose middle one has no group, so a lookup there has to use
 * the groups above it.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "support/World.h"

using namespace engine;

namespace {

TEST(CanvasGroup, AlphaMultipliesDownTheTreeAndSkipsDisabledGroups) {
    test::World world;
    GameObject& root = GameObject::Create("root");
    GameObject& mid = GameObject::Create("mid");
    GameObject& leaf = GameObject::Create("leaf");
    mid.transform().SetParent(&root.transform());
    leaf.transform().SetParent(&mid.transform());
    auto& outer = root.AddComponent<CanvasGroup>();
    auto& inner = leaf.AddComponent<CanvasGroup>();
    outer.SetAlpha(0.5f);
    inner.SetAlpha(0.4f);

    // 0.5 from the root times 0.4 from the leaf gives 0.2.
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(outer.EffectiveAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(mid), 0.5f);  // no group of its own

    // A disabled group counts as a factor of 1: the leaf is left with its own 0.4, and the middle
    // object, with no other group above it, gets 1.
    outer.SetEnabled(false);
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(mid), 1.f);
}

TEST(CanvasGroup, AlphaStaysWithinZeroToOne) {
    test::World world;
    auto& g = GameObject::Create("g").AddComponent<CanvasGroup>();
    g.SetAlpha(1.7f);
    // Exact comparison is right here, because clamping gives the limit itself.
    EXPECT_EQ(g.alpha(), 1.f);
    g.SetAlpha(-0.3f);
    EXPECT_EQ(g.alpha(), 0.f);
}

}  // namespace
