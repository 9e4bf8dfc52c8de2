/*
 * Registers the feature components, the timeline clip behaviours and the onboarding step classes,
 * all from one call to RegisterFeatureComponents. Three macro lists hold the types, and each list
 * takes another macro as its argument X and applies it to every entry, so one list can produce
 * different code in different places. The component and clip lists are expanded twice, first at
 * file scope to declare what is needed and then inside the function to make the calls. The step
 * list is expanded once, inside the function, and pairs a kind with a class. A new type therefore
 * needs its header included here and one entry in the right list, and code that relies on a
 * registration needs the function to have run before it.
 */
#include "experiences/AnimationSync.h"
#include "experiences/FeatureComponents.h"

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/catalogue/AvatarCustomizationPackage.h"
#include "avatar/assembly/catalogue/AvatarCustomizationPackageItemList.h"
#include "avatar/assembly/catalogue/AvatarSetupBaseMaterials.h"
#include "avatar/assembly/colour/ColorWheelColorSetList.h"
#include "avatar/assembly/definition/AvatarCustomisation.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "menus/ToolkitSources.h"
#include "platform/ar/ArComponents.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "menus/reality/SwitchRealityButton.h"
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
#include "media/SceneVideoPlayer.h"
#include "media/VideoPlayerAnalytics.h"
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
#include "experiences/lighting/CopyLightAndMultiplyIntensity.h"
#include "experiences/lighting/DynamicLightProbeLayers.h"
#include "experiences/lighting/FlickerLightHD.h"
#include "experiences/lighting/LightAnchorFireMovement.h"
#include "experiences/lighting/LightingDataComponents.h"
#include "experiences/scene/ChairRemover.h"
#include "experiences/scene/DeveloperReadouts.h"
#include "experiences/scene/FacingComponents.h"
#include "experiences/scene/HandleProxyObjects.h"
#include "experiences/scene/HideDuringMenu.h"
#include "experiences/scene/Mono360Button.h"
#include "experiences/scene/PostEffects.h"
#include "experiences/scene/QuadEnabler.h"
#include "experiences/scene/SetCameraDepthSkybox.h"
#include "experiences/scene/SetRenderOrder.h"
#include "experiences/scene/TapToExitBackToGallery.h"
#include "experiences/scene/Temp360PositionFixer.h"
#include "experiences/scene/TextureChoices.h"
#include "experiences/scene/ZorvikSceneCameraFollower.h"
#include "experiences/scene/SecurityCameraScript.h"
#include "experiences/scene/RemoveFromStubScenes.h"
#include "experiences/scene/ObjectIsMoving.h"
#include "experiences/scene/NewObjectIsMoving.h"
#include "experiences/scene/FallingRockAudioTrigger.h"
#include "experiences/scene/BouncingRocksAudioTrigger.h"
#include "experiences/scene/FallingRocksAudio.h"
#include "experiences/scene/CESAudioControlScript.h"
#include "experiences/scene/TunnelAudioSnapshot.h"
#include "experiences/scene/TriggerAudio.h"
#include "experiences/scene/TriggerAudioSlideSwitch.h"
#include "experiences/scene/TriggerCaveSFX.h"
#include "experiences/scene/SplashStartSFXScript.h"
#include "experiences/scene/CESHoldingPatternAudio.h"
#include "experiences/scene/FadeOutHoldingAudioTrigger.h"
#include "experiences/scene/SpaceJunk.h"
#include "experiences/scene/MoveAroundScript.h"
#include "experiences/scene/RollingRoad.h"
#include "experiences/scene/HandleRocket.h"
#include "experiences/scene/randomlyMoveAroundOrigin.h"
#include "experiences/scene/flickerUVSwapper.h"
#include "experiences/scene/parentthistosomething.h"
#include "experiences/scene/FlickerLight.h"
#include "experiences/scene/HandleCarouselAndBeam.h"
#include "experiences/scene/WaterTimer.h"
#include "experiences/scene/waterdrip.h"
#include "experiences/scene/RandomlyAnimateSprite.h"
#include "experiences/scene/FadeLensFlare.h"
#include "experiences/scene/pulsyColour.h"
#include "experiences/scene/pulsybox.h"
#include "experiences/scene/TextSwitcherBehaviour.h"
#include "experiences/scene/NavMeshAgentControlBehaviour.h"
#include "platform/animation/PlayableBehaviourRegistry.h"
#include "media/MovieCam.h"
#include "media/MovieFlow.h"
#include "media/MovieUI_Menu.h"
#include "media/TheatreControl.h"
#include "media/MovieButton.h"
#include "media/MovieCloseButton.h"
#include "media/MovieUI_ContentInfo.h"
#include "media/MovieUI_Error.h"
#include "media/MovieUI_LoadingScreen.h"
#include "media/MovieUI_GridOptions.h"
#include "media/MovieUI_2DControls.h"
#include "media/MovieHudsMagicWindowSwitch.h"
#include "menus/MainMenuDigitalClock.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/OptionsMenu.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryDisclaimer.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/CanPublish.h"
#include "recording/RecordDialog.h"
#include "recording/RecordingScreen.h"
#include "menus/ExperiencesMenu.h"
#include "menus/AvatarMenu.h"
#include "menus/CreditsHandler.h"
#include "menus/NewHostBox.h"
#include "library/ContentLibraryFeatured.h"
#include "library/galleries/GalleryUI_2D.h"
#include "library/galleries/GalleryUI_360.h"
#include "library/pages/ContentLibraryDemoVideos.h"
#include "library/pages/ContentLibraryPackagesUI.h"
#include "library/galleries/GeoGallerySkyboxSwitcher.h"
#include "library/galleries/TVScreen.h"
#include "library/galleries/VuzIvorada360Object.h"
#include "recording/RelayRecord.h"
#include "library/pages/ContentDescriptionDialog.h"
#include "library/pages/ContentUploadDialog.h"
#include "library/pages/ContentLibraryPreview.h"
#include "library/pages/ContentInfoDialog.h"
#include "library/pages/ContentLibraryLocationSelector.h"
#include "library/pages/ContentLibraryMainPage.h"
#include "library/pages/ContentLibraryMainPagePreviews.h"
#include "library/pages/ContentLibraryPublishedUI.h"
#include "library/pages/ContentLibraryReplay.h"
#include "library/pages/ContentLibraryFilterMenu.h"
#include "library/pages/ContentLibraryGridItem.h"
#include "library/pages/ContentLibraryImagesUI.h"
#include "library/capture/Gyrolume.h"
#include "library/capture/Groupie.h"
#include "library/capture/ImageEffectCopyCamera.h"
#include "library/capture/ReadPanoConfig.h"
#include "library/capture/ScreenFadeControl.h"
#include "library/capture/SelfieCam.h"
#include "library/capture/SelfieHandleRemoteCameras.h"
#include "library/capture/CustomStereoCubemaps.h"
#include "media/ImageProvider.h"
#include "media/MediaCenter.h"
#include "media/MediaModule.h"
#include "media/MediaSurface.h"
#include "media/MovieFeatureWelcome.h"
#include "media/MovieStreams.h"
#include "media/PlayFeaturedMovie.h"
#include "media/ProjectorRuntime.h"
#include "media/VideoCarousel.h"
#include "media/VideoProvider.h"
#include "media/StereoCubemaps.h"
#include "media/SecondaryScreen.h"
#include "media/ZorvikVimeoPlayerMod.h"
#include "media/ZorvikVimeoVideoPlayer.h"
#include "media/ZorvikVimeoVideoController.h"
#include "media/StereoImages.h"
#include "media/TextureStereoCubemaps.h"
#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "menus/LookDownController.h"
#include "menus/LookUpController.h"
#include "menus/SystemMenuBall.h"
#include "menus/DisableSystemMenu.h"
#include "menus/DisableSystemMenuDuringShow.h"
#include "onboarding/BusyStateTutorial.h"
#include "onboarding/OrbiqTutorial.h"
#include "onboarding/ParloTutorial.h"
#include "onboarding/OrbiqInfoBox.h"
#include "onboarding/FileShareLibraryTutorial.h"
#include "onboarding/RecordPlaybackTutorial.h"
#include "onboarding/ConnectionScreenTutorial.h"
#include "onboarding/EditAvatarTutorial.h"
#include "onboarding/ExistingToAvatar2Tutorial.h"
#include "onboarding/MovieDisclaimerTutorial.h"
#include "onboarding/FileShareDestinationTutorial.h"
#include "menus/MiniMenu.h"
#include "menus/MiniMenuSeatInteraction.h"
#include "menus/SelectionWheel.h"
#include "menus/VUMeter.h"
#include "menus/VolumeControls.h"
#include "menus/MonoMenu.h"
#include "menus/SystemMenu.h"
#include "onboarding/OnboardingDirector.h"
#include "onboarding/OnboardedTourController.h"
#include "onboarding/OnboardedTourStep.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/CheckEmailAuthorisedStep.h"
#include "onboarding/DeviceSetupStep.h"
#include "onboarding/EmailConfirmStep.h"
#include "onboarding/EmailSelectionListStep.h"
#include "onboarding/EmailSelectorStartupStep.h"
#include "onboarding/OnlineCheck.h"
#include "onboarding/PlatformCheckStep.h"
#include "onboarding/PostWelcomeMessageStep.h"
#include "onboarding/ProfileLoadStep.h"
#include "onboarding/SelectRealityStep.h"
#include "onboarding/StartupChecks.h"
#include "onboarding/VideoWelcomeStep.h"
#include "onboarding/WaitForPermissionsStep.h"
#include "onboarding/WelcomeBackStep.h"
#include "onboarding/WelcomeMessageStep.h"
#include "onboarding/AvatarTutorialStep.h"
#include "onboarding/BusyStateTutorialStep.h"
#include "onboarding/ConnectionScreenTutorialStep.h"
#include "onboarding/GalleryDestinationFileShareTutorialStep.h"
#include "onboarding/ConnectionsListTutorialStep.h"
#include "onboarding/ContentLibraryFileTutorialStep.h"
#include "onboarding/DestinationsTutorialStep.h"
#include "onboarding/MenuBallIntroStep.h"
#include "onboarding/MenuIntroStep.h"
#include "onboarding/OculusAvatarTutorialStep.h"
#include "onboarding/TheatresTutorialStep.h"
#include "people/FeaturedPeople.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "people/MessageBubble.h"
#include "people/MessageEvents.h"
#include "people/MessageHandler.h"
#include "people/MessageView.h"
#include "people/PushNotifications.h"
#include "people/SocialModule.h"
#include "people/AmbassadorInformation.h"
#include "people/ConnectionScreenBubbleView.h"
#include "people/ConnectionScreenListEntry.h"
#include "people/ConnectionScreenListTabBar.h"
#include "people/ConnectionScreenListView.h"
#include "people/ConnectionScreenPersonMenu.h"
#include "people/ConnectionScreenPersonViews.h"
#include "people/ConnectionScreenSelfie.h"
#include "people/PlayerPreferenceCard.h"
#include "people/PlayerPreferences.h"
#include "people/PreferenceCard.h"
#include "people/SpectatePreferences.h"
#include "people/ConnectionScreenSmudges.h"
#include "people/ConnectionScreenTabBar.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/ComponentRegistry.h"
#include "recording/OrbiqAutoLoader.h"
#include "ui/ToolkitComponents.h"
#include "voice/NetVoiceReceive.h"
#include "voice/NetVoiceTransmit.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "voice/CommsIcon.h"
#include "voice/DetectCalls.h"
#include "voice/DetectHeadphones.h"
#include "voice/MicrophoneProperties.h"
#include "voice/ZorvikGoogleSpeech.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_FEATURES_COMPONENTS(X)             \
    X(Zorvik::AssetReferenceStub)                 \
    X(Zorvik::AvatarCustomisation)                \
    X(Zorvik::AvatarCustomizationDatabase)        \
    X(Zorvik::DynamicRealityMenu)                 \
    X(Zorvik::SwitchRealityButton)                \
    X(Zorvik::AvatarCustomizationPackage)         \
    X(Zorvik::AvatarCustomizationPackageItemList) \
    X(Zorvik::AvatarSetupBaseMaterials)           \
    X(Zorvik::ChangeClothes)                      \
    X(Zorvik::ColorWheelColorSetList)             \
    X(Zorvik::ContentLibrary)                     \
    X(Zorvik::ContentLibraryDisclaimer)           \
    X(Zorvik::ContentLibraryUI)                   \
    X(Zorvik::CanPublish)                         \
    X(Zorvik::RecordDialog)                       \
    X(Zorvik::RecordingScreen)                    \
    X(Zorvik::ExperiencesMenu)                    \
    X(Zorvik::AvatarMenu)                         \
    X(Zorvik::CreditsHandler)                     \
    X(Zorvik::NewHostBox)                         \
    X(Zorvik::ContentLibraryFeatured)             \
    X(Zorvik::GalleryUI_2D)                       \
    X(Zorvik::GalleryUI_360)                      \
    X(Zorvik::GeoGallerySkyboxSwitcher)           \
    X(Zorvik::TVScreen)                           \
    X(Zorvik::VuzIvorada360Object)                \
    X(Zorvik::ContentLibraryDemoVideos)           \
    X(Zorvik::ContentLibraryPackagesUI)           \
    X(Zorvik::UploadProgress)                     \
    X(Zorvik::RelayRecord)                        \
    X(Zorvik::ContentDescriptionDialog)           \
    X(Zorvik::ContentUploadDialog)                \
    X(Zorvik::ContentLibraryPreview)              \
    X(Zorvik::ContentInfoDialog)                  \
    X(Zorvik::ContentLibraryLocationSelector)     \
    X(Zorvik::ContentLibraryMainPage)             \
    X(Zorvik::ContentLibraryMainPagePreviews)     \
    X(Zorvik::ContentLibraryPublishedUI)          \
    X(Zorvik::ContentLibraryReplay)               \
    X(Zorvik::ContentLibraryFilterMenu)           \
    X(Zorvik::ContentLibraryGridItem)             \
    X(Zorvik::ContentLibraryImagesUI)             \
    X(Zorvik::ConnectionScreenUI)                 \
    X(Zorvik::AmbassadorInformation)              \
    X(Zorvik::ConnectionScreenBubbleView)         \
    X(Zorvik::ConnectionScreenListEntry)          \
    X(Zorvik::ConnectionScreenListTabBar)         \
    X(Zorvik::ConnectionScreenListView)           \
    X(Zorvik::ConnectionScreenPersonMenu)         \
    X(Zorvik::ConnectionScreenPersonViews)        \
    X(Zorvik::ConnectionScreenSelfie)             \
    X(Zorvik::PlayerPreferences)                  \
    X(Zorvik::PreferenceCard)                     \
    X(Zorvik::PlayerPreferenceCard)               \
    X(Zorvik::SpectatePreferences)                \
    X(Zorvik::ConnectionScreenSmudges)            \
    X(Zorvik::ConnectionScreenTabBar)             \
    X(Zorvik::Experience)                         \
    X(Zorvik::ExperienceDownloader)               \
    X(Zorvik::ExperienceDownloadingProgress)      \
    X(Zorvik::ExperienceLibrary)                  \
    X(Zorvik::ExperienceLoader)                   \
    X(Zorvik::Friends)                            \
    X(Zorvik::FriendRequests)                     \
    X(Zorvik::FeaturedPeople)                     \
    X(Zorvik::HDEnvironment)                      \
    X(Zorvik::HighDefOnly)                        \
    X(Zorvik::Home)                               \
    X(Zorvik::HostMaterial)                       \
    X(Zorvik::HostText)                           \
    X(Zorvik::Gyrolume)                           \
    X(Zorvik::Groupie)                            \
    X(Zorvik::ImageEffectCopyCamera)              \
    X(Zorvik::ReadPanoConfig)                     \
    X(Zorvik::ScreenFadeControl)                  \
    X(Zorvik::LookUpController)                   \
    X(Zorvik::LookDownController)                 \
    X(Zorvik::SystemMenuBall)                     \
    X(Zorvik::DisableSystemMenu)                  \
    X(Zorvik::DisableSystemMenuDuringShow)        \
    X(Zorvik::BusyStateTutorial)                  \
    X(Zorvik::OrbiqTutorial)                      \
    X(Zorvik::ParloTutorial)                      \
    X(Zorvik::OrbiqInfoBox)                       \
    X(Zorvik::FileShareLibraryTutorial)           \
    X(Zorvik::RecordPlaybackTutorial)             \
    X(Zorvik::ConnectionScreenTutorial)           \
    X(Zorvik::EditAvatarTutorial)                 \
    X(Zorvik::ExistingToAvatar2Tutorial)          \
    X(Zorvik::MovieDisclaimerTutorial)            \
    X(Zorvik::FileShareDestinationTutorial)       \
    X(Zorvik::MessageHandler)                     \
    X(Zorvik::MessageEvents)                      \
    X(Zorvik::MessageView)                        \
    X(Zorvik::MessageBubble)                      \
    X(Zorvik::PushNotifications)                  \
    X(Zorvik::SocialModule)                       \
    X(Zorvik::NullSocialProvider)                 \
    X(Zorvik::MiniMenu)                           \
    X(Zorvik::MiniMenuSeatInteraction)            \
    X(Zorvik::SelectionWheel)                     \
    X(Zorvik::VolumeControls)                     \
    X(Zorvik::VUMeter)                            \
    X(Zorvik::MonoMenu)                           \
    X(Zorvik::MovieStreams)                       \
    X(Zorvik::MultiSceneLite)                     \
    X(Zorvik::NetVoiceReceive)                    \
    X(Zorvik::CommsIcon)                          \
    X(Zorvik::NetBehaviourVoiceComms)             \
    X(Zorvik::NetVoiceTransmit)                   \
    X(Zorvik::DetectCalls)                        \
    X(Zorvik::DetectHeadphones)                   \
    X(Zorvik::ZorvikGoogleSpeech)                 \
    X(Zorvik::OnboardingDirector)                 \
    X(Zorvik::OnboardedTourController)            \
    X(Zorvik::OrbiqAutoLoader)                    \
    X(Zorvik::PerExperienceLodBiasControl)        \
    X(Zorvik::SceneCameraTemplate)                \
    X(Zorvik::SceneDefinition)                    \
    X(Zorvik::SelfieCam)                          \
    X(Zorvik::SelfieHandleRemoteCameras)          \
    X(Zorvik::CustomStereoCubemaps)               \
    X(Zorvik::Session)                            \
    X(Zorvik::StandardDefOnly)                    \
    X(Zorvik::StereoCubemaps)                     \
    X(Zorvik::MakeStereoImageLeftRight)           \
    X(Zorvik::MakeStereoImageTopBottom)           \
    X(Zorvik::StereoVideoUVs)                     \
    X(Zorvik::TextureStereoCubemaps)              \
    X(Zorvik::SecondaryScreen)                    \
    X(Zorvik::ZorvikVimeoPlayerMod)               \
    X(Zorvik::ZorvikVimeoVideoController)         \
    X(Zorvik::ZorvikVimeoVideoPlayer)             \
    X(Zorvik::SystemMenu)                         \
    X(Zorvik::ArcticPerformanceDebug)        \
    X(Zorvik::BakeToSkybox)                  \
    X(Zorvik::ChairRemover)                  \
    X(Zorvik::CopyLightAndMultiplyIntensity) \
    X(Zorvik::CopyLightAndMultiplyIntensityForMR) \
    X(Zorvik::DynamicLightProbeLayers)       \
    X(Zorvik::faceCamera)                    \
    X(Zorvik::faceCameraZ)                   \
    X(Zorvik::FlickerLightHD)                \
    X(Zorvik::HandleProxyObjects)            \
    X(Zorvik::HiddenGem)                     \
    X(Zorvik::HideDuringMenu)                \
    X(Zorvik::LightAnchorFireMovement)       \
    X(Zorvik::LightControlBehaviour)         \
    X(Zorvik::LightProbeChildScene)          \
    X(Zorvik::LightProbeParentScene)         \
    X(Zorvik::Mono360Button)                 \
    X(Zorvik::MovieCam)                      \
    X(Zorvik::MovieUI_Menu) \
    X(Zorvik::MovieFlow) \
    X(Zorvik::TheatreControl) \
    X(Zorvik::MovieButton) \
    X(Zorvik::MovieCloseButton) \
    X(Zorvik::MovieUI_ContentInfo) \
    X(Zorvik::MovieUI_Error) \
    X(Zorvik::MovieUI_LoadingScreen) \
    X(Zorvik::MovieUI_GridOptions) \
    X(Zorvik::MovieUI_2DControls) \
    X(Zorvik::MovieHudsMagicWindowSwitch) \
    X(Zorvik::PostEffects)                   \
    X(Zorvik::QuadEnabler)                   \
    X(Zorvik::RollGauge)                     \
    X(Zorvik::SetCameraDepthSkybox)          \
    X(Zorvik::SetRenderOrder)                \
    X(Zorvik::SetToHeadY)                    \
    X(Zorvik::Shadow_follow)                 \
    X(Zorvik::Spiderlook)                    \
    X(Zorvik::SystemBubbleMenu)              \
    X(Zorvik::OptionsMenu)                   \
    X(Zorvik::MainMenuDigitalClock)          \
    X(Zorvik::TapToExitBackToGallery)        \
    X(Zorvik::AnimTriggerFromUITap)          \
    X(Zorvik::AnimationSync)                 \
    X(Zorvik::SceneVideoPlayer)              \
    X(Zorvik::MediaModule)                   \
    X(Zorvik::MediaSurface)                  \
    X(Zorvik::MediaCenter)                   \
    X(Zorvik::ProjectorRuntime)              \
    X(Zorvik::VideoProvider)                 \
    X(Zorvik::ImageProvider)                 \
    X(Zorvik::PlayFeaturedMovie)             \
    X(Zorvik::MovieFeatureWelcome)           \
    X(Zorvik::VideoCarousel)                 \
    X(Zorvik::VideoPlayerAnalytics)          \
    X(Zorvik::ZorvikBuiltinEngineVideoPlayer) \
    X(Zorvik::AnimationAudioSync)            \
    X(Zorvik::AnimationRandomAudioSync)      \
    X(Zorvik::AnimationSequencer)            \
    X(Zorvik::GrandfatherClock)              \
    X(Zorvik::RadioShowHourlyJingle)         \
    X(Zorvik::WallClock)                     \
    X(Zorvik::earthNetworkTime)              \
    X(Zorvik::StartShow)                     \
    X(Zorvik::TimelineSync)                  \
    X(Zorvik::TimelineSyncConfiguration)     \
    X(Zorvik::Temp360PositionFixer)          \
    X(Zorvik::TextureChoices)           \
    X(Zorvik::ZorvikSceneCameraFollower) \
    X(Zorvik::SecurityCameraScript)     \
    X(Zorvik::RemoveFromStubScenes)     \
    X(Zorvik::ObjectIsMoving)           \
    X(Zorvik::NewObjectIsMoving)        \
    X(Zorvik::FallingRockAudioTrigger)  \
    X(Zorvik::BouncingRocksAudioTrigger) \
    X(Zorvik::FallingRocksAudio)        \
    X(Zorvik::CESAudioControlScript)    \
    X(Zorvik::TunnelAudioSnapshot)      \
    X(Zorvik::TriggerAudio)             \
    X(Zorvik::TriggerAudioSlideSwitch)  \
    X(Zorvik::TriggerCaveSFX)           \
    X(Zorvik::SplashStartSFXScript)     \
    X(Zorvik::CESHoldingPatternAudio)   \
    X(Zorvik::FadeOutHoldingAudioTrigger) \
    X(Zorvik::SpaceJunk)                \
    X(Zorvik::MoveAroundScript)         \
    X(Zorvik::RollingRoad)              \
    X(Zorvik::HandleRocket)             \
    X(Zorvik::randomlyMoveAroundOrigin) \
    X(Zorvik::flickerUVSwapper)         \
    X(Zorvik::parentthistosomething)    \
    X(Zorvik::FlickerLight)             \
    X(Zorvik::HandleCarouselAndBeam)    \
    X(Zorvik::WaterTimer)               \
    X(Zorvik::waterdrip)                \
    X(Zorvik::RandomlyAnimateSprite)    \
    X(Zorvik::FadeLensFlare)            \
    X(Zorvik::TrackMovingObject)        \
    X(Zorvik::pulsyColour)              \
    X(Zorvik::pulsybox)

