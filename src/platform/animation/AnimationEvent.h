#pragma once
// One event of an animation: at `time` seconds into the animation it calls
// the method named `functionName` with `stringParameter` on the components
// of the animated object that receive animation events
// (AnimationEventReceiver). In scene data a record
// {"time": 0.5, "functionName": "PlayAnimationAudio", "stringParameter": "Door"}.

#include <string>
#include <tuple>

#include "platform/engine/FieldCodec.h"

namespace Engine {

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
};

template <>
struct FieldRecord<AnimationEvent> {
    static constexpr auto members = std::tuple{RecordMember{"time", &AnimationEvent::time},
                                               RecordMember{"functionName", &AnimationEvent::functionName},
                                               RecordMember{"stringParameter", &AnimationEvent::stringParameter}};
};

}  // namespace Engine
