#pragma once
// The UI's side of the orientation controller: the controller's select
// input as the interaction controller's custom controls, the gaze reticule
// and pointer, the input handler's actions and back button, and whether a
// pane is open. The input handler installs it when it wakes and removes it
// when it goes.

namespace Zorvik {

class OrientationControllerUISide {
public:
    static void Install(const void* owner);
    static void Remove(const void* owner);
};

}  // namespace Zorvik
