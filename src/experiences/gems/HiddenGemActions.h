/*
 * Pairs plain action records with the JSON codecs that load and save them, plus the functions that
 * run them. A macro per record lists its members, and one codec macro expands that list twice, for
 * Read and for Write, so both directions cover the same members. The codec of an outer record
 * reads each nested record through that record's own codec. A member added to a record must also
 * be added to its list, or it is neither loaded nor saved.
 */
#pragma once
// What finding a hidden gem does: its reaction in the scene (internal
// actions: a sound, particles, an animation, an object swap, each followed
// by a wait) and outside it (external actions: a notification, then a
// wait). The records are scene data; the runners are tasks that a gem hands
// to a host that outlives it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

// Holds no state of its own: it groups the types and static functions, and the lists live in the
// gem.
struct HiddenGemActions {
    // Bits of InternalAction::action, so one record can combine them: 5 is PlaySound (1) plus
    // PlayAnimation (4), and Run tests each bit separately.
    enum InternalActions : std::int32_t { PlaySound = 1, PlayParticles = 2, PlayAnimation = 4, ObjectSwap = 8 };
    enum ExternalActions : std::int32_t {
        Notification = 1,
        UpdateProgress = 2,
        Unlocks = 4,
        Email = 8,
        AddAccountToList = 16
    };
    // A choice, not a bit mask: RunExternal compares it for equality, so an entry runs either
    // after an object's find or after the group is complete, not at both.
    enum class ExternalActionTriggered : std::int32_t { AfterObject = 0, AfterGroup = 1 };

    // Run puts audioClip on the source before playing, replacing the clip the source had.
    struct AudioAction {
        Engine::Ref<Engine::AudioSource> audio;
        std::shared_ptr<Engine::AudioClip> audioClip;
    };
    struct ParticleAction {
        Engine::Ref<Engine::ParticleSystem> particles;
    };
    struct AnimAction {
        Engine::Ref<Engine::Animator> animator;
        std::string animationLayer;
        std::string animationName;
        // Computed by Run from animationName before each play, so a loaded value does not decide
        // which animation plays.
        int animHash = 0;
    };
    // objectOne is the one shown and objectTwo the one hidden; with no objectOne the swap does
    // nothing, even if objectTwo is set.
    struct ObjectAction {
        Engine::Ref<Engine::GameObject> objectOne;
        Engine::Ref<Engine::GameObject> objectTwo;
    };
    struct InternalAction {
        std::int32_t action = 0;
        AudioAction audioAction;
        ParticleAction particleAction;
        AnimAction animAction;
        ObjectAction objectAction;
        // Seconds to wait after this entry before the next; zero or less means no wait.
        float postDelay = 0;
    };
    struct NotificationAction {
        std::string message;
    };
    struct ExternalAction {
        // A mask of ExternalActions; with 3 (Notification and UpdateProgress) only the
        // notification is shown.
        std::int32_t actions = 0;
        NotificationAction notificationAction;
        ExternalActionTriggered triggered = ExternalActionTriggered::AfterObject;
        float postDelay = 0;
    };

    // Performs one action's flags in the order sound, particles, animation, swap.
    static void Run(InternalAction& action);
    // Each action in order, then its postDelay.
    static Engine::Coroutine RunInternal(std::vector<InternalAction> actions);
    // The actions of that trigger in order: a notification when flagged,
    // then the postDelay. The other flags have no effect.
    static Engine::Coroutine RunExternal(std::vector<ExternalAction> actions, ExternalActionTriggered trigger);
};

}  // namespace Zorvik

