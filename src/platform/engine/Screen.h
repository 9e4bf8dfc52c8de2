#pragma once
// The screen of the current runtime's device: size, density and refresh rate
// as the device description gives them, plus the settable sleep time-out and
// orientation.

#include <string>

#include "platform/math/Rect.h"

namespace Engine {

class Runtime;

// Screen sleep settings: a time-out in seconds, or one of these.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

const char* ScreenOrientationName(ScreenOrientation orientation) noexcept;
// Unknown for a name that is none of the above.
ScreenOrientation ParseScreenOrientation(const std::string& name) noexcept;

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    // "2400 x 1080 @ 90Hz"
    std::string ToString() const;
};

class Screen {
public:
    // Per-runtime screen settings (a Runtime service), first read from the
    // description ("screen.sleepTimeout", "screen.orientation").
    class State {
    public:
        explicit State(Runtime& runtime);
        int sleepTimeout;
        ScreenOrientation orientation;
    };

    static int width();
    static int height();
    // The part of the screen not covered by notches and rounded corners, in
    // pixels: "screen.safeArea" [x, y, width, height] of the description,
    // kept inside the screen; the whole screen when it gives none.
    static Rect safeArea();
    // 0 when the device does not report it.
    static float dpi();
    static Resolution currentResolution();

    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
};

}  // namespace Engine
