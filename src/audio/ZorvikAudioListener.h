#pragma once
// The app's audio listener on a camera set-up. Enabling or disabling it does
// nothing of its own; the camera rig keeps one live.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class ZorvikAudioListener : public BaseComponent {};

}  // namespace Zorvik
