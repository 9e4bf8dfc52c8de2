/*
 * Ties the audio types into the engine's registries. One list macro names the component types and
 * is expanded twice: at global scope to declare them, and inside RegisterAudioComponents to call
 * their registration. The same function adds two resource kinds, which match a file by its
 * extension and turn its contents into an AudioClip or an AudioMixer.
 */
#include "platform/audio/AudioComponents.h"

#include <span>

#include "platform/audio/AudioChorusFilter.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDistortionFilter.h"
#include "platform/audio/AudioEchoFilter.h"
#include "platform/audio/AudioHighPassFilter.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioReverbFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SpatialAudioListener.h"
#include "platform/audio/SpatialAudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_AUDIO_COMPONENTS(X)    \
    X(Engine::AudioListener)          \
    X(Engine::AudioReverbFilter)      \
    X(Engine::AudioSource)            \
    X(Engine::AudioLowPassFilter)     \
    X(Engine::AudioHighPassFilter)    \
    X(Engine::AudioEchoFilter)        \
    X(Engine::AudioDistortionFilter)  \
    X(Engine::AudioChorusFilter)      \
    X(Engine::SpatialAudioListener)   \
    X(Engine::SpatialAudioSource)

ZORVIK_AUDIO_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Engine {

namespace {
// Matches two exact spellings, so ".Wav" is not taken.
bool IsWav(std::string_view ext) { return ext == ".wav" || ext == ".WAV"; }
bool IsMixer(std::string_view ext) { return ext == ".mixer"; }

// The span only views the bytes held by `file`, with no copy made here; bytes that FromWav refuses
// come back as null.
std::shared_ptr<Asset> LoadWav(const ResourceFile& file) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(file.contents.data());
    return AudioClip::FromWav(file.name, std::span<const std::uint8_t>(p, file.contents.size()));
}
std::shared_ptr<Asset> LoadMixer(const ResourceFile& file) { return AudioMixer::FromJson(file.name, file.contents); }
}  // namespace

// The work sits in the initializer of a function-local static, which the language runs once even
// if several threads make the first call together.
void RegisterAudioComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        ZORVIK_AUDIO_COMPONENTS(ZORVIK_CALL_COMPONENT)
        Resources::RegisterKind(ResourceKind{"AudioClip", -10, &IsWav, &LoadWav});
        Resources::RegisterKind(ResourceKind{"AudioMixer", -10, &IsMixer, &LoadMixer});
        return true;
    }();
    (void)registered;
}

}  // namespace Engine
