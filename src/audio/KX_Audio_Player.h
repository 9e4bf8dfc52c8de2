#pragma once
// One player of a scene sound container: drives its object's engine source,
// shapes each play with sine fades and a fade-in after it starts, and follows
// a scene object. Works in the engine's fixed steps.

#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace Engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace Engine

namespace Zorvik {

class KX_Audio_Player : public BaseComponent {
public:
    bool keepAlive = false;
    Engine::Ref<Engine::GameObject> attachSoundToThis;
    std::string attachSoundToObjectName;
    float FindSubSceneObjectTime = 10;
    float FindSubSceneObjectStep = 10;
    Engine::Vector3 OffsetRangeMin;
    Engine::Vector3 OffsetRangeMax;
    Engine::Vector3 Offset;
    float sceneFadeInTime = 3;
    float volume = 0;
    float pitch = 0;
    float fadeInTime = 0;
    float fadeOutTime = 0;
    float time = 0;      // length of the current play, play seconds
    float playTime = 0;  // position in the current play
    Engine::Ref<KX_Audio_Player> crossfade;
    bool isPlaying = false;
    bool hasOffsetStartTime = false;
    float offsetStartTime = 0;
    bool holdOff = false;
    bool doGraph = false;
    bool doClear = true;
    bool haveWarned = false;

    void Start() override;
    void FixedUpdate() override;

    void PlayOneShot(const std::shared_ptr<Engine::AudioClip>& clip);
    void SetOffsetStartTIme(float seconds);

    Engine::AudioSource* audioSource() const { return m_source.get(); }
    // The envelope of the last step (before the scene fade).
    float envelope() const { return m_envelope; }

private:
    void Plot(float e, int colour);

    Engine::Ref<Engine::AudioSource> m_source;
    float m_sceneFadeToGo = 0;
    float m_fadeLevel = 1;
    float m_envelope = 0;
    float m_followTime = 0;
    int m_plotColumn = 0;
};

}  // namespace Zorvik
