#pragma once
// The value types of the AR platform: availability and install answers,
// the session's tracking status, trackable queries, focus modes and poses.
// The numeric values are the platform's own (they are logged and compared).

#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {

enum class ApkAvailabilityStatus : int {
    UnknownError = 0,
    UnknownChecking = 1,
    UnknownTimedOut = 2,
    UnsupportedDeviceNotCapable = 100,
    SupportedNotInstalled = 201,
    SupportedApkTooOld = 202,
    SupportedInstalled = 203,
};

enum class ApkInstallationStatus : int {
    Uninitialized = 0,
    Requested = 1,
    Success = 100,
    Error = 200,
    ErrorDeviceNotCompatible = 201,
    ErrorAndroidVersionNotSupported = 202,
    ErrorUserDeclined = 203,
};

// Only Tracking means the frame's planes, points and light are valid.
enum class SessionStatus : int {
    None = 0,
    Initializing = 1,
    Tracking = 100,
    LostTracking = 101,
    NotTracking = 102,
};

// Which trackables a query returns: those first seen this frame, or all.
enum class TrackableQueryFilter : int { All = 0, New = 1 };

enum class CameraFocusMode : int { Fixed = 0, Auto = 1 };

struct Pose {
    Vector3 position;
    Quaternion rotation = Quaternion::identity;
};

// The enumerator's name ("SupportedInstalled"); the number as text for a value
// the platform does not define.
std::string NameOf(ApkAvailabilityStatus status);
std::string NameOf(ApkInstallationStatus status);
std::string NameOf(SessionStatus status);
// By name, for the device description; false when the name is unknown.
bool ParseAvailability(const std::string& name, ApkAvailabilityStatus& out);
bool ParseInstallation(const std::string& name, ApkInstallationStatus& out);
bool ParseSessionStatus(const std::string& name, SessionStatus& out);

}  // namespace Engine
