#pragma once
// The sets in array order, wrapping to the first after the last.

#include "audio/AbstractOrderProvider.h"

namespace Zorvik::ZorvikAudioTools {

class LinearOrderProvider : public AbstractOrderProvider {
public:
    explicit LinearOrderProvider(AudioSetList sets) : AbstractOrderProvider(std::move(sets)) {}
    std::shared_ptr<AudioSet> GetNextAudioSet() override;

    int currentIndex = 0;
};

}  // namespace Zorvik::ZorvikAudioTools
