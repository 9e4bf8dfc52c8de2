/*
 * Each time it is enabled, it looks for the holding-pattern audio up the hierarchy and finishes it
 * with claps; if none is found, nothing happens.
 */
#include "experiences/scene/FadeOutHoldingAudioTrigger.h"

#include "experiences/scene/CESHoldingPatternAudio.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FadeOutHoldingAudioTrigger, "Zorvik.FadeOutHoldingAudioTrigger");

namespace Zorvik {

void FadeOutHoldingAudioTrigger::OnEnable() {
    if (auto* holding = gameObject()->GetComponentInParent<CESHoldingPatternAudio>()) holding->FinishHoldingPattern(true);
}

}  // namespace Zorvik
