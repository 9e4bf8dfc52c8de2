#pragma once
// One step list of the beat sequencer: x = clip number, y = chance in percent
// (0: always).

#include <tuple>
#include <vector>

#include "platform/engine/FieldCodec.h"
#include "platform/math/Vector2.h"

namespace Zorvik {

struct AudioSequencerSequence {
    std::vector<Engine::Vector2> sequence;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::AudioSequencerSequence> {
    static constexpr auto members = std::tuple{RecordMember{"sequence", &Zorvik::AudioSequencerSequence::sequence}};
};
