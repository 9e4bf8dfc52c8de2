/*
 * Plain data for the sounds of a container: each entry joins up to two clips with its level,
 * pitch, filter values, length and weight. The FieldRecord specialisations at the end pair each
 * stored name with a member, so that the field codec can fill these structs from scene data. The
 * record for AudioClips builds on the four before it, as its members are of those types.
 */
#pragma once
// The clip entries of a scene sound container and its play modes.

#include <cstdint>
#include <memory>
#include <tuple>

#include "platform/engine/FieldCodec.h"

namespace Engine {
// A forward declaration is enough here, because the entries hold clips only through shared_ptr.
class AudioClip;
}

namespace Zorvik {

// The numbers are written out and the width is fixed, so a new mode should take a new number
// rather than shift the present ones.
enum class PlayType : std::int32_t {
    PlayList = 0,
    PlayRandom = 1,
    PlayBlend = 2,
    PlayOnTrigger = 3,
    PlayLoopedDelayMove = 4,
    PlayRandomOnTrigger = 5,
};

// Percent, with a random range added per play.
struct AudioVolume {
    // Full level by default; with both ranges at 0 nothing is added and each play has the same
    // volume.
    float volume = 100;
    float negRange = 0;
    float posRange = 0;
};

// Pitch offset in steps, with a random range added per play.
struct AudioPitch {
    float pitch = 0;
    float negRange = 0;
    float posRange = 0;
};

// Carried by the scene data; nothing reads them.
struct AudioLowPass {
    float filter = 0;
    float negRange = 0;
    float posRange = 0;
};
struct AudioHighPass {
    float filter = 0;
    float negRange = 0;
    float posRange = 0;
};

// Either clip pointer may be null, as both start out empty.
struct AudioClips {
    std::shared_ptr<Engine::AudioClip> sound;
    std::shared_ptr<Engine::AudioClip> sound2;
    AudioVolume volume;
    AudioPitch pitch;
    AudioLowPass lowPass;
    AudioHighPass highPass;
    float time = 0;  // play length; 0: the clip's length, filled in at start
    // Only the ratio counts: two entries with weights 1 and 3 have chances of 25 and 75 percent.
    int weight = 1;  // relative chance of being picked
};

}  // namespace Zorvik

// The quoted name is the stored key and the pointer is where its value goes. Renaming a member is
// harmless to stored data while the string stays the same; a new member needs its own entry here
// to be read.
template <>
struct Engine::FieldRecord<Zorvik::AudioVolume> {
    static constexpr auto members = std::tuple{RecordMember{"volume", &Zorvik::AudioVolume::volume},
                                               RecordMember{"negRange", &Zorvik::AudioVolume::negRange},
                                               RecordMember{"posRange", &Zorvik::AudioVolume::posRange}};
};
template <>
struct Engine::FieldRecord<Zorvik::AudioPitch> {
    static constexpr auto members = std::tuple{RecordMember{"pitch", &Zorvik::AudioPitch::pitch},
                                               RecordMember{"negRange", &Zorvik::AudioPitch::negRange},
                                               RecordMember{"posRange", &Zorvik::AudioPitch::posRange}};
};
template <>
struct Engine::FieldRecord<Zorvik::AudioLowPass> {
    static constexpr auto members = std::tuple{RecordMember{"filter", &Zorvik::AudioLowPass::filter},
                                               RecordMember{"negRange", &Zorvik::AudioLowPass::negRange},
                                               RecordMember{"posRange", &Zorvik::AudioLowPass::posRange}};
};
template <>
struct Engine::FieldRecord<Zorvik::AudioHighPass> {
    static constexpr auto members = std::tuple{RecordMember{"filter", &Zorvik::AudioHighPass::filter},
                                               RecordMember{"negRange", &Zorvik::AudioHighPass::negRange},
                                               RecordMember{"posRange", &Zorvik::AudioHighPass::posRange}};
};
// Kept in the header so that code reading an AudioClips sees this specialisation before using it.
template <>
struct Engine::FieldRecord<Zorvik::AudioClips> {
    static constexpr auto members = std::tuple{
        RecordMember{"sound", &Zorvik::AudioClips::sound},       RecordMember{"sound2", &Zorvik::AudioClips::sound2},
        RecordMember{"volume", &Zorvik::AudioClips::volume},     RecordMember{"pitch", &Zorvik::AudioClips::pitch},
        RecordMember{"lowPass", &Zorvik::AudioClips::lowPass},   RecordMember{"highPass", &Zorvik::AudioClips::highPass},
        RecordMember{"time", &Zorvik::AudioClips::time},         RecordMember{"weight", &Zorvik::AudioClips::weight}};
};
