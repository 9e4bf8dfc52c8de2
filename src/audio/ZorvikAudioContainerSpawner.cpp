/*
 * Instantiates clip and container templates beneath m_sceneMixerRef and names the results from
 * m_templateParentName. A sequence container gets its clips as child objects, and their clip
 * components are entered in its m_audioClips, the list it plays from. Activation tracks, when
 * switched on, go under the clip object they belong to and are collected in
 * m_listActivationTracks. The two play-all methods look beneath this component's own object, not
 * beneath m_sceneMixerRef.
 */
#include "audio/ZorvikAudioContainerSpawner.h"

#include "audio/ZorvikAudioActivationTrack.h"
#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Transform.h"

using Zorvik::ZorvikAudioContainerSpawner;

ZORVIK_REGISTER_COMPONENT(
    Zorvik::ZorvikAudioContainerSpawner, "Zorvik.ZorvikAudioContainerSpawner",
    Engine::Field("m_sceneMixerRef", &ZorvikAudioContainerSpawner::m_sceneMixerRef),
    Engine::Field("m_templateParentName", &ZorvikAudioContainerSpawner::m_templateParentName),
    Engine::Field("p_singleshotContainer", &ZorvikAudioContainerSpawner::p_singleshotContainer),
    Engine::Field("p_sequenceContainerParent", &ZorvikAudioContainerSpawner::p_sequenceContainerParent),
    Engine::Field("m_numberOfSequenceClipsToCreate", &ZorvikAudioContainerSpawner::m_numberOfSequenceClipsToCreate),
    Engine::Field("m_shouldIncludeActivationTracks", &ZorvikAudioContainerSpawner::m_shouldIncludeActivationTracks),
    Engine::Field("p_activationTrackTemplate", &ZorvikAudioContainerSpawner::p_activationTrackTemplate));

namespace Zorvik {

void ZorvikAudioContainerSpawner::DebugPlayAllSequenceContainers() {
    for (ZorvikAudioSequenceContainer* c : gameObject()->GetComponentsInChildren<ZorvikAudioSequenceContainer>(false))
        c->TriggerSequence();
}

void ZorvikAudioContainerSpawner::DebugPlayAllSingleShotContainers() {
    for (ZorvikAudioClip* c : gameObject()->GetComponentsInChildren<ZorvikAudioClip>(false)) c->PlaySingleShotAudio();
}

void ZorvikAudioContainerSpawner::SpawnSingleShotContainer() {
    if (!p_singleshotContainer || !m_sceneMixerRef) return;
    Engine::GameObject* made = Engine::Instantiate(p_singleshotContainer, m_sceneMixerRef.get());
    if (!made) return;
    // The count is read after the instantiate, so it includes the new object: with three children
    // there before, the name "Birds" becomes "Birds 4".
    made->SetName(m_templateParentName + " " + std::to_string(m_sceneMixerRef->childCount()));
    if (m_shouldIncludeActivationTracks) SpawnActivationTrack(made->transform());
}

void ZorvikAudioContainerSpawner::SpawnActivationTrack(Engine::Transform* parent) {
    if (!p_activationTrackTemplate) return;
    Engine::GameObject* made = Engine::Instantiate(p_activationTrackTemplate, parent);
    if (!made) return;
    // An object without the track component stays in the scene; only its list entry is skipped.
    if (auto* track = made->GetComponent<ZorvikAudioActivationTrack>()) m_listActivationTracks.emplace_back(track);
}

void ZorvikAudioContainerSpawner::SpawnSequenceContainer(int childCount) {
    if (!p_sequenceContainerParent || !m_sceneMixerRef) return;
    Engine::GameObject* container = Engine::Instantiate(p_sequenceContainerParent, m_sceneMixerRef.get());
    if (!container) return;
    // A blank name is reported but does not stop the spawn; the members are then named just "0",
    // "1" and so on.
    if (m_templateParentName.empty()) Engine::Debug::LogError("Name is blank, you need to enter a name before spawning");
    container->SetName(m_templateParentName);
    auto* sequence = container->GetComponent<ZorvikAudioSequenceContainer>();
    // A count of zero or less, or no clip template, leaves the container without members. If the
    // container has no sequence component, the members are still made and marked but listed
    // nowhere.
    for (int i = 0; i < childCount && p_singleshotContainer; ++i) {
        Engine::GameObject* member = Engine::Instantiate(p_singleshotContainer, container->transform());
        if (!member) continue;
        member->SetName(m_templateParentName + std::to_string(i));
        if (m_shouldIncludeActivationTracks) SpawnActivationTrack(member->transform());
        if (auto* clip = member->GetComponent<ZorvikAudioClip>()) {
            clip->m_containerType = ZorvikAudioClip::ContainerType::Sequence;
            if (sequence) sequence->m_audioClips.emplace_back(clip);
        }
    }
}

}  // namespace Zorvik
