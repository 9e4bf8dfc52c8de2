/*
 * Registers the component types and timeline clip behaviours that scenes here can use, and makes
 * sure the media components are registered before them. Two X-macro lists hold the type names, and
 * each list is expanded twice: at file scope with a declaring macro, and inside
 * RegisterPlacesComponents with the matching calling macro. Declarations and calls therefore come
 * from the same entries and cannot drift apart. A function-local static holds the whole run, so
 * later calls find it set and return at once.
 */
#include "experiences/PlacesComponents.h"

#include "experiences/AnimationSync.h"
#include "experiences/AssetReferenceStub.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceDownloader.h"
#include "experiences/ExperienceDownloadingProgress.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "experiences/HDEnvironment.h"
#include "experiences/Home.h"
#include "experiences/HostSceneBehaviour.h"
#include "experiences/MultiSceneLite.h"
#include "experiences/SceneCameraTemplate.h"
#include "experiences/SceneDefinition.h"
#include "experiences/Session.h"
#include "experiences/gems/HiddenGem.h"
#include "experiences/scene/BouncingRocksAudioTrigger.h"
#include "experiences/scene/CESAudioControlScript.h"
#include "experiences/scene/CESHoldingPatternAudio.h"
#include "experiences/scene/ChairRemover.h"
#include "experiences/scene/DeveloperReadouts.h"
#include "experiences/scene/FacingComponents.h"
#include "experiences/scene/FadeLensFlare.h"
#include "experiences/scene/FadeOutHoldingAudioTrigger.h"
#include "experiences/scene/FallingRockAudioTrigger.h"
#include "experiences/scene/FallingRocksAudio.h"
#include "experiences/scene/FlickerLight.h"
#include "experiences/scene/HandleCarouselAndBeam.h"
#include "experiences/scene/HandleProxyObjects.h"
#include "experiences/scene/HandleRocket.h"
#include "experiences/scene/HideDuringMenu.h"
#include "experiences/scene/Mono360Button.h"
#include "experiences/scene/MoveAroundScript.h"
#include "experiences/scene/NavMeshAgentControlBehaviour.h"
#include "experiences/scene/NewObjectIsMoving.h"
#include "experiences/scene/ObjectIsMoving.h"
#include "experiences/scene/PostEffects.h"
#include "experiences/scene/QuadEnabler.h"
#include "experiences/scene/RandomlyAnimateSprite.h"
#include "experiences/scene/RemoveFromStubScenes.h"
#include "experiences/scene/RollingRoad.h"
#include "experiences/scene/SecurityCameraScript.h"
#include "experiences/scene/SetCameraDepthSkybox.h"
#include "experiences/scene/SetRenderOrder.h"
#include "experiences/scene/SpaceJunk.h"
#include "experiences/scene/SplashStartSFXScript.h"
#include "experiences/scene/TapToExitBackToGallery.h"
#include "experiences/scene/Temp360PositionFixer.h"
#include "experiences/scene/TextSwitcherBehaviour.h"
#include "experiences/scene/TextureChoices.h"
#include "experiences/scene/TriggerAudio.h"
#include "experiences/scene/TriggerAudioSlideSwitch.h"
#include "experiences/scene/TriggerCaveSFX.h"
#include "experiences/scene/TunnelAudioSnapshot.h"
#include "experiences/scene/WaterTimer.h"
#include "experiences/scene/ZorvikSceneCameraFollower.h"
#include "experiences/scene/flickerUVSwapper.h"
#include "experiences/scene/parentthistosomething.h"
#include "experiences/scene/pulsyColour.h"
#include "experiences/scene/pulsybox.h"
#include "experiences/scene/randomlyMoveAroundOrigin.h"
#include "experiences/scene/waterdrip.h"
#include "experiences/sync/AnimTriggerFromUITap.h"
#include "experiences/sync/AnimationAudioSync.h"
#include "experiences/sync/AnimationRandomAudioSync.h"
#include "experiences/sync/AnimationSequencer.h"
#include "experiences/sync/GrandfatherClock.h"
#include "experiences/sync/RadioShowHourlyJingle.h"
#include "experiences/sync/WallClock.h"
#include "experiences/sync/earthNetworkTime.h"
#include "experiences/timeline/StartShow.h"
#include "experiences/timeline/TimelineSync.h"
#include "experiences/timeline/TimelineSyncConfiguration.h"
#include "media/MediaComponents.h"
#include "platform/animation/PlayableBehaviourRegistry.h"
#include "platform/engine/ComponentRegistry.h"
#include "recording/OrbiqAutoLoader.h"
#include "recording/RelayRecord.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_PLACES_COMPONENTS(X)           \
    X(Zorvik::AssetReferenceStub)             \
    X(Zorvik::RelayRecord)                    \
    X(Zorvik::Experience)                     \
    X(Zorvik::ExperienceDownloader)           \
    X(Zorvik::ExperienceDownloadingProgress)  \
    X(Zorvik::ExperienceLibrary)              \
    X(Zorvik::ExperienceLoader)               \
    X(Zorvik::HDEnvironment)                  \
    X(Zorvik::HighDefOnly)                    \
    X(Zorvik::Home)                           \
    X(Zorvik::HostMaterial)                   \
    X(Zorvik::HostText)                       \
    X(Zorvik::MultiSceneLite)                 \
    X(Zorvik::OrbiqAutoLoader)                \
    X(Zorvik::PerExperienceLodBiasControl)    \
    X(Zorvik::SceneCameraTemplate)            \
    X(Zorvik::SceneDefinition)                \
    X(Zorvik::Session)                        \
    X(Zorvik::StandardDefOnly)                \
    X(Zorvik::ArcticPerformanceDebug)         \
    X(Zorvik::ChairRemover)                   \
    X(Zorvik::faceCamera)                     \
    X(Zorvik::faceCameraZ)                    \
    X(Zorvik::HandleProxyObjects)             \
    X(Zorvik::HiddenGem)                      \
    X(Zorvik::HideDuringMenu)                 \
    X(Zorvik::Mono360Button)                  \
    X(Zorvik::PostEffects)                    \
    X(Zorvik::QuadEnabler)                    \
    X(Zorvik::RollGauge)                      \
    X(Zorvik::SetCameraDepthSkybox)           \
    X(Zorvik::SetRenderOrder)                 \
    X(Zorvik::SetToHeadY)                     \
    X(Zorvik::Shadow_follow)                  \
    X(Zorvik::Spiderlook)                     \
    X(Zorvik::TapToExitBackToGallery)         \
    X(Zorvik::AnimTriggerFromUITap)           \
    X(Zorvik::AnimationSync)                  \
    X(Zorvik::AnimationAudioSync)             \
    X(Zorvik::AnimationRandomAudioSync)       \
    X(Zorvik::AnimationSequencer)             \
    X(Zorvik::GrandfatherClock)               \
    X(Zorvik::RadioShowHourlyJingle)          \
    X(Zorvik::WallClock)                      \
    X(Zorvik::earthNetworkTime)               \
    X(Zorvik::StartShow)                      \
    X(Zorvik::TimelineSync)                   \
    X(Zorvik::TimelineSyncConfiguration)      \
    X(Zorvik::Temp360PositionFixer)           \
    X(Zorvik::TextureChoices)                 \
    X(Zorvik::ZorvikSceneCameraFollower)      \
    X(Zorvik::SecurityCameraScript)           \
    X(Zorvik::RemoveFromStubScenes)           \
    X(Zorvik::ObjectIsMoving)                 \
    X(Zorvik::NewObjectIsMoving)              \
    X(Zorvik::FallingRockAudioTrigger)        \
    X(Zorvik::BouncingRocksAudioTrigger)      \
    X(Zorvik::FallingRocksAudio)              \
    X(Zorvik::CESAudioControlScript)          \
    X(Zorvik::TunnelAudioSnapshot)            \
    X(Zorvik::TriggerAudio)                   \
    X(Zorvik::TriggerAudioSlideSwitch)        \
    X(Zorvik::TriggerCaveSFX)                 \
    X(Zorvik::SplashStartSFXScript)           \
    X(Zorvik::CESHoldingPatternAudio)         \
    X(Zorvik::FadeOutHoldingAudioTrigger)     \
    X(Zorvik::SpaceJunk)                      \
    X(Zorvik::MoveAroundScript)               \
    X(Zorvik::RollingRoad)                    \
    X(Zorvik::HandleRocket)                   \
    X(Zorvik::randomlyMoveAroundOrigin)       \
    X(Zorvik::flickerUVSwapper)               \
    X(Zorvik::parentthistosomething)          \
    X(Zorvik::FlickerLight)                   \
    X(Zorvik::HandleCarouselAndBeam)          \
    X(Zorvik::WaterTimer)                     \
    X(Zorvik::waterdrip)                      \
    X(Zorvik::RandomlyAnimateSprite)          \
    X(Zorvik::FadeLensFlare)                  \
    X(Zorvik::TrackMovingObject)              \
    X(Zorvik::pulsyColour)                    \
    X(Zorvik::pulsybox)

