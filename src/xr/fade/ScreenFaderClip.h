#pragma once
// The clip asset of a screen-fader track: the behaviour each of its clips is
// made from. In timeline data this is the clip's "behaviour" entry of type
// "Zorvik.ScreenFaderBehaviour"; read on its own, {"template": {"color": [...]}}.
// `template` is a C++ keyword, hence the trailing underscore.

#include <tuple>

#include "platform/engine/FieldCodec.h"
#include "xr/fade/ScreenFaderBehaviour.h"

namespace Zorvik {

class ScreenFaderClip {
public:
    ScreenFaderBehaviour template_;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::ScreenFaderBehaviour> {
    static constexpr auto members = std::tuple{RecordMember{"color", &Zorvik::ScreenFaderBehaviour::color}};
};

template <>
struct Engine::FieldRecord<Zorvik::ScreenFaderClip> {
    static constexpr auto members = std::tuple{RecordMember{"template", &Zorvik::ScreenFaderClip::template_}};
};
