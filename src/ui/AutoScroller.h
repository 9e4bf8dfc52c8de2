#pragma once
// Scrolls its rectangle vertically from startValue to endValue at
// ratePerSec, after an optional pause; with restart it starts over (pausing
// again), without it it stops at endValue.

#include "foundation/BaseComponent.h"
#include "platform/math/Vector2.h"

namespace Zorvik {

class AutoScroller : public BaseComponent {
public:
    float startValue = 0;
    float endValue = 0;
    float ratePerSec = 0;
    bool restart = false;
    float pause = 0;
    Engine::Vector2 position;
    bool paused = false;
    float remaining = 0;

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void Begin();
    void Apply();
};

}  // namespace Zorvik
