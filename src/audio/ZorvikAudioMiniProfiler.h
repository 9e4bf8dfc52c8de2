#pragma once
// An authoring aid: lists the scene's sounds under this object when it
// starts (engine sources for toolkit-made scenes, clip components otherwise),
// for inspection while tuning. Nothing reads the lists.

#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioSource;
}

namespace Zorvik {

class ZorvikAudioClip;

class ZorvikAudioMiniProfiler : public BaseComponent {
public:
    std::vector<Engine::Ref<ZorvikAudioClip>> m_listOfZorvikAudioClips;
    std::vector<Engine::Ref<Engine::AudioSource>> m_listOfAudioSources;
    bool m_isToolkitSystem = false;

    void GetZorvikAudioClipsRefsInScene();
    void GetAudioSourceRefsInScene();

    void Start() override;
};

}  // namespace Zorvik