namespace Engine {

namespace detail {
// Reads the listed members of a record object in place (the references they
// queue point into the record); absent keys keep their values.
template <class T, class M>
void ReadMember(const nlohmann::json& j, const char* key, T& value, M T::*member, FieldReadContext& ctx) {
    if (const auto it = j.find(key); it != j.end()) FieldCodec<M>::Read(*it, value.*member, ctx);
}
// Sets the key whatever the value, so a written record carries every listed member, defaults too.
template <class T, class M>
void WriteMember(nlohmann::json& j, const char* key, const T& value, M T::*member, FieldWriteContext& ctx) {
    j[key] = FieldCodec<M>::Write(value.*member, ctx);
}
}  // namespace detail

// MEMBERS is the name of a list macro, called with the read or the write macro as its argument:
// ZORVIK_GEM_PARTICLE(ZORVIK_GEM_READ) becomes one ReadMember call with the key "particles". JSON
// that is not an object throws before any member is touched.
#define ZORVIK_GEM_RECORD_CODEC(Type, MEMBERS)                                                   \
    template <>                                                                                  \
    struct FieldCodec<Type> {                                                                    \
        static void Read(const nlohmann::json& j, Type& value, FieldReadContext& ctx) {          \
            if (!j.is_object()) throw FieldFormatError("expected an object");                    \
            MEMBERS(ZORVIK_GEM_READ)                                                             \
        }                                                                                        \
        static nlohmann::json Write(const Type& value, FieldWriteContext& ctx) {                 \
            nlohmann::json j = nlohmann::json::object();                                         \
            MEMBERS(ZORVIK_GEM_WRITE)                                                            \
            return j;                                                                            \
        }                                                                                        \
    };
// #m makes the JSON key from the member's name, so renaming a member changes the data format. The
// names j, value and ctx are those of the codec functions above.
#define ZORVIK_GEM_READ(T, m) detail::ReadMember(j, #m, value, &T::m, ctx);
#define ZORVIK_GEM_WRITE(T, m) detail::WriteMember(j, #m, value, &T::m, ctx);

#define ZORVIK_GEM_AUDIO(X) X(Zorvik::HiddenGemActions::AudioAction, audio) X(Zorvik::HiddenGemActions::AudioAction, audioClip)
#define ZORVIK_GEM_PARTICLE(X) X(Zorvik::HiddenGemActions::ParticleAction, particles)
#define ZORVIK_GEM_ANIM(X)                                          \
    X(Zorvik::HiddenGemActions::AnimAction, animator)               \
    X(Zorvik::HiddenGemActions::AnimAction, animationLayer)         \
    X(Zorvik::HiddenGemActions::AnimAction, animationName)          \
    X(Zorvik::HiddenGemActions::AnimAction, animHash)
#define ZORVIK_GEM_OBJECT(X) X(Zorvik::HiddenGemActions::ObjectAction, objectOne) X(Zorvik::HiddenGemActions::ObjectAction, objectTwo)
#define ZORVIK_GEM_INTERNAL(X)                                      \
    X(Zorvik::HiddenGemActions::InternalAction, action)             \
    X(Zorvik::HiddenGemActions::InternalAction, audioAction)        \
    X(Zorvik::HiddenGemActions::InternalAction, particleAction)     \
    X(Zorvik::HiddenGemActions::InternalAction, animAction)         \
    X(Zorvik::HiddenGemActions::InternalAction, objectAction)       \
    X(Zorvik::HiddenGemActions::InternalAction, postDelay)
#define ZORVIK_GEM_NOTIFICATION(X) X(Zorvik::HiddenGemActions::NotificationAction, message)
#define ZORVIK_GEM_EXTERNAL(X)                                      \
    X(Zorvik::HiddenGemActions::ExternalAction, actions)            \
    X(Zorvik::HiddenGemActions::ExternalAction, notificationAction) \
    X(Zorvik::HiddenGemActions::ExternalAction, triggered)          \
    X(Zorvik::HiddenGemActions::ExternalAction, postDelay)

// Nested records come before the records that hold them, since a specialisation must be declared
// before a use would instantiate the general template: InternalAction needs the four codecs above
// it.
ZORVIK_GEM_RECORD_CODEC(Zorvik::HiddenGemActions::AudioAction, ZORVIK_GEM_AUDIO)
ZORVIK_GEM_RECORD_CODEC(Zorvik::HiddenGemActions::ParticleAction, ZORVIK_GEM_PARTICLE)
ZORVIK_GEM_RECORD_CODEC(Zorvik::HiddenGemActions::AnimAction, ZORVIK_GEM_ANIM)
ZORVIK_GEM_RECORD_CODEC(Zorvik::HiddenGemActions::ObjectAction, ZORVIK_GEM_OBJECT)
ZORVIK_GEM_RECORD_CODEC(Zorvik::HiddenGemActions::InternalAction, ZORVIK_GEM_INTERNAL)
ZORVIK_GEM_RECORD_CODEC(Zorvik::HiddenGemActions::NotificationAction, ZORVIK_GEM_NOTIFICATION)
ZORVIK_GEM_RECORD_CODEC(Zorvik::HiddenGemActions::ExternalAction, ZORVIK_GEM_EXTERNAL)

#undef ZORVIK_GEM_RECORD_CODEC
#undef ZORVIK_GEM_READ
#undef ZORVIK_GEM_WRITE
#undef ZORVIK_GEM_AUDIO
#undef ZORVIK_GEM_PARTICLE
#undef ZORVIK_GEM_ANIM
#undef ZORVIK_GEM_OBJECT
#undef ZORVIK_GEM_INTERNAL
#undef ZORVIK_GEM_NOTIFICATION
#undef ZORVIK_GEM_EXTERNAL

}  // namespace Engine
