/*
 * Declares the set that sequences and filters work on: a list of source references plus the level
 * and fade state kept beside it. Copies of the references do not own the sources, so any of them
 * can become empty during the set's life.
 */
#pragma once
// A group of engine sources that start, stop and change level together.

#include <memory>
#include <string>
#include <vector>

#include "audio/AbstractRestorableScriptableObject.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioSource;
}

namespace Zorvik::ZorvikAudioTools {

enum class FadeState { None = 0, In = 1, Out = 2 };

class AudioSet : public AbstractRestorableScriptableObject {
public:
    explicit AudioSet(std::string name = "AudioSet") : AbstractRestorableScriptableObject(std::move(name)) {}
    static std::shared_ptr<AudioSet> Create(std::vector<Engine::Ref<Engine::AudioSource>> sources,
                                            std::string name = "AudioSet");

    FadeState fadeState = FadeState::None;
    std::vector<Engine::Ref<Engine::AudioSource>> AudioSources;
    float initialStoredVolume = 0;
    float unscaledVolume = 0;
    // False until the level has been read or set once; it tells a real level of 0 from one not yet
    // known.
    bool unscaledVolumeInitialised = false;

    // Only a stored mark: Stop() neither reads nor clears it.
    bool ShouldStop() const { return _shouldStop; }
    void SetShouldStop(bool v) { _shouldStop = v; }

    // The set's own level; the sources get it times the AR multiplier.
    float volume();
    void SetVolume(float v);
    float time() const;
    void SetTime(float seconds);
    float clipLength() const;
    void Play();
    void Stop();
    bool isPlaying() const;
    bool loop() const;
    bool mute() const;
    void SetMute(bool m);
    float pitch() const;
    void SetPitch(float p);
    bool HasSource(const Engine::AudioSource* source) const;
    bool HasNulls() const;
    bool Equals(const AudioSet& other) const;

private:
    // Null for an empty list or when the front reference is empty; later sources are not tried.
    Engine::AudioSource* First() const;
    bool _shouldStop = false;
};

}  // namespace Zorvik::ZorvikAudioTools
