#pragma once
// Scene data of animation sequences (named lists of animator states, with
// jumps between them). It has no behaviour: the scenes that carry it are
// played by their AnimationSync.

#include <string>
#include <tuple>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/FieldCodec.h"

namespace Zorvik {

// A jump: from the end of a sequence to another, by index.
struct AnimationGoto {
    int sequence = 0;
    float weight = 1;
};

// One state of a sequence and how long it plays (0: its clip's length).
struct AnimationSequence {
    std::string animationName;
    float time = 0;
    std::vector<AnimationGoto> gotos;
};

struct AnimationSequences {
    std::string name;
    std::vector<AnimationSequence> sequence;
};

class AnimationSequencer : public BaseComponent {
public:
    std::vector<AnimationSequences> sequences;
};

}  // namespace Zorvik

namespace Engine {
template <>
struct FieldRecord<Zorvik::AnimationGoto> {
    static constexpr auto members = std::tuple{RecordMember{"sequence", &Zorvik::AnimationGoto::sequence},
                                               RecordMember{"weight", &Zorvik::AnimationGoto::weight}};
};
template <>
struct FieldRecord<Zorvik::AnimationSequence> {
    static constexpr auto members = std::tuple{RecordMember{"animationName", &Zorvik::AnimationSequence::animationName},
                                               RecordMember{"time", &Zorvik::AnimationSequence::time},
                                               RecordMember{"gotos", &Zorvik::AnimationSequence::gotos}};
};
template <>
struct FieldRecord<Zorvik::AnimationSequences> {
    static constexpr auto members = std::tuple{RecordMember{"name", &Zorvik::AnimationSequences::name},
                                               RecordMember{"sequence", &Zorvik::AnimationSequences::sequence}};
};
}  // namespace Engine
