/*
 * Holds a sequence's sets and hands them out one at a time, in an order each derived kind decides.
 */
#pragma once
// Picks the next set of a sequence.

#include <memory>
#include <vector>

#include "audio/AudioSet.h"

namespace Zorvik::ZorvikAudioTools {

enum class SequenceOrderType { Linear = 0, Random = 1 };

using AudioSetList = std::vector<std::shared_ptr<AudioSet>>;

class AbstractOrderProvider {
public:
    virtual ~AbstractOrderProvider() = default;
    virtual std::shared_ptr<AudioSet> GetNextAudioSet() = 0;
    // By default this stays true while the list has entries, so the order never runs out.
    virtual bool HasNext() const { return !AudioSets.empty(); }

    AudioSetList AudioSets;

protected:
    explicit AbstractOrderProvider(AudioSetList sets) : AudioSets(std::move(sets)) {}
};

}  // namespace Zorvik::ZorvikAudioTools
