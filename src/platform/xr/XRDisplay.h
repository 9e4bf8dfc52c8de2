#pragma once
// The XR display of the current runtime: whether it is running, that is,
// whether cameras render in stereo (Camera.h). Off until the XR runtime
// starts it.

namespace Engine {

class XRDisplay {
public:
    static bool running();
    static void SetRunning(bool running);
    // Pixels of one eye's render texture; the screen's size unless set (each
    // eye's camera renders the whole viewport here).
    static int eyeTextureWidth();
    static int eyeTextureHeight();
    // 0 goes back to the screen's size.
    static void SetEyeTextureSize(int width, int height);
    // The factor the eye textures are rendered at (1 at start). Values at or
    // below 0 and non-finite ones are ignored.
    static float eyeTextureResolutionScale();
    static void SetEyeTextureResolutionScale(float scale);

    // Per-runtime value (a Runtime service).
    struct State {
        bool running = false;
        int eyeTextureWidth = 0, eyeTextureHeight = 0;
        float eyeTextureResolutionScale = 1.0f;
    };
};

}  // namespace Engine
