#pragma once
// A random order that never gives the same set twice in a row; over a
// single set it gives that set every time.

#include <vector>

#include "audio/AbstractOrderProvider.h"

namespace Zorvik::ZorvikAudioTools {

class RandomOrderProvider : public AbstractOrderProvider {
public:
    explicit RandomOrderProvider(AudioSetList sets) : AbstractOrderProvider(std::move(sets)) {}
    std::shared_ptr<AudioSet> GetNextAudioSet() override;

    int currentSourceIndex = -1;
    std::vector<int> AvailableIndices;
};

}  // namespace Zorvik::ZorvikAudioTools
