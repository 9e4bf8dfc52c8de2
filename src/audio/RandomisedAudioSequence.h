#pragma once
// Plays its sets in random order, never one twice in a row.

#include "audio/AbstractAudioSequence.h"

namespace Zorvik::ZorvikAudioTools {

class RandomisedAudioSequence : public AbstractAudioSequence {
public:
    SequenceOrderType GetSequencerOrder() const override { return SequenceOrderType::Random; }
    bool CanPlay() override { return true; }
    void OnAudioSetChanged(const std::shared_ptr<AudioSet>&) override {}
};

}  // namespace Zorvik::ZorvikAudioTools
