#include "experiences/FeatureComponents.h"

#include "audio/AudioSystem.h"
#include "audio/AudioToolsComponents.h"
#include "audio/GetDTSSpatialParamsMultiplier.h"
#include "audio/KX_Audio_Container.h"
#include "audio/KX_Audio_Controller_Controller.h"
#include "audio/KX_AudioLoopVolume.h"
#include "audio/KX_AudioSequencer.h"
#include "audio/KX_Audio_Filter.h"
#include "audio/KX_Audio_Player.h"
#include "audio/PlayOneTimeStartUp.h"
#include "audio/SceneSpatialParams.h"
#include "audio/SpatialParams.h"
#include "audio/Stub_TBE.h"
#include "audio/ZorvikAudioActivationTrack.h"
#include "audio/ZorvikAudioAnimEvent.h"
#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikAudioContainerSpawner.h"
#include "audio/ZorvikAudioListener.h"
#include "audio/ZorvikAudioMiniProfiler.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "audio/ZorvikAudioSource.h"
#include "audio/TBE_Environment.h"
#include "audio/MixerSnapshotOnEnable.h"
#include "audio/Mixer.h"
#include "audio/DuckAudioWhenInSession.h"
#include "audio/ZorvikMixer.h"
#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/catalogue/AvatarCustomizationPackage.h"
#include "avatar/assembly/catalogue/AvatarCustomizationPackageItemList.h"
#include "avatar/assembly/catalogue/AvatarSetupBaseMaterials.h"
#include "avatar/assembly/definition/AvatarCustomisation.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/ColorWheelColorSetList.h"
#include "devtools/PlotOnMe.h"
#include "devtools/ProfilerLite.h"
#include "devtools/RuntimePerformanceMonitor.h"
#include "experiences/AssetReferenceStub.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceDownloader.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "experiences/HDEnvironment.h"
#include "experiences/Home.h"
#include "experiences/HostSceneBehaviour.h"
#include "experiences/MultiSceneLite.h"
#include "experiences/SceneCameraTemplate.h"
#include "experiences/SceneDefinition.h"
#include "experiences/Session.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryDisclaimer.h"
#include "library/capture/Gyrolume.h"
#include "library/capture/SelfieCam.h"
#include "media/MovieStreams.h"
#include "media/StereoCubemaps.h"
#include "menus/MenuBallController.h"
#include "menus/MiniMenu.h"
#include "menus/SystemMenu.h"
#include "net/sessions/SessionCoreComponents.h"
#include "onboarding/OnboardingDirector.h"
#include "people/Friends.h"
#include "people/MessageHandler.h"
#include "platform/engine/ComponentRegistry.h"
#include "recording/OrbiqAutoLoader.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubblePulse.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/ProgressBar.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/GazeTimer.h"
#include "ui/Notifications.h"
#include "ui/bubbles/UISFX.h"
#include "ui/input/InputHandler.h"
#include "ui/input/InteractionController.h"
#include "ui/input/MouseUI.h"
#include "ui/input/Outline.h"
#include "ui/input/OutlineInstance.h"
#include "ui/input/OutlineInstancePool.h"
#include "ui/input/OutlineInteractable.h"
#include "ui/input/OutlineSceneDefaults.h"
#include "ui/input/Reticule.h"
#include "ui/input/TwistSelect.h"
#include "ui/input/ZorvikSpeech.h"
#include "voice/NetVoiceReceive.h"
#include "voice/NetVoiceTransmit.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "voice/CommsIcon.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_FEATURES_COMPONENTS(X)             \
    X(Zorvik::AssetReferenceStub)                 \
    X(Zorvik::AudioSystem)                        \
    X(Zorvik::AvatarCustomisation)                \
    X(Zorvik::AvatarCustomizationDatabase)        \
    X(Zorvik::AvatarCustomizationMenu2)           \
    X(Zorvik::AvatarCustomizationPackage)         \
    X(Zorvik::AvatarCustomizationPackageItemList) \
    X(Zorvik::AvatarSetupBaseMaterials)           \
    X(Zorvik::BubbleNode2)                        \
    X(Zorvik::Bubble2)                            \
    X(Zorvik::BubbleGaze)                         \
    X(Zorvik::BubbleLabel)                        \
    X(Zorvik::BubblePulse)                        \
    X(Zorvik::NodeUI)                             \
    X(Zorvik::ProgressBar)                        \
    X(Zorvik::UIPaneAnimator)                     \
    X(Zorvik::ChangeClothes)                      \
    X(Zorvik::ColorWheelColorSetList)             \
    X(Zorvik::ContentLibrary)                     \
    X(Zorvik::ContentLibraryDisclaimer)           \
    X(Zorvik::DuckAudioWhenInSession)             \
    X(Zorvik::Experience)                         \
    X(Zorvik::ExperienceDownloader)               \
    X(Zorvik::ExperienceLibrary)                  \
    X(Zorvik::ExperienceLoader)                   \
    X(Zorvik::Friends)                            \
    X(Zorvik::GazeInputModule)                    \
    X(Zorvik::GazeTimer)                          \
    X(Zorvik::GetDTSSpatialParamsMultiplier)      \
    X(Zorvik::HDEnvironment)                      \
    X(Zorvik::HighDefOnly)                        \
    X(Zorvik::Home)                               \
    X(Zorvik::HostMaterial)                       \
    X(Zorvik::HostText)                           \
    X(Zorvik::Gyrolume)                           \
    X(Zorvik::InputHandler)                       \
    X(Zorvik::InteractionController)              \
    X(Zorvik::KX_Audio_Container)                 \
    X(Zorvik::KX_Audio_Controller_Controller)     \
    X(Zorvik::KX_Audio_Filter)                    \
    X(Zorvik::KX_Audio_Player)                    \
    X(Zorvik::KX_AudioLoopVolume)                 \
    X(Zorvik::KX_AudioSequencer)                  \
    X(Zorvik::MenuBallController)                 \
    X(Zorvik::MessageHandler)                     \
    X(Zorvik::MiniMenu)                           \
    X(Zorvik::Mixer)                              \
    X(Zorvik::MixerSnapshotOnEnable)              \
    X(Zorvik::MouseUI)                            \
    X(Zorvik::MovieStreams)                       \
    X(Zorvik::MultiSceneLite)                     \
    X(Zorvik::NetVoiceReceive)                    \
    X(Zorvik::NetVoiceTransmit)                   \
    X(Zorvik::NetBehaviourVoiceComms)             \
    X(Zorvik::CommsIcon)                          \
    X(Zorvik::Notifications)                      \
    X(Zorvik::OnboardingDirector)                 \
    X(Zorvik::OrbiqAutoLoader)                    \
    X(Zorvik::Outline)                            \
    X(Zorvik::OutlineInstance)                    \
    X(Zorvik::OutlineInstancePool)                \
    X(Zorvik::OutlineInteractable)                \
    X(Zorvik::OutlineSceneDefaults)               \
    X(Zorvik::PerExperienceLodBiasControl)        \
    X(Zorvik::PlayOneTimeStartUp)                 \
    X(Zorvik::PlotOnMe)                           \
    X(Zorvik::ProfilerLite)                       \
    X(Zorvik::Reticule)                           \
    X(Zorvik::RuntimePerformanceMonitor)          \
    X(Zorvik::SceneCameraTemplate)                \
    X(Zorvik::SceneDefinition)                    \
    X(Zorvik::SceneSpatialParams)                 \
    X(Zorvik::SelfieCam)                          \
    X(Zorvik::Session)                            \
    X(Zorvik::SpatialParams)                      \
    X(Zorvik::StandardDefOnly)                    \
    X(Zorvik::StereoCubemaps)                     \
    X(Zorvik::Stub_TBE_Initialise)                \
    X(Zorvik::Stub_TBE_InitialiseRoomModelling)   \
    X(Zorvik::Stub_TBE_SourceControl)             \
    X(Zorvik::SystemMenu)                         \
    X(Zorvik::TBE_Environment)                    \
    X(Zorvik::TwistSelect)                        \
    X(Zorvik::UISFX)                              \
    X(Zorvik::ZorvikAudioActivationTrack)         \
    X(Zorvik::ZorvikAudioAnimEvent)               \
    X(Zorvik::ZorvikAudioClip)                    \
    X(Zorvik::ZorvikAudioContainerSpawner)        \
    X(Zorvik::ZorvikAudioListener)                \
    X(Zorvik::ZorvikAudioMiniProfiler)            \
    X(Zorvik::ZorvikAudioSequenceContainer)       \
    X(Zorvik::ZorvikAudioSource)                  \
    X(Zorvik::ZorvikMixer)                        \
    ZORVIK_AUDIO_TOOLS_COMPONENTS(X)              \
    X(Zorvik::ZorvikSpeech)

ZORVIK_FEATURES_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Zorvik {

void RegisterFeatureComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        RegisterSessionCoreComponents();
        ZORVIK_FEATURES_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
