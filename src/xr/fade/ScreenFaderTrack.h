#pragma once
// A timeline track of screen-fader clips: a Playable track, bound to an
// image, whose clips carry ScreenFaderBehaviour and whose mixer is a
// ScreenFaderMixerBehaviour. It adds nothing to a track's playing.

#include "platform/animation/TrackAsset.h"

namespace Zorvik {

class ScreenFaderTrack : public Engine::TrackAsset {
public:
    static constexpr const char* kClipBehaviour = "Zorvik.ScreenFaderBehaviour";
    static constexpr const char* kMixerBehaviour = "Zorvik.ScreenFaderMixerBehaviour";

    ScreenFaderTrack() { kind = Engine::TrackKind::Playable; }
};

}  // namespace Zorvik
