#pragma once
// Plays its sets in array order, wrapping round.

#include "audio/AbstractAudioSequence.h"

namespace Zorvik::ZorvikAudioTools {

class LinearAudioSequence : public AbstractAudioSequence {
public:
    SequenceOrderType GetSequencerOrder() const override { return SequenceOrderType::Linear; }
    bool CanPlay() override { return true; }
    void OnAudioSetChanged(const std::shared_ptr<AudioSet>&) override {}
};

}  // namespace Zorvik::ZorvikAudioTools
