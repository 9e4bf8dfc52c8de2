#pragma once
// The step kinds a flow's entries name. The director's step table turns a
// kind into a step class; five kinds (3, 6, 8, 10 and 16) never have one.

#include <cstdint>

namespace Zorvik {

enum class StageStep : std::int32_t {
    StartupChecks = 0,
    WelcomeMessage = 1,
    PermissionsNotice = 2,
    PermissionsCheck = 3,
    AccountStartupChecks = 4,
    EmailSelect = 5,
    EmailEnter = 6,
    EmailConfirm = 7,
    EmailSent = 8,
    EmailCheckStatus = 9,
    EmailReportStatus = 10,
    AvatarTutorial = 11,
    MenuIntro = 12,
    MenuMonitorStatus = 13,
    MenuMonitorDestinations = 14,
    MenuMonitorConnections = 15,
    MenuMonitorAR = 16,
    MenuMonitorFiles = 17,
    OnlineCheck = 18,
    WelcomeBack = 19,
    DeviceSetup = 20,
    PostWelcomeMessage = 21,
    ProfileLoad = 22,
    PlatformCheck = 23,
    GalleryDestination = 24,
    Tour = 25,
    SelectReality = 26,
    OculusAvatarTutorial = 27,
    MenuMonitorConnectionsList = 28,
    MenuMonitorTheatres = 29,
    MenuMonitorMenuBall = 30,
    VideoFeatureWelcome = 31,
};

// Kinds are 0 to kStageStepCount - 1.
inline constexpr std::int32_t kStageStepCount = 32;

}  // namespace Zorvik
