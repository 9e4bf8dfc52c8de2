#include "audio/AbstractAudioSequence.h"

namespace Zorvik {

// A sequence without sources of its own has nothing to fade.
void AbstractAudioSequence::FadeOutAndStop(float, bool) {}

}  // namespace Zorvik
