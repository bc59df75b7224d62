#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {

// The root of an interface built from a layout file: it knows each node it was built with by the
// node's name, so code binds its own components to the nodes ("closeButton", "countdown") instead of
// walking the hierarchy, and a designer may move a node anywhere in the tree without breaking it.
class UILayout final : public Component {
public:
    // The layout file's name, for messages ("rewarded").
    std::string layoutName;

    // Null when no node has that name, or the node has been destroyed since.
    GameObject* Find(std::string_view name) const {
        for (const auto& [key, node] : _nodes)
            if (key == name) return node.get();
        return nullptr;
    }
    // The node's component of type T, or null.
    template <class T>
    T* Get(std::string_view name) const {
        GameObject* node = Find(name);
        return node ? node->GetComponent<T>() : nullptr;
    }
    // Which names it knows, in the order the file gives them.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : _nodes) names.push_back(entry.first);
        return names;
    }

    // For the builder: the first node given a name keeps it.
    void Add(std::string name, GameObject& node) {
        if (Find(name)) return;
        _nodes.emplace_back(std::move(name), Ref<GameObject>(node));
    }

private:
    std::vector<std::pair<std::string, Ref<GameObject>>> _nodes;
};

}  // namespace engine
