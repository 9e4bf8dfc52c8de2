#pragma once
// The kinds of control, by number: the back-button handler is told which one
// pressed it, and a bubble selection carries it to analytics.

namespace Zorvik {

enum class SupportedControls : int {
    RiftTouch = 0,
    Vive = 1,
    PlaystationGamepad = 2,
    PlaystationMove = 3,
    RiftRemote = 4,
    Gamepad = 5,
    KeyboardMouse = 6,
    MicrosoftMRController = 7,
    GearVRController = 8,
    DaydreamController = 9,
    Gaze = 10,
    ScreenTouch = 11,
    Speech = 12,
    Headset = 13,
    FocusController = 14,
    QuestTouch = 15,
};

}  // namespace Zorvik
