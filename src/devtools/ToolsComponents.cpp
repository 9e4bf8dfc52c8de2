/*
 * Turns one macro list of component types into both the declarations and the registration calls
 * that go with them. The list is expanded twice, first at file scope with the declaring macro and
 * then inside RegisterToolsComponents with the calling macro, so the two can't drift apart. The
 * function registers the feature floors, then installs the call tables that let lower floors reach
 * the tools, and last registers the listed types. A function-local static keeps the whole sequence
 * to one run.
 */
#include "devtools/ToolsComponents.h"

#include "ar/AR360Toggler.h"
#include "ar/ARAdjustmentMenu.h"
#include "ar/ARAudioDebugBox.h"
#include "ar/ARAudioManager.h"
#include "ar/ARCompassHeadingTest.h"
#include "ar/ARDebugMenu.h"
#include "ar/AREnvironment.h"
#include "ar/ARPlaneHandler.h"
#include "ar/ARPlaneManager.h"
#include "ar/ARPointCloudVisualizer.h"
#include "ar/ARRaycaster.h"
#include "ar/ARSceneController.h"
#include "ar/ARStartup.h"
#include "ar/ARSupport.h"
#include "ar/GoogleARAmbient.h"
#include "ar/GoogleARAmbientEstimate.h"
#include "ar/GoogleARPlaneManager.h"
#include "ar/GoogleARPointCloud.h"
#include "ar/GoogleARSupport.h"
#include "ar/drop/ARDropPreviewer.h"
#include "ar/drop/ARDropRecordUI.h"
#include "ar/drop/ARDropRecorder.h"
#include "ar/drop/ARRecordingDebugMenu.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationEditScreen.h"
#include "avatar/editor/AvatarCustomizationEntryScreen.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationPreparer.h"
#include "avatar/editor/AvatarCustomizationScreen.h"
#include "avatar/editor/AvatarCustomizationScreenArchetypes.h"
#include "avatar/editor/AvatarCustomizationScreenNewUserGate.h"
#include "avatar/editor/AvatarCustomizationScreenOptions.h"
#include "avatar/editor/AvatarCustomizationSliderAge.h"
#include "avatar/editor/AvatarCustomizationSliderBodyType.h"
#include "avatar/editor/AvatarCustomizationSliderCheeks.h"
#include "avatar/editor/AvatarCustomizationSliderEars.h"
#include "avatar/editor/AvatarCustomizationSliderEyebrows.h"
#include "avatar/editor/AvatarCustomizationSliderEyelids.h"
#include "avatar/editor/AvatarCustomizationSliderEyes.h"
#include "avatar/editor/AvatarCustomizationSliderFaceLength.h"
#include "avatar/editor/AvatarCustomizationSliderFacialHair.h"
#include "avatar/editor/AvatarCustomizationSliderFootwear.h"
#include "avatar/editor/AvatarCustomizationSliderGlasses.h"
#include "avatar/editor/AvatarCustomizationSliderHair.h"
#include "avatar/editor/AvatarCustomizationSliderHeadwear.h"
#include "avatar/editor/AvatarCustomizationSliderJaw.h"
#include "avatar/editor/AvatarCustomizationSliderLips.h"
#include "avatar/editor/AvatarCustomizationSliderNose.h"
#include "avatar/editor/AvatarCustomizationSliderOvertop.h"
#include "avatar/editor/AvatarCustomizationSliderPants.h"
#include "avatar/editor/AvatarCustomizationSliderSkinColor.h"
#include "avatar/editor/AvatarCustomizationSliderTop.h"
#include "avatar/editor/ColorWheel.h"
#include "devtools/AvatarPopulateUtility.h"
#include "devtools/AvatarTestScript.h"
#include "devtools/DebugHTTP.h"
#include "devtools/DebugLogger.h"
#include "devtools/DetectDevZone.h"
#include "devtools/DiagnosticComponents.h"
#include "devtools/NetDiagnostics.h"
#include "devtools/NetLogReceiver.h"
#include "devtools/NotifyCPU.h"
#include "devtools/NotifyFPS.h"
#include "devtools/PlotOnMe.h"
#include "devtools/ProfilerLite.h"
#include "devtools/ProfilerLive.h"
#include "devtools/RuntimePerformanceMonitor.h"
#include "devtools/ToolsSources.h"
#include "features/FeatureComponents.h"
#include "platform/engine/ComponentRegistry.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_TOOLS_COMPONENTS(X) \
    X(Zorvik::AvatarCustomizationMenu2)              \
    X(Zorvik::AvatarCustomizationControls)           \
    X(Zorvik::AvatarCustomizationPreparer)           \
    X(Zorvik::AvatarCustomizationEntryScreen)        \
    X(Zorvik::AvatarCustomizationScreenArchetypes)   \
    X(Zorvik::AvatarCustomizationScreenNewUserGate)  \
    X(Zorvik::AvatarCustomizationScreenOptions)      \
    X(Zorvik::AvatarCustomizationEditScreen)         \
    X(Zorvik::AvatarCustomizationSliderBodyType)     \
    X(Zorvik::AvatarCustomizationSliderSkinColor)    \
    X(Zorvik::AvatarCustomizationSliderCheeks)       \
    X(Zorvik::AvatarCustomizationSliderEars)         \
    X(Zorvik::AvatarCustomizationSliderEyelids)      \
    X(Zorvik::AvatarCustomizationSliderJaw)          \
    X(Zorvik::AvatarCustomizationSliderNose)         \
    X(Zorvik::AvatarCustomizationSliderEyes)         \
    X(Zorvik::AvatarCustomizationSliderLips)         \
    X(Zorvik::AvatarCustomizationSliderEyebrows)     \
    X(Zorvik::AvatarCustomizationSliderAge)          \
    X(Zorvik::AvatarCustomizationSliderFaceLength)   \
    X(Zorvik::AvatarCustomizationSliderHair)         \
    X(Zorvik::AvatarCustomizationSliderFacialHair)   \
    X(Zorvik::AvatarCustomizationSliderHeadwear)     \
    X(Zorvik::AvatarCustomizationSliderGlasses)      \
    X(Zorvik::AvatarCustomizationSliderTop)          \
    X(Zorvik::AvatarCustomizationSliderOvertop)      \
    X(Zorvik::AvatarCustomizationSliderPants)        \
    X(Zorvik::AvatarCustomizationSliderFootwear)     \
    X(Zorvik::ARAudioDebugBox)                       \
    X(Zorvik::ARDropPreviewer)                       \
    X(Zorvik::ARDropRecordUI)                        \
    X(Zorvik::ARDropRecorder)                        \
    X(Zorvik::ARRecordingDebugMenu)                  \
    X(Zorvik::ARAudioManager)                        \
    X(Zorvik::ARCompassHeadingTest)                  \
    X(Zorvik::ARDebugMenu)                           \
    X(Zorvik::AR360Toggler)                          \
    X(Zorvik::ARAdjustmentMenu)                      \
    X(Zorvik::AREnvironment)                         \
    X(Zorvik::ARPlaneHandler)                        \
    X(Zorvik::ARPlaneManager)                        \
    X(Zorvik::ARPointCloudVisualizer)                \
    X(Zorvik::ARRaycaster)                           \
    X(Zorvik::ARSceneController)                     \
    X(Zorvik::ARStartup)                             \
    X(Zorvik::ARSupport)                             \
    X(Zorvik::GoogleARAmbient)                       \
    X(Zorvik::GoogleARAmbientEstimate)               \
    X(Zorvik::GoogleARPlaneManager)                  \
    X(Zorvik::GoogleARPointCloud)                    \
    X(Zorvik::GoogleARSupport)                       \
    X(Zorvik::ColorWheel)                            \
    X(Zorvik::PlotOnMe)                              \
    X(Zorvik::ProfilerLite)                          \
    X(Zorvik::ProfilerLive)                          \
    X(Zorvik::RuntimePerformanceMonitor)             \
    X(Zorvik::DebugLogger)                           \
    X(Zorvik::AvatarPopulateUtility)                 \
    X(Zorvik::AvatarTestScript)                      \
    X(Zorvik::DebugHTTP)                             \
    X(Zorvik::DetectDevZone)                         \
    X(Zorvik::NetLogReceiver)                        \
    X(Zorvik::NetMonitor)                            \
    X(Zorvik::NetStressTest)                         \
    X(Zorvik::NetVisualise)                          \
    X(Zorvik::NotifyBandwidth)                       \
    X(Zorvik::NotifyCPU)                             \
    X(Zorvik::NotifyFPS)                             \
    X(Zorvik::StreamTransportDiagnostics)            \
    ZORVIK_DIAGNOSTIC_COMPONENTS(X)

