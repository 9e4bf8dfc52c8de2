#pragma once
// The cave's sound hook; PlaySFX makes no sound.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class TriggerCaveSFX : public BaseComponent {
public:
    void PlaySFX(int sound) { (void)sound; }
};

}  // namespace Zorvik
