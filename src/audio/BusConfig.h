#pragma once
// A bus's shared level, mute and solo state: the ceiling of every level its
// sequence, transitions and jitter write.

#include <memory>
#include <string>
#include <vector>

#include "audio/AbstractRestorableScriptableObject.h"
#include "audio/AudioFilterType.h"

namespace Zorvik::ZorvikAudioTools {

class BusConfig : public AbstractRestorableScriptableObject {
public:
    explicit BusConfig(std::string name = "BusConfig") : AbstractRestorableScriptableObject(std::move(name)) {}
    static std::shared_ptr<BusConfig> Create(std::string name = "BusConfig") {
        return std::make_shared<BusConfig>(std::move(name));
    }

    std::string BusName;
    float BusVolume = 1;
    float initialBusVolume = 0;
    bool Muted = false;
    bool SoftMuted = false;
    bool Solo = false;
    std::vector<AudioFilterType> FilterTypes;

    // A soft mute (another bus's solo) still reads as muted.
    bool BusMuted() const { return Muted || SoftMuted; }
    void SetBusMuted(bool value) { Muted = value; }
};

}  // namespace Zorvik::ZorvikAudioTools
