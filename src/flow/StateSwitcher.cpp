/*
 * Each switch walks the whole list, setting every object's visibility afresh.
 */
#include "flow/StateSwitcher.h"

bool StateSwitcher::SwitchState(int targetState, bool force) {
    if (targetState == _currentState && !force) return false;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const bool show = static_cast<int>(i) == targetState;
        for (const auto& go : objects[i].stateObjects)
            if (go) go->SetActive(show);  // a destroyed entry is simply gone
    }
    _currentState = targetState;
    return true;
}

void StateSwitcher::Start() {
    // Forced because _currentState already starts at 0: an initialState of 0 would otherwise be
    // refused.
    if (initiateOnStart) SwitchState(initialState, true);
}
