#pragma once
// An animation-event hook that plays nothing: Play logs that it was called.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class TriggerAudio : public BaseComponent {
public:
    void Play();
};

}  // namespace Zorvik
