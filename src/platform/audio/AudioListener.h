#pragma once
// The ears: the first enabled listener on an active object (in the order the
// listeners woke) hears the mix; its transform gives the position and the
// right direction for panning. With no such listener the mix is silence
// (sources still advance). Scene data names it "Engine.AudioListener".
//
// volume and pause are the runtime's global listener settings: volume scales
// every source (but those with ignoreListenerVolume); pause holds every
// source's position and silences it (but those with ignoreListenerPause).

#include "platform/engine/Behaviour.h"

namespace Engine {

class AudioListener : public Behaviour {
public:
    AudioListener();
    ~AudioListener() override;

    static float volume();
    static void SetVolume(float value);  // clamped to 0..1
    static bool pause();
    static void SetPause(bool value);

    void Awake() override;
    void OnDestroy() override;

private:
    bool m_registered = false;
};

}  // namespace Engine
