/*
 * Registers the singleton with its clip as the one listed field; both callbacks only empty the
 * text.
 */
#include "devtools/showValues.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::showValues, "Zorvik.showValues",
                          Engine::Field("debugAudioClip", &Zorvik::showValues::debugAudioClip));

namespace Zorvik {

void showValues::Start() { cecil.clear(); }
void showValues::FixedUpdate() { cecil.clear(); }

}  // namespace Zorvik
