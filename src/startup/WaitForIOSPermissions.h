#pragma once
// The permission wait of the iOS device family (WaitForPermissions::RunScreen
// picks it when the device profile is iOS): verifies the microphone (and the
// camera when AR needs it) through the iOS permission plug-in, explains the
// need in a dialog while asking is possible, and asks again after each press
// until what is needed is granted. A denied permission can no longer be
// asked for; the dialog then says so and has no button.
//
// The plug-in answers through onRequestPermissionResult with "mic" or "cam",
// a space and "authorised", "denied" or "notDetermined". This edition has no
// iOS plug-in: its verify calls do nothing, so only the answers fed to
// onRequestPermissionResult move the wait on.

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class WaitForIOSPermissions : public BaseComponent {
public:
    static constexpr double kStartDelay_s = 0.5;
    static constexpr double kPressPoll_s = 1.0;
    static constexpr const char* ACCEPT_ANALYTICS_NAME = "Button Permissions Accept";
    static constexpr const char* SKIP_ANALYTICS_NAME = "Button Permissions Skip";

    bool requireARPermissions = false;
    bool canAskForPermissions = true;
    bool hasCamPermission = false;
    bool hasMicPermission = false;
    int callBackCount = 0;
    std::string deniedFmt = "Permission request failed: {0} {1}";

    // Asks the plug-in about the microphone (and the camera when AR
    // permissions are required) and waits for its answers; justCheck only
    // checks, otherwise the plug-in may prompt.
    Engine::Coroutine VerifyPermissions(bool justCheck);
    // The plug-in's answer for one permission.
    void onRequestPermissionResult(const std::string& result);
    Engine::Coroutine DoScreen(bool requireAR);

private:
    // The plug-in's verify call (none in this edition).
    void AskPlugin(const char* permission, bool justCheck);
};

}  // namespace Zorvik
