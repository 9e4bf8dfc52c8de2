#pragma once
// The adapter's light estimate: a copy of the estimator's value each frame
// (1 until it first runs), which the adapter serves as the platform's
// estimate. Adds an estimator to its own object when none is configured.

#include "ar/GoogleARAmbientEstimate.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class GoogleARAmbient : public BaseComponent {
public:
    // Scene data (or added when it wakes).
    Engine::Ref<GoogleARAmbientEstimate> m_light_estimator;

    float AmbientEstimate() const { return _m_last_frame_estimate; }

    void Awake() override;
    void Update() override;

private:
    float _m_last_frame_estimate = 1;
};

}  // namespace Zorvik
