#pragma once
// The one place the app reads touches, taps and pointer movement. Each
// static accessor gives the adjusted value of the singleton when it exists,
// and the engine's own input otherwise. Outside AR the singleton copies the
// engine's input once a frame; in AR it drops touches near the top and
// bottom edges and takes tap, fire and pointer from the first touch left.

#include <cstdint>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class ZorvikInput : public Singleton<ZorvikInput> {
public:
    static constexpr const char* TAP_INPUT = "Tap";
    static constexpr const char* FIRE_INPUT = "Fire1";
    static constexpr const char* MOUSE_X_INPUT = "Mouse X";
    static constexpr const char* MOUSE_Y_INPUT = "Mouse Y";
    // The part of the screen height ignored at the top and bottom in AR.
    static constexpr float Y_PERCENT_AREA_TO_IGNORE = 0.025f;

    static Engine::Touch GetTouch(int index);
    static int touchCount();
    static std::vector<Engine::Touch> touches();
    static Engine::Vector3 mousePosition();
    static bool GetButtonDownTap();
    static bool GetButtonTap();
    static bool GetButtonUpTap();
    static bool GetMouseButtonDown0();
    static bool GetMouseButton0();
    static bool GetMouseButtonUp0();
    static bool GetButtonDownFire1();
    static bool GetButtonFire1();
    static bool GetButtonUpFire1();
    static float GetMouseDeltaX();
    static float GetMouseDeltaY();

    void Update() override;

    int AdjustedTouchCount = 0;
    std::vector<Engine::Touch> AdjustedTouches;
    std::vector<Engine::Touch> AdjustedTouchesList;
    Engine::Vector3 AdjustedMousePosition;
    Engine::Vector3 PreviousAdjustedMousePosition;
    Engine::Vector2 AdjustedMouseDelta;
    bool setDelta = false;
    bool AdjustedButtonDownTap = false;
    bool AdjustedButtonTap = false;
    bool AdjustedButtonUpTap = false;
    bool AdjustedMouseButtonDown0 = false;
    bool AdjustedMouseButton0 = false;
    bool AdjustedMouseButtonUp0 = false;
    bool AdjustedButtonDownFire1 = false;
    bool AdjustedButtonFire1 = false;
    bool AdjustedButtonUpFire1 = false;
    // The frame whose input the fields hold.
    std::int64_t m_copiedFrame = -1;
};

}  // namespace Zorvik
