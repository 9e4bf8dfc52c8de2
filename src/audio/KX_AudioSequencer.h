#pragma once
// Builds music from one-bar slices of clips, chosen bar by bar from step
// lists with a chance per step, and streams them into a two-bar ring clip
// that its own source loops: each bar is written while the other plays.

#include <memory>
#include <vector>

#include "audio/AudioSequencerSequence.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
}  // namespace Engine

namespace Zorvik {

class KX_AudioSequencer : public BaseComponent {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int numChannels = 2;
    static constexpr float barTime = 1.2f;
    static constexpr int samplesPerBeat = 57600;  // sample frames per bar

    std::shared_ptr<Engine::AudioMixerGroup> mixer;
    std::vector<std::shared_ptr<Engine::AudioClip>> clips;  // 0 stands for silence
    std::vector<AudioSequencerSequence> sequences;
    std::vector<int> tracks;

    int beat = 0;          // bars already played of the running clip
    int clipNum = 0;       // running clip (0: silence)
    int currentBeat = 0;   // next step of the current sequence
    int currentTrack = 0;  // current sequence
    int trackBeat = 0;     // position in tracks
    Engine::Ref<Engine::AudioSource> source;
    std::shared_ptr<Engine::AudioClip> clip;
    int clipLength = 115200;
    int dataOffset = 57600;
    int clipOffset = 0;
    std::vector<float> sampleBuffer;
    bool clipWillLoop = false;
    bool keepSettingData = false;

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    Engine::Coroutine MonitorClip();
    // Fills the next bar of the ring.
    void getnext();
    // One bar of the running clip, or silence.
    const std::vector<float>& GetDataForBeat();
};

}  // namespace Zorvik
