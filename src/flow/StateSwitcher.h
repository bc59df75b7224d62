#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

// The objects that make up one state of a StateSwitcher.
struct StateSwitcherData {
    std::vector<engine::Ref<engine::GameObject>> stateObjects;
};

// Shows the objects of one designer-made state and hides those of every other; the state number
// is the index in objects.
class StateSwitcher : public engine::Component {
public:
    std::vector<StateSwitcherData> objects;
    int initialState = 0;
    bool initiateOnStart = false;

    // Returns false, changing nothing, when targetState is already selected and force is not set.
    // A state outside the list hides every listed object. An object listed in several states ends
    // as the last of them says.
    bool SwitchState(int targetState, bool force);
    int currentState() const { return _currentState; }

    void Start() override;

private:
    int _currentState = 0;
};
