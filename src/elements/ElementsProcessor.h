#pragma once
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

#include "common/SceneSingleton.h"
#include "platform/core/Ref.h"

class CharElements;
class Element;

// One registered pickup: where it stood when it registered, and whether it is still to be taken.
struct TElementProcessingData {
    glm::vec2 position{0.f};
    engine::Ref<Element> link;
    bool isActive = true;
};

// Checks every frame, while the hero runs, which pickups it has reached (on the ground plane, so
// a flying hero collects what it passes over) and applies them, each once.
class ElementsProcessor : public SceneSingleton<ElementsProcessor> {
public:
    void AddElement(Element& element);
    void StartProcessing();
    void StopProcessing();

    bool IsProcessing() const { return _isProcessing; }
    float Radius() const { return _radius; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float _radius = 0.f;
    std::optional<std::vector<TElementProcessingData>> _elements;
    // How many registrations there were when processing started: the frame's check walks only
    // those, so a pickup registered later waits for the next start, and a second start keeps what
    // was taken.
    std::size_t _elementsArrayCount = 0;
    bool _isProcessing = false;
    bool _subscribed = false;
    engine::Ref<CharElements> _charElement;
};
