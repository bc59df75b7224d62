#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/World.h"

using namespace engine;

namespace {

// A root with a parent of four children "a b c d", under which each test moves siblings.
struct Family {
    Family() {
        parent.transform().SetParent(&root.transform());
        for (GameObject* child : {&a, &b, &c, &d}) child->transform().SetParent(&parent.transform());
    }
    std::string Order() const {
        std::string names;
        for (const Transform* t : parent.transform().children()) names += t->gameObject().name();
        return names;
    }
    test::World world;
    GameObject& root = GameObject::Create("root");
    GameObject& parent = GameObject::Create("parent");
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    GameObject& c = GameObject::Create("c");
    GameObject& d = GameObject::Create("d");
};

}  // namespace

// Moving a sibling shifts the ones between it and its new place, keeping theirs; out-of-range
// indices go to the ends. Only a move that changes the order counts as a change, for the moved one
// and for everything above it, so that what draws in tree order knows to draw again.
TEST(Transform, SiblingMovesKeepTheOthersInOrderAndCountWhenTheOrderChanges) {
    struct Case {
        const char* what;
        std::function<void(Family&)> move;
        const char* order;
        bool changed;
    };
    const Case cases[] = {
        {"b to index 2", [](Family& f) { f.b.transform().SetSiblingIndex(2); }, "acbd", true},
        {"d to index 1", [](Family& f) { f.d.transform().SetSiblingIndex(1); }, "adbc", true},
        {"c to the front", [](Family& f) { f.c.transform().SetAsFirstSibling(); }, "cabd", true},
        {"a to the back", [](Family& f) { f.a.transform().SetAsLastSibling(); }, "bcda", true},
        {"b past the end", [](Family& f) { f.b.transform().SetSiblingIndex(99); }, "acdb", true},
        {"c before the start", [](Family& f) { f.c.transform().SetSiblingIndex(-3); }, "cabd", true},
        {"b to where it is", [](Family& f) { f.b.transform().SetSiblingIndex(1); }, "abcd", false},
        {"a to the front it holds", [](Family& f) { f.a.transform().SetAsFirstSibling(); }, "abcd", false},
        {"d to the back it holds", [](Family& f) { f.d.transform().SetAsLastSibling(); }, "abcd", false},
    };
    for (const Case& c : cases) {
        Family f;
        ASSERT_EQ(f.Order(), "abcd");
        const std::uint32_t root = f.root.transform().hierarchyVersion();
        const std::uint32_t parent = f.parent.transform().hierarchyVersion();
        c.move(f);
        EXPECT_EQ(f.Order(), c.order) << c.what;
        EXPECT_EQ(f.root.transform().hierarchyVersion() != root, c.changed) << c.what;
        EXPECT_EQ(f.parent.transform().hierarchyVersion() != parent, c.changed) << c.what;
    }
}

// Re-parenting changes the order under the old parent and the new one, and everything above both;
// a tree beside them is left as it was.
TEST(Transform, ReparentingCountsAsAChangeOnBothSides) {
    Family f;
    GameObject& other = GameObject::Create("other");
    GameObject& beside = GameObject::Create("beside");
    other.transform().SetParent(&f.root.transform());
    const std::uint32_t parent = f.parent.transform().hierarchyVersion();
    const std::uint32_t newParent = other.transform().hierarchyVersion();
    const std::uint32_t root = f.root.transform().hierarchyVersion();
    const std::uint32_t untouched = beside.transform().hierarchyVersion();

    f.c.transform().SetParent(&other.transform());
    EXPECT_EQ(f.Order(), "abd");
    EXPECT_NE(f.parent.transform().hierarchyVersion(), parent);
    EXPECT_NE(other.transform().hierarchyVersion(), newParent);
    EXPECT_NE(f.root.transform().hierarchyVersion(), root);
    EXPECT_EQ(beside.transform().hierarchyVersion(), untouched);

    // Asking for the parent it already has changes nothing.
    const std::uint32_t settled = other.transform().hierarchyVersion();
    f.c.transform().SetParent(&other.transform());
    EXPECT_EQ(other.transform().hierarchyVersion(), settled);
}

// A watcher of many poses learns from one count that none of them changed: the count grows when a
// watched pose changes, its own doing or its parent's, and not for poses nobody watches.
TEST(Transform, WatchedPoseChangesCountMovesOfWatchedTransformsAndOfWhatCarriesThem) {
    struct Case {
        const char* what;
        std::function<void(Family&)> move;
        bool counted;
    };
    const Case cases[] = {
        {"the watched one moves",
         [](Family& f) {
             f.b.transform().SetLocalPosition({1, 0, 0});
         },
         true},
        {"the watched one turns", [](Family& f) { f.b.transform().SetRotation(glm::quat(0, 0, 1, 0)); },
         true},
        {"the watched one grows",
         [](Family& f) {
             f.b.transform().SetLocalScale({2, 2, 2});
         },
         true},
        {"its parent moves",
         [](Family& f) {
             f.parent.transform().SetPosition({0, 3, 0});
         },
         true},
        {"the root above moves",
         [](Family& f) {
             f.root.transform().SetPosition({0, 0, 5});
         },
         true},
        {"a sibling moves",
         [](Family& f) {
             f.a.transform().SetLocalPosition({1, 0, 0});
         },
         false},
        {"a tree beside moves",
         [](Family& f) {
             GameObject::Create("beside").transform().SetPosition({4, 0, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        Family f;
        f.b.transform().Watch();
        // Read, as a watcher reads what it copies: a pose changes from one that was seen.
        f.b.transform().position();
        const std::uint64_t before = Engine::Current().watchedPoseChanges();
        c.move(f);
        EXPECT_EQ(Engine::Current().watchedPoseChanges() != before, c.counted) << c.what;
    }
}

// The world matrix is built straight from the local pose; it must be exactly the product of the
// parent's matrix with translation, rotation and scale, for turned, unevenly scaled and mirrored
// parts two levels deep, and a parent's move must still reach its child.
TEST(Transform, WorldMatrixIsTheProductOfTranslationRotationAndScale) {
    struct Case {
        glm::vec3 position;
        glm::vec3 eulerDegrees;
        glm::vec3 scale;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{1.5f, -2, 3.25f}, {30, 45, 60}, {1, 1, 1}},
        {{-4, 0.5f, 7}, {-80, 170, 5}, {2, 0.5f, 3}},
        {{0.1f, 0.2f, -0.3f}, {90, 0, -90}, {-1, 1, 0.25f}},
    };
    test::World world;
    GameObject& top = GameObject::Create("top");
    GameObject& mid = GameObject::Create("mid");
    GameObject& leaf = GameObject::Create("leaf");
    mid.transform().SetParent(&top.transform(), false);
    leaf.transform().SetParent(&mid.transform(), false);
    const auto local = [](const Transform& t) {
        return glm::translate(glm::mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
               glm::scale(glm::mat4(1.f), t.localScale());
    };
    for (const Case& c : cases)
        for (GameObject* moved : {&top, &mid, &leaf}) {
            moved->transform().SetLocalPosition(c.position);
            moved->transform().SetLocalEulerAngles(c.eulerDegrees);
            moved->transform().SetLocalScale(c.scale);
            const glm::mat4 expected =
                local(top.transform()) * local(mid.transform()) * local(leaf.transform());
            const glm::mat4& actual = leaf.transform().localToWorldMatrix();
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                    EXPECT_EQ(actual[col][row], expected[col][row])
                        << moved->name() << " moved, column " << col << " row " << row;
            EXPECT_EQ(leaf.transform().position(), glm::vec3(expected[3]));
        }
}
