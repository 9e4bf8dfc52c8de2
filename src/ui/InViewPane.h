#pragma once
// A world-space pane where its user looks, the one placement the system's
// panes share: in front of a headset's head, and flat on the phone's screen
// (and in AR). It puts the view switch (a MagicWindowSwitch whose canvas is
// this pane) and the placer (a PositionInFrontOfAvatar at m_distance and
// m_stereoScale, turned to face the user when m_faceUser) on its own object
// when the pane wakes, or sets them so where the pane's data already carry
// them; the two keep the pane placed on every view change, avatar move and
// experience load from then on. A world-space pane without a view switch
// stays in the world on the phone, where it stands at the world's origin at
// one unit a pixel and the phone's camera sees it edge-on or not at all.
//
// The system's panes stand at the menus' distance and scale (the defaults);
// the main menu stands farther and larger, and says so in its data.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class InViewPane : public BaseComponent {
public:
    // Metres ahead of the head along its level forward.
    static constexpr float kDistance = 1.5f;
    // Metres a canvas pixel in stereo.
    static constexpr float kStereoScale = 0.003f;

    // This pane's stereo place: metres ahead, metres a canvas pixel, and
    // whether it turns to face the head.
    float m_distance = kDistance;
    float m_stereoScale = kStereoScale;
    bool m_faceUser = true;

    void Awake() override;
};

}  // namespace Zorvik
