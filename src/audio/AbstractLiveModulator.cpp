/*
 * Runs a modulator's timed work as a coroutine owned by the sequence that asked for it, and
 * remembers that sequence so Stop can end the coroutine there.
 */
#include "audio/AbstractLiveModulator.h"

#include "audio/AbstractAudioSequence.h"

namespace Zorvik::ZorvikAudioTools {

void AbstractLiveModulator::ModulateOvertime(AbstractAudioSequence* context, std::shared_ptr<AudioSet> source,
                                             float time) {
    Stopping = false;
    // While a routine handle is held, a second call keeps the first task and its context.
    if (ModulationRoutine || !context) return;
    ModulationContext = context;
    ModulationRoutine = context->StartCoroutine(DoModulationOverTime(std::move(source), time));
}

void AbstractLiveModulator::Stop() {
    Stopping = true;
    if (ModulationContext && ModulationRoutine) ModulationContext->StopCoroutine(ModulationRoutine);
    // The emptied handle lets the next ModulateOvertime start a task.
    ModulationRoutine = {};
}

}  // namespace Zorvik::ZorvikAudioTools