// This is the declaration pass, and it has to stand before the function that makes the calls. It
// expands outside namespace Zorvik, which is why the entries spell out their namespace:
// X(Zorvik::Home) becomes ZORVIK_DECLARE_COMPONENT(Zorvik::Home). The list is one logical line
// joined by backslashes, so every entry but the last needs one at its end. A // comment placed
// inside the list would swallow all the entries after it, because lines are joined before comments
// are removed. Some entries, such as HighDefOnly and UploadProgress, have no include bearing their
// own name, since a header can declare several types.
ZORVIK_FEATURES_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

// Timeline clip behaviours, registered by the macro in their own .cpp.
// The onboarding step classes by kind: X(kind, class), the kind a StageStep name.
#define ZORVIK_FEATURES_ONBOARDING_STEPS(X) \
    X(StartupChecks, Zorvik::StartupChecks) \
    X(WelcomeMessage, Zorvik::WelcomeMessageStep) \
    X(PermissionsNotice, Zorvik::WaitForPermissionsStep) \
    X(AccountStartupChecks, Zorvik::EmailSelectorStartupStep) \
    X(EmailSelect, Zorvik::EmailSelectionListStep) \
    X(EmailConfirm, Zorvik::EmailConfirmStep) \
    X(EmailCheckStatus, Zorvik::CheckEmailAuthorisedStep) \
    X(OnlineCheck, Zorvik::OnlineCheck) \
    X(WelcomeBack, Zorvik::WelcomeBackStep) \
    X(DeviceSetup, Zorvik::DeviceSetupStep) \
    X(PostWelcomeMessage, Zorvik::PostWelcomeMessageStep) \
    X(ProfileLoad, Zorvik::ProfileLoadStep) \
    X(PlatformCheck, Zorvik::PlatformCheckStep) \
    X(Tour, Zorvik::OnboardedTourStep) \
    X(SelectReality, Zorvik::SelectRealityStep) \
    X(VideoFeatureWelcome, Zorvik::VideoWelcomeStep) \
    X(AvatarTutorial, Zorvik::AvatarTutorialStep) \
    X(MenuIntro, Zorvik::MenuIntroStep) \
    X(MenuMonitorConnections, Zorvik::ConnectionScreenTutorialStep) \
    X(GalleryDestination, Zorvik::GalleryDestinationFileShareTutorialStep) \
    X(MenuMonitorStatus, Zorvik::BusyStateTutorialStep) \
    X(MenuMonitorDestinations, Zorvik::DestinationsTutorialStep) \
    X(MenuMonitorFiles, Zorvik::ContentLibraryFileTutorialStep) \
    X(OculusAvatarTutorial, Zorvik::OculusAvatarTutorialStep) \
    X(MenuMonitorConnectionsList, Zorvik::ConnectionsListTutorialStep) \
    X(MenuMonitorTheatres, Zorvik::TheatresTutorialStep) \
    X(MenuMonitorMenuBall, Zorvik::MenuBallIntroStep)
