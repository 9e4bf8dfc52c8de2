#pragma once
// The per-clip data of a timeline track that scales time: the rate at
// which the show's time runs while the clip is active (1: unchanged).

#include <tuple>

#include "platform/engine/FieldCodec.h"

namespace Zorvik {

struct TimeDilationBehaviour {
    float timeScale = 1;
};

}  // namespace Zorvik

namespace Engine {
template <>
struct FieldRecord<Zorvik::TimeDilationBehaviour> {
    static constexpr auto members = std::tuple{RecordMember{"timeScale", &Zorvik::TimeDilationBehaviour::timeScale}};
};
}  // namespace Engine
