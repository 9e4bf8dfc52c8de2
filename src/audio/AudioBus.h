#pragma once
// Gives one sequence a shared level, mute and solo state and a chain of
// filters on its sets; starts it once the scene's audio is ready when it
// plays on awake. Solo is edge-triggered: applied once when it turns on
// (soft-muting every other bus) and once when it turns off.

#include <memory>
#include <vector>

#include "audio/AbstractBussable.h"
#include "audio/AbstractRestorableBehaviour.h"
#include "audio/AudioFilter.h"
#include "audio/BusConfig.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {
class MultiSceneLite;
}

namespace Zorvik::ZorvikAudioTools {

class AudioBus : public AbstractRestorableBehaviour {
public:
    std::shared_ptr<BusConfig> BusConfiguration;
    std::vector<AudioFilterType> FilterTypes;
    std::vector<std::shared_ptr<AudioFilter>> AudioFilters;
    Engine::Ref<AbstractBussable> BussedSequence;
    Engine::Ref<MultiSceneLite> multiSceneLite;
    bool muteChanged = false;

    void CopyFiltersToBusConfig();
    void ApplySoloState();
    Engine::Coroutine WaitForSpatializer();

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace Zorvik::ZorvikAudioTools
