#pragma once
// The mixer data of a screen-fader track: the colour it falls back to, the
// image the track is bound to and whether its first frame has passed. Like
// the clips it mixes, it does nothing when played.

#include "platform/animation/PlayableBehaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/Image.h"

namespace Zorvik {

class ScreenFaderMixerBehaviour : public Engine::PlayableBehaviour {
public:
    Engine::Color m_DefaultColor;
    Engine::Ref<Engine::Image> m_TrackBinding;
    bool m_FirstFrameHappened = false;
};

}  // namespace Zorvik