// Expanded outside namespace Zorvik, which is why the list spells each type with its full Zorvik::
// prefix. It has to stand before the function below, whose calls rely on these declarations. The
// list puts nothing between its entries, not even a semicolon, so a macro passed as X must end its
// own text. The diagnostic types come in through the nested list in DiagnosticComponents.h; a type
// already there must not be added here as well, or it would be declared and called twice.
ZORVIK_TOOLS_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Zorvik {

// The work hangs on the initialiser of a function-local static. The first call runs the lambda,
// later calls find the flag set and skip it, and a call from another thread meanwhile waits until
// the first has finished. If a step throws, the flag stays unset and the next call starts again
// from the first step. Nothing reached from the lambda may call this function again, since
// re-entering the initialiser of a static that is still being set up is undefined behaviour.
void RegisterToolsComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        // The lower floors go first. As the first registration of a type wins, a type listed both
        // there and here would keep the lower floor's registration, and the one made here would
        // only be reported.
        RegisterFeatureComponents();
        // The five install steps each fill a table of their own and read none of the others, so
        // their order among themselves doesn't matter. They come before the component calls so
        // that the tables are in place by the time the tools' types are registered.
        InstallAvatarEditorSources();
        // Also holds the compile-time checks that the names shared with the AR classes agree.
        InstallARSources();
        // Only hands over callables; no developer tool is looked up or started by installing them.
        InstallDevToolSources();
        // Its answers come from several floors, among them the recording and the experience
        // loader, not from the tools alone.
        InstallBodySources();
        // Last of the tables; like the others it looks its objects up when a call is made, so no
        // scene needs to be loaded yet.
        InstallSoundSources();
        // Second expansion of the list, in list order. To add a component, include its header
        // above, add one line to the list and register the type in its own .cpp; this line and the
        // declarations then pick it up.
        ZORVIK_TOOLS_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
