#pragma once
// A sequence in its chosen order; with triggerOnly each trigger plays one set.

#include "audio/AbstractAudioSequence.h"

namespace Zorvik::ZorvikAudioTools {

class StandardAudioSequencer : public AbstractAudioSequence {
public:
    bool triggerOnly = false;
    bool CanPlay() override { return true; }
    void OnAudioSetChanged(const std::shared_ptr<AudioSet>&) override {}
    bool isOneShot() const override { return triggerOnly; }
};

}  // namespace Zorvik::ZorvikAudioTools
