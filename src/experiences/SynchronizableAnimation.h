#pragma once
// The elements of a session-synchronised animation (AnimationSync): one
// element is a delay, then a clip for its play time, with sounds timed in
// the delay and in the element, particle bursts and audio fades. Times are
// seconds from the start of the delay or of the element.
//
// Scene data, per element:
//   {"delay": 5, "animationName": "Approach", "time": 10,
//    "delaySFX": [{"audioObjName": "Whine", "time": 1}],
//    "SFX": [{"audioObjName": "Rotor", "time": 0}],
//    "Particle_VFX": [{"Particles": {"ref": "/Pad/Dust"}, "Position": null, "time": 2,
//                      "audioObjectName": "Thud"}],
//    "Snapshot": [{"Snapshot": {"mixer": "Mixers/X", "snapshot": "Quiet"}, "transitionTime": 1,
//                  "time": 4, "fadeIn": false, "fadeOut": true, "audioObjName": "Rotor"}]}
// Sound references are resolved by object name at run time.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Engine {
class AudioMixerSnapshot;
}

namespace Zorvik {

class ZorvikAudioClip;
class ZorvikAudioSequenceContainer;
namespace ZorvikAudioTools {
class AbstractSeekableSequence;
}

// The sound of an entry: at most one of the three is used, in this order.
struct SyncSoundRefs {
    Engine::Ref<::Zorvik::ZorvikAudioTools::AbstractSeekableSequence> AbsSeekSequence;
    Engine::Ref<::Zorvik::ZorvikAudioSequenceContainer> ZorvikSequenceContainer;
    Engine::Ref<::Zorvik::ZorvikAudioClip> ZorvikAudioClip;

    bool HasSound() const;
    // Takes the three from the scene object of that name; nothing for an
    // empty name. Logs when there is no such object or it carries no sound.
    void Resolve(const std::string& objectName);
    // Takes the three from an object (none found: all cleared).
    void TakeFrom(Engine::GameObject* object);
    // Plays from the start: the sequence (not on awake), else the
    // container, else the clip.
    void Play();
    // Plays from that many seconds in.
    void Seek(float seconds);
};

struct SynchronizableAnimationSFX : SyncSoundRefs {
    std::string audioObjName;
    float time = 0;
};

struct SynchronizableAnimationVFX : SyncSoundRefs {
    Engine::Ref<Engine::GameObject> Particles;
    Engine::Ref<Engine::Transform> Position;
    float time = 0;
    std::string audioObjectName;
    std::string VFX;  // a label, not read
};

struct SynchronizableAnimationSnapshot : SyncSoundRefs {
    std::shared_ptr<Engine::AudioMixerSnapshot> Snapshot;
    float transitionTime = 0;
    float time = 0;
    bool fadeIn = false;
    bool fadeOut = false;
    std::string audioObjName;
};

struct SynchronizableAnimation {
    float delay = 0;
    std::vector<SynchronizableAnimationSFX> delaySFX;
    std::string animationName;
    float animationLength = 0;
    float time = 0;
    std::vector<SynchronizableAnimationVFX> Particle_VFX;
    std::vector<SynchronizableAnimationSFX> SFX;
    std::vector<SynchronizableAnimationSnapshot> Snapshot;
};

namespace detail {
// Reads a member in place, so that the references it queues point into the record.
template <class T, class M>
void SyncReadMember(const nlohmann::json& j, const char* key, T& value, M T::*member, Engine::FieldReadContext& ctx) {
    if (const auto it = j.find(key); it != j.end()) Engine::FieldCodec<M>::Read(*it, value.*member, ctx);
}
template <class T, class M>
void SyncWriteMember(nlohmann::json& j, const char* key, const T& value, M T::*member, Engine::FieldWriteContext& ctx) {
    j[key] = Engine::FieldCodec<M>::Write(value.*member, ctx);
}
}  // namespace detail

}  // namespace Zorvik

#define ZORVIK_SYNC_RECORD_CODEC(Type, MEMBERS)                                                          \
    template <>                                                                                          \
    struct FieldCodec<Type> {                                                                            \
        static void Read(const nlohmann::json& j, Type& value, FieldReadContext& ctx) {                  \
            if (!j.is_object()) throw FieldFormatError("expected an object");                            \
            MEMBERS(ZORVIK_SYNC_READ)                                                                    \
        }                                                                                                \
        static nlohmann::json Write(const Type& value, FieldWriteContext& ctx) {                         \
            nlohmann::json j = nlohmann::json::object();                                                 \
            MEMBERS(ZORVIK_SYNC_WRITE)                                                                   \
            return j;                                                                                    \
        }                                                                                                \
    };
#define ZORVIK_SYNC_READ(T, m) ::Zorvik::detail::SyncReadMember<T>(j, #m, value, &T::m, ctx);
#define ZORVIK_SYNC_WRITE(T, m) ::Zorvik::detail::SyncWriteMember<T>(j, #m, value, &T::m, ctx);

#define ZORVIK_SYNC_SFX(X) X(Zorvik::SynchronizableAnimationSFX, audioObjName) X(Zorvik::SynchronizableAnimationSFX, time)
#define ZORVIK_SYNC_VFX(X)                                  \
    X(Zorvik::SynchronizableAnimationVFX, Particles)        \
    X(Zorvik::SynchronizableAnimationVFX, Position)         \
    X(Zorvik::SynchronizableAnimationVFX, time)             \
    X(Zorvik::SynchronizableAnimationVFX, audioObjectName)  \
    X(Zorvik::SynchronizableAnimationVFX, VFX)
#define ZORVIK_SYNC_SNAPSHOT(X)                                   \
    X(Zorvik::SynchronizableAnimationSnapshot, Snapshot)          \
    X(Zorvik::SynchronizableAnimationSnapshot, transitionTime)    \
    X(Zorvik::SynchronizableAnimationSnapshot, time)              \
    X(Zorvik::SynchronizableAnimationSnapshot, fadeIn)            \
    X(Zorvik::SynchronizableAnimationSnapshot, fadeOut)           \
    X(Zorvik::SynchronizableAnimationSnapshot, audioObjName)
#define ZORVIK_SYNC_ELEMENT(X)                              \
    X(Zorvik::SynchronizableAnimation, delay)               \
    X(Zorvik::SynchronizableAnimation, delaySFX)            \
    X(Zorvik::SynchronizableAnimation, animationName)       \
    X(Zorvik::SynchronizableAnimation, animationLength)     \
    X(Zorvik::SynchronizableAnimation, time)                \
    X(Zorvik::SynchronizableAnimation, Particle_VFX)        \
    X(Zorvik::SynchronizableAnimation, SFX)                 \
    X(Zorvik::SynchronizableAnimation, Snapshot)

#include "platform/audio/AudioMixer.h"

namespace Engine {
ZORVIK_SYNC_RECORD_CODEC(Zorvik::SynchronizableAnimationSFX, ZORVIK_SYNC_SFX)
ZORVIK_SYNC_RECORD_CODEC(Zorvik::SynchronizableAnimationVFX, ZORVIK_SYNC_VFX)
ZORVIK_SYNC_RECORD_CODEC(Zorvik::SynchronizableAnimationSnapshot, ZORVIK_SYNC_SNAPSHOT)
ZORVIK_SYNC_RECORD_CODEC(Zorvik::SynchronizableAnimation, ZORVIK_SYNC_ELEMENT)
}  // namespace Engine
