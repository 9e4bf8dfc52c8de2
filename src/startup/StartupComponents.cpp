#include "startup/StartupComponents.h"

#include "devtools/ToolsComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "startup/AnimatedSplash.h"
#include "startup/AutoChooseQuality.h"
#include "startup/Boot.h"
#include "startup/DetectShutdown.h"
#include "startup/FirebaseServicesCheck.h"
#include "startup/ForceSingleInstance.h"
#include "startup/ImageLogo.h"
#include "startup/InitialExperience.h"
#include "startup/InitialFadeIn.h"
#include "startup/LogoOverlay.h"
#include "startup/LozengeLogo.h"
#include "startup/Preboot.h"
#include "startup/ProductInit.h"
#include "startup/SplashBuildInfo.h"
#include "startup/SplashSpriteRenderer.h"
#include "startup/SystemComponents.h"
#include "startup/SystemGlobals.h"
#include "startup/TimelineSplashItem.h"
#include "startup/WaitForAndroidPermissions.h"
#include "startup/WaitForIOSPermissions.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_STARTUP_COMPONENTS(X)     \
    X(Zorvik::AnimatedSplash)            \
    X(Zorvik::AutoChooseQuality)         \
    X(Zorvik::Boot)                      \
    X(Zorvik::DetectShutdown)            \
    X(Zorvik::FirebaseServicesCheck)     \
    X(Zorvik::ForceSingleInstance)       \
    X(Zorvik::ImageLogo)                 \
    X(Zorvik::InitialExperience)         \
    X(Zorvik::InitialFadeIn)             \
    X(Zorvik::LogoOverlay)               \
    X(Zorvik::LozengeLogo)               \
    X(Zorvik::Preboot)                   \
    X(Zorvik::ProductInit)               \
    X(Zorvik::SplashBuildInfo)           \
    X(Zorvik::SplashSpriteRenderer)      \
    X(Zorvik::SystemComponents)          \
    X(Zorvik::SystemGlobals)             \
    X(Zorvik::TimelineSplashItem)        \
    X(Zorvik::WaitForAndroidPermissions) \
    X(Zorvik::WaitForIOSPermissions)

ZORVIK_STARTUP_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Zorvik {

void RegisterStartupComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        RegisterToolsComponents();
        ZORVIK_STARTUP_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
