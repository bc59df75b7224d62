#pragma once
#include "platform/core/AsyncOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"

// The start-up screen: its bar fills on a timer while the SDK starts, up to `maxLoading`, then
// follows the load of the first level and hides when that level is there.
class LoadingPanel : public engine::Component {
public:
    engine::Ref<engine::Image> fillImage;  // filled by a fraction 0..1
    float loadingSpeed = 0.15f;            // fill per second while waiting for the load
    float maxLoading = 0.7f;               // where the wait stops and the load's own progress begins

    // Follows `asyncOperation` from now on: the bar jumps to at least maxLoading and reaches 1
    // when the load is done, in the frame the panel hides.
    void StarSecondLoading(engine::AsyncOperation asyncOperation);
    void UpdateProgress();
    void HidePanel();
    float CurrentFill() const { return _currentFill; }

    void Start() override;

private:
    engine::Routine FirstLoading();
    engine::Routine SecondLoading(engine::AsyncOperation asyncOperation);

    float _currentFill = 0.f;
    bool _isSecondPhase = false;
};
