/*
 * Keeps the component types in one list macro and expands it twice, at file scope with
 * ZORVIK_DECLARE_COMPONENT and inside RegisterMediaComponents with ZORVIK_CALL_COMPONENT, so the
 * two passes cover the same types. The people components go in ahead of the media ones. A
 * function-local static holds the whole sequence to a single run.
 */
#include "media/MediaComponents.h"

#include "experiences/lighting/CopyLightAndMultiplyIntensity.h"
#include "experiences/lighting/DynamicLightProbeLayers.h"
#include "experiences/lighting/FlickerLightHD.h"
#include "experiences/lighting/LightAnchorFireMovement.h"
#include "experiences/lighting/LightingDataComponents.h"
#include "media/ImageProvider.h"
#include "media/MediaCenter.h"
#include "media/MediaModule.h"
#include "media/MediaSurface.h"
#include "media/MovieButton.h"
#include "media/MovieCam.h"
#include "media/MovieCloseButton.h"
#include "media/MovieFeatureWelcome.h"
#include "media/MovieFlow.h"
#include "media/MovieHudsMagicWindowSwitch.h"
#include "media/MovieStreams.h"
#include "media/MovieUI_2DControls.h"
#include "media/MovieUI_ContentInfo.h"
#include "media/MovieUI_Error.h"
#include "media/MovieUI_GridOptions.h"
#include "media/MovieUI_LoadingScreen.h"
#include "media/MovieUI_Menu.h"
#include "media/PlayFeaturedMovie.h"
#include "media/ProjectorRuntime.h"
#include "media/SceneVideoPlayer.h"
#include "media/SecondaryScreen.h"
#include "media/StereoCubemaps.h"
#include "media/StereoImages.h"
#include "media/TextureStereoCubemaps.h"
#include "media/TheatreControl.h"
#include "media/VideoCarousel.h"
#include "media/VideoPlayerAnalytics.h"
#include "media/VideoProvider.h"
#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "media/ZorvikVimeoPlayerMod.h"
#include "media/ZorvikVimeoVideoController.h"
#include "media/ZorvikVimeoVideoPlayer.h"
#include "people/PeopleComponents.h"
#include "platform/engine/ComponentRegistry.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_MEDIA_COMPONENTS(X)                 \
    X(Zorvik::MovieStreams)                        \
    X(Zorvik::StereoCubemaps)                      \
    X(Zorvik::MakeStereoImageLeftRight)            \
    X(Zorvik::MakeStereoImageTopBottom)            \
    X(Zorvik::StereoVideoUVs)                      \
    X(Zorvik::TextureStereoCubemaps)               \
    X(Zorvik::SecondaryScreen)                     \
    X(Zorvik::ZorvikVimeoPlayerMod)                \
    X(Zorvik::ZorvikVimeoVideoController)          \
    X(Zorvik::ZorvikVimeoVideoPlayer)              \
    X(Zorvik::BakeToSkybox)                        \
    X(Zorvik::CopyLightAndMultiplyIntensity)       \
    X(Zorvik::CopyLightAndMultiplyIntensityForMR)  \
    X(Zorvik::DynamicLightProbeLayers)             \
    X(Zorvik::FlickerLightHD)                      \
    X(Zorvik::LightAnchorFireMovement)             \
    X(Zorvik::LightControlBehaviour)               \
    X(Zorvik::LightProbeChildScene)                \
    X(Zorvik::LightProbeParentScene)               \
    X(Zorvik::MovieCam)                            \
    X(Zorvik::MovieUI_Menu)                        \
    X(Zorvik::MovieFlow)                           \
    X(Zorvik::TheatreControl)                      \
    X(Zorvik::MovieButton)                         \
    X(Zorvik::MovieCloseButton)                    \
    X(Zorvik::MovieUI_ContentInfo)                 \
    X(Zorvik::MovieUI_Error)                       \
    X(Zorvik::MovieUI_LoadingScreen)               \
    X(Zorvik::MovieUI_GridOptions)                 \
    X(Zorvik::MovieUI_2DControls)                  \
    X(Zorvik::MovieHudsMagicWindowSwitch)          \
    X(Zorvik::SceneVideoPlayer)                    \
    X(Zorvik::MediaModule)                         \
    X(Zorvik::MediaSurface)                        \
    X(Zorvik::MediaCenter)                         \
    X(Zorvik::ProjectorRuntime)                    \
    X(Zorvik::VideoProvider)                       \
    X(Zorvik::ImageProvider)                       \
    X(Zorvik::PlayFeaturedMovie)                   \
    X(Zorvik::MovieFeatureWelcome)                 \
    X(Zorvik::VideoCarousel)                       \
    X(Zorvik::VideoPlayerAnalytics)                \
    X(Zorvik::ZorvikBuiltinEngineVideoPlayer)

// Expands outside the namespace, which the entries allow for by carrying full Zorvik:: names. The
// list puts no separator between entries, so a macro passed as X must bring any semicolon it
// needs. A new type takes one line in the list, with a backslash on each line but the last, and
// both expansions pick it up.
ZORVIK_MEDIA_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Zorvik {

// The work hangs on the initialisation of the static: the first call runs the lambda, and C++
// makes concurrent first callers wait until it has finished. Nothing called from the lambda may
// lead back here, since re-entering the initialisation of the same static is undefined behaviour.
// The bool carries no information; the cast to void keeps it from being reported as unused.
void RegisterMediaComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        // Stands inside the guarded lambda, so repeated calls of this function do not reach it
        // again.
        RegisterPeopleComponents();
        // Expands to one call per list entry, in list order.
        ZORVIK_MEDIA_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
