#pragma once
// The phone-viewer plug-in: recentring the view, and the viewer's close
// and settings (gear) buttons. A press is reported once, to the first read.

namespace Engine {

class XRViewer {
public:
    static void Recenter();
    // How often the view was recentred in this runtime.
    static int recenterCount();

    static bool IsCloseButtonPressed();
    static bool IsSettingsButtonPressed();
    // The device's side: the user pressed the button.
    static void PressCloseButton();
    static void PressSettingsButton();
};

}  // namespace Engine