#define ZORVIK_CALL_ONBOARDING_STEP(Kind, Type) OnboardingDirector::RegisterStep<Type>(StageStep::Kind);

#define ZORVIK_FEATURES_PLAYABLE_BEHAVIOURS(X) \
    X(Zorvik::TextSwitcherBehaviour)          \
    X(Zorvik::NavMeshAgentControlBehaviour)

ZORVIK_FEATURES_PLAYABLE_BEHAVIOURS(ZORVIK_DECLARE_PLAYABLE_BEHAVIOUR)

namespace Zorvik {

// Does its work in the initialiser of a function-local static, so the first call runs the lambda
// and later calls find the value set and return at once. The language also makes a second thread
// that arrives during the first run wait until it ends. If the lambda were to throw, the static
// would stay uninitialised and the next call would start again from the top, repeating the steps
// that had already succeeded. Nothing called from the lambda may call this function again, because
// re-entering the initialisation of a local static is undefined behaviour. The value itself
// carries no information, and the cast to void only keeps the compiler from warning that it is
// unused.
void RegisterFeatureComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        // The order of the steps in this lambda carries meaning where two of them name the same
        // type, because the earlier registration is the one that stays. The toolkit's components
        // go first, so an entry of the same type in the list below would be reported and would not
        // replace the toolkit's. Move a step only after checking that it shares no type with the
        // steps it passes.
        RegisterToolkitComponents();
        // This and the next two calls install sources and do not go through the macro lists, so
        // adding a component to a list has no effect on them. They sit inside the once-only lambda
        // like the rest, which means they too run a single time however often
        // RegisterFeatureComponents is called. All three finish before the first entry of the
        // component list is registered, so their code cannot count on a feature component from
        // that list being registered already.
        InstallToolkitSources();
        // Like its neighbours, this call takes no argument and no result of it is looked at here,
        // so the lambda goes on to the next step whatever the call reports by return value. Only
        // an exception would stop the sequence, and it would then leave the media sources, the AR
        // components and everything after them undone until a later call tried again.
        InstallPeopleSources();
        // This is the last of the source installers, and from the next line on the lambda only
        // registers types and asset files. A new installer for another feature area fits beside
        // these three, where it still runs ahead of the component list.
        InstallMediaSources();
        // The AR components are registered by a function of the engine layer, hence the Engine
        // qualifier, and they are not entries of the list below. The header for this call is the
        // one under platform/ar. As this runs before the list, an AR type that was also entered
        // there would keep the registration made here.
        Engine::RegisterArComponents();
        // This is the call pass over the same list that was declared above, so the two cannot
        // drift apart: an entry added or removed changes both. Entries are registered from top to
        // bottom, AssetReferenceStub first and pulsybox last. The list puts only white space
        // between entries, so the macro passed in must end its own statement, and for the same
        // reason no semicolon follows here. The whole expansion counts as this one source line, so
        // a compile error or a breakpoint in any entry is shown here and the type name in the
        // message tells which one it is. An abstract base such as ExperiencePreparer has no entry.
        ZORVIK_FEATURES_COMPONENTS(ZORVIK_CALL_COMPONENT)
        ZORVIK_FEATURES_PLAYABLE_BEHAVIOURS(ZORVIK_CALL_PLAYABLE_BEHAVIOUR)
        MicrophoneProperties::RegisterAssetFiles();
        // MicrophoneProperties and OnboardingFlow are not in the component list. Each brings in
        // its asset files through a static function of its own, which needs no instance to exist
        // yet. Another class of this sort therefore needs its own call at this point, as an entry
        // in one of the macro lists would not make that call. The flow's asset files are
        // registered before the step classes below, and both are done by the time
        // RegisterFeatureComponents returns.
        OnboardingFlow::RegisterAssetFiles();
        // Each entry becomes one call, so X(Tour, Zorvik::OnboardedTourStep) turns into
        // OnboardingDirector::RegisterStep<Zorvik::OnboardedTourStep>(StageStep::Tour); with the
        // semicolon supplied by the macro. OnboardingDirector and StageStep are written there
        // without a namespace, so the expansion has to stay where Zorvik's names are visible. A
        // misspelt kind fails to compile, but a valid kind paired with the wrong step class may
        // not. Check the pairs by eye, because the names often differ: MenuMonitorStatus goes with
        // BusyStateTutorialStep and PermissionsNotice with WaitForPermissionsStep. In the list
        // each kind and each class occurs once. No declaration pass is needed, since the included
        // headers supply the classes.
        ZORVIK_FEATURES_ONBOARDING_STEPS(ZORVIK_CALL_ONBOARDING_STEP)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
