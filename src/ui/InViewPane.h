#pragma once
// A world-space pane where its user looks, the one placement the system's
// panes share: in front of a headset's head at the menus' distance and
// scale, turned to face him, and flat on the phone's screen (and in AR). It
// puts the view switch (a MagicWindowSwitch whose canvas is this pane) and
// the placer (a PositionInFrontOfAvatar at kDistance and kStereoScale) on
// its own object when the pane wakes, or sets them so where the pane's data
// already carry them; the two keep the pane placed on every view change,
// avatar move and experience load from then on. A world-space pane without
// a view switch stays in the world on the phone, where it stands at the
// world's origin at one unit a pixel and the phone's camera sees it edge-on
// or not at all.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class InViewPane : public BaseComponent {
public:
    // Metres ahead of the head along its level forward.
    static constexpr float kDistance = 1.5f;
    // Metres a canvas pixel in stereo.
    static constexpr float kStereoScale = 0.003f;

    void Awake() override;
};

}  // namespace Zorvik
