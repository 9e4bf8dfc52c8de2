#pragma once
// The phone-viewer plug-in: recentring the view.

namespace Engine {

class XRViewer {
public:
    static void Recenter();
    // How often the view was recentred in this runtime.
    static int recenterCount();
};

}  // namespace Engine
