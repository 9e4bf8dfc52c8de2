#pragma once
// Base component of the sound toolkit's scene components.

#include "foundation/BaseComponent.h"

namespace Zorvik::ZorvikAudioTools {

class AbstractRestorableBehaviour : public BaseComponent {
protected:
    AbstractRestorableBehaviour() = default;
};

}  // namespace Zorvik::ZorvikAudioTools
