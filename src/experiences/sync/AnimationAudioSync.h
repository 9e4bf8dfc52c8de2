#pragma once
// Scene data that rides with some synchronised animations: a watcher of an
// AnimationSync with a hold-off, and the sound names of each element. It
// has no behaviour; the names are kept for the scenes that carry them.

#include <string>
#include <tuple>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AnimationSync;

struct SynchronizableAudioAnimation {
    std::vector<std::string> Play;
};

class AnimationAudioSync : public BaseComponent {
public:
    Engine::Ref<AnimationSync> animationSync;
    float minPlayDelayTime = 3;
    std::vector<SynchronizableAudioAnimation> animationList;
};

}  // namespace Zorvik

namespace Engine {
template <>
struct FieldRecord<Zorvik::SynchronizableAudioAnimation> {
    static constexpr auto members = std::tuple{RecordMember{"Play", &Zorvik::SynchronizableAudioAnimation::Play}};
};
}  // namespace Engine