// Each entry becomes one use of the macro passed as X, so X(Zorvik::Session) turns into
// ZORVIK_DECLARE_COMPONENT(Zorvik::Session). The entries follow each other with no separator, so
// that macro has to end its own declaration. The names are fully qualified and the expansion
// stands outside namespace Zorvik. A new type needs one entry in the list, with a backslash on
// every line but the last. One header can serve several entries: SceneCameraTemplate.h provides
// both SceneCameraTemplate and PerExperienceLodBiasControl.
ZORVIK_PLACES_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

// Timeline clip behaviours, registered by the macro in their own .cpp.
#define ZORVIK_PLACES_PLAYABLE_BEHAVIOURS(X) \
    X(Zorvik::TextSwitcherBehaviour)        \
    X(Zorvik::NavMeshAgentControlBehaviour)

ZORVIK_PLACES_PLAYABLE_BEHAVIOURS(ZORVIK_DECLARE_PLAYABLE_BEHAVIOUR)

namespace Zorvik {

// The work sits in the initialiser of a function-local static, which C++ runs on the first call
// only. If two threads arrive together, one runs the lambda and the other waits until it has
// finished, so neither returns with the types half registered. If the lambda throws, the static
// stays unset and the next call starts again from the media components. Nothing called from the
// lambda may call this function again, because re-entering a static's initialisation is undefined
// behaviour.
void RegisterPlacesComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        // This has to stay ahead of the two lists: should a type ever be registered by both, the
        // earlier registration is the one that holds, so the media one would win. It sits inside
        // the guarded lambda, so repeated calls to RegisterPlacesComponents do not reach it again.
        RegisterMediaComponents();
        // The list declared above is expanded a second time, now with the calling macro, giving
        // one registration per entry in list order: AssetReferenceStub first, pulsybox last. The
        // clip behaviours follow from their own list, with their own pair of macros, so a clip
        // behaviour belongs in that list and not among the components. The returned true carries
        // no result; it only gives the static a value to be initialised with, and the cast to void
        // after the lambda keeps the compiler from warning that the variable is unused.
        ZORVIK_PLACES_COMPONENTS(ZORVIK_CALL_COMPONENT)
        ZORVIK_PLACES_PLAYABLE_BEHAVIOURS(ZORVIK_CALL_PLAYABLE_BEHAVIOUR)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
