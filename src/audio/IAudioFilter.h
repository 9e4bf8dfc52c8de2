/*
 * Lets code attach, update and detach a filter on a shared audio set without knowing its concrete
 * class.
 */
#pragma once

#include <memory>

#include "audio/AudioFilterType.h"
#include "audio/AudioSet.h"

namespace Zorvik::ZorvikAudioTools {

class IAudioFilter {
public:
    virtual ~IAudioFilter() = default;
    virtual void Attach(const std::shared_ptr<AudioSet>& set) = 0;
    virtual void Detach() = 0;
    virtual void Update() = 0;
    virtual AudioFilterType FilterType() const = 0;
};

}  // namespace Zorvik::ZorvikAudioTools
