#pragma once
// Enabled by the show's timeline: ends the holding pattern in its parents
// with applause.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class FadeOutHoldingAudioTrigger : public BaseComponent {
public:
    void OnEnable() override;
};

}  // namespace Zorvik
