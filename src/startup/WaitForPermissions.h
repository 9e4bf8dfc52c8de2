#pragma once
// Makes sure of the run-time permissions voice chat, recordings and media
// need: puts up a temporary WaitForAndroidPermissions (WaitForIOSPermissions
// when the device profile is iOS) and waits for it.

#include "platform/engine/Coroutine.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class WaitForPermissions {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        bool permissionsBlocked = false;
    };

    // A task; afterwards PermissionsBlocked tells whether a required
    // permission is blocked. The flag changes nothing on Android.
    static Engine::Coroutine RunScreen(bool RequireARPermissions);
    static bool PermissionsBlocked();
    // The iOS family's wait; RunScreen takes it on iOS devices.
    static Engine::Coroutine RunIOSScreen(bool RequireARPermissions);
};

}  // namespace Zorvik
