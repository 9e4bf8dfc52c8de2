#pragma once
// A modulator that also works over a set's play time, as one task on the
// owning sequence at a time.

#include "audio/AbstractModulator.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik::ZorvikAudioTools {

class AbstractLiveModulator : public AbstractModulator, public ILiveModulator {
public:
    AbstractAudioSequence* ModulationContext = nullptr;
    bool Stopping = false;
    Engine::CoroutineHandle ModulationRoutine;

    void ModulateOvertime(AbstractAudioSequence* context, std::shared_ptr<AudioSet> source, float time) override;
    void Stop() override;
    virtual Engine::Coroutine DoModulationOverTime(std::shared_ptr<AudioSet> source, float time) = 0;
};

}  // namespace Zorvik::ZorvikAudioTools
