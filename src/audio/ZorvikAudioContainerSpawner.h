#pragma once
// An authoring aid: builds clip and container objects from templates under
// the scene's mixer object, and plays all of them for a listen-through.
// Nothing in the app calls it; an editing tool does.

#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace Engine {
class Transform;
}

namespace Zorvik {

class ZorvikAudioActivationTrack;

class ZorvikAudioContainerSpawner : public BaseComponent {
public:
    Engine::Ref<Engine::Transform> m_sceneMixerRef;
    std::string m_templateParentName;
    std::shared_ptr<Engine::Template> p_singleshotContainer;
    std::shared_ptr<Engine::Template> p_sequenceContainerParent;
    int m_numberOfSequenceClipsToCreate = 0;
    bool m_shouldIncludeActivationTracks = false;
    std::shared_ptr<Engine::Template> p_activationTrackTemplate;
    std::vector<Engine::Ref<ZorvikAudioActivationTrack>> m_listActivationTracks;

    void DebugPlayAllSequenceContainers();
    void DebugPlayAllSingleShotContainers();
    void SpawnSingleShotContainer();
    void SpawnActivationTrack(Engine::Transform* parent);
    void SpawnSequenceContainer(int childCount);
};

}  // namespace Zorvik
