/*
 * Gathers the component types of the menus, content library and onboarding into one registration
 * call. Two row lists drive it: one names component types, the other pairs an onboarding step kind
 * with the class that carries it out. Each list takes a macro as its argument and applies it row
 * by row, so the component list serves both for the declarations at global scope and for the calls
 * inside the function. RegisterFeatureComponents runs the floor below first, then installs the
 * calls by which lower floors reach up, then registers its own components, the asset files and the
 * steps.
 */
#include "features/FeatureComponents.h"

#include "experiences/PlacesComponents.h"
#include "features/PlacesSources.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryDisclaimer.h"
#include "library/ContentLibraryFeatured.h"
#include "library/ContentLibraryUI.h"
#include "library/capture/CustomStereoCubemaps.h"
#include "library/capture/Groupie.h"
#include "library/capture/Gyrolume.h"
#include "library/capture/ImageEffectCopyCamera.h"
#include "library/capture/ReadPanoConfig.h"
#include "library/capture/ScreenFadeControl.h"
#include "library/capture/SelfieCam.h"
#include "library/capture/SelfieHandleRemoteCameras.h"
#include "library/galleries/GalleryUI_2D.h"
#include "library/galleries/GalleryUI_360.h"
#include "library/galleries/GeoGallerySkyboxSwitcher.h"
#include "library/galleries/TVScreen.h"
#include "library/galleries/VuzIvorada360Object.h"
#include "library/pages/CanPublish.h"
#include "library/pages/ContentDescriptionDialog.h"
#include "library/pages/ContentInfoDialog.h"
#include "library/pages/ContentLibraryDemoVideos.h"
#include "library/pages/ContentLibraryFilterMenu.h"
#include "library/pages/ContentLibraryGridItem.h"
#include "library/pages/ContentLibraryImagesUI.h"
#include "library/pages/ContentLibraryLocationSelector.h"
#include "library/pages/ContentLibraryMainPage.h"
#include "library/pages/ContentLibraryMainPagePreviews.h"
#include "library/pages/ContentLibraryPackagesUI.h"
#include "library/pages/ContentLibraryPreview.h"
#include "library/pages/ContentLibraryPublishedUI.h"
#include "library/pages/ContentLibraryReplay.h"
#include "library/pages/ContentUploadDialog.h"
#include "library/pages/RecordDialog.h"
#include "menus/AvatarMenu.h"
#include "menus/CreditsHandler.h"
#include "menus/DisableSystemMenu.h"
#include "menus/DisableSystemMenuDuringShow.h"
#include "menus/ExperiencesMenu.h"
#include "menus/LookDownController.h"
#include "menus/LookUpController.h"
#include "menus/MainMenuDigitalClock.h"
#include "menus/MiniMenu.h"
#include "menus/MiniMenuSeatInteraction.h"
#include "menus/MonoMenu.h"
#include "menus/NewHostBox.h"
#include "menus/OptionsMenu.h"
#include "menus/RecordingScreen.h"
#include "menus/SelectionWheel.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "menus/SystemMenuBall.h"
#include "menus/ToolkitSources.h"
#include "menus/VUMeter.h"
#include "menus/VolumeControls.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "menus/reality/SwitchRealityButton.h"
#include "onboarding/AvatarTutorialStep.h"
#include "onboarding/BusyStateTutorial.h"
#include "onboarding/BusyStateTutorialStep.h"
#include "onboarding/CheckEmailAuthorisedStep.h"
#include "onboarding/ConnectionScreenTutorial.h"
#include "onboarding/ConnectionScreenTutorialStep.h"
#include "onboarding/ConnectionsListTutorialStep.h"
#include "onboarding/ContentLibraryFileTutorialStep.h"
#include "onboarding/DestinationsTutorialStep.h"
#include "onboarding/DeviceSetupStep.h"
#include "onboarding/EditAvatarTutorial.h"
#include "onboarding/EmailConfirmStep.h"
#include "onboarding/EmailSelectionListStep.h"
#include "onboarding/EmailSelectorStartupStep.h"
#include "onboarding/ExistingToAvatar2Tutorial.h"
#include "onboarding/FileShareDestinationTutorial.h"
#include "onboarding/FileShareLibraryTutorial.h"
#include "onboarding/GalleryDestinationFileShareTutorialStep.h"
#include "onboarding/MenuBallIntroStep.h"
#include "onboarding/MenuIntroStep.h"
#include "onboarding/MovieDisclaimerTutorial.h"
#include "onboarding/OculusAvatarTutorialStep.h"
#include "onboarding/OnboardedTourController.h"
#include "onboarding/OnboardedTourStep.h"
#include "onboarding/OnboardingDirector.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnlineCheck.h"
#include "onboarding/OrbiqInfoBox.h"
#include "onboarding/OrbiqTutorial.h"
#include "onboarding/ParloTutorial.h"
#include "onboarding/PlatformCheckStep.h"
#include "onboarding/PostWelcomeMessageStep.h"
#include "onboarding/ProfileLoadStep.h"
#include "onboarding/RecordPlaybackTutorial.h"
#include "onboarding/SelectRealityStep.h"
#include "onboarding/StartupChecks.h"
#include "onboarding/TheatresTutorialStep.h"
#include "onboarding/VideoWelcomeStep.h"
#include "onboarding/WaitForPermissionsStep.h"
#include "onboarding/WelcomeBackStep.h"
#include "onboarding/WelcomeMessageStep.h"
#include "platform/ar/ArComponents.h"
#include "platform/engine/ComponentRegistry.h"

// The screens: menus, the content library and onboarding (the tools above
// register theirs in devtools/ToolsComponents.cpp). Each type is registered
// by the macro in its own .cpp.
#define ZORVIK_FEATURES_COMPONENTS(X)                \
    X(Zorvik::DynamicRealityMenu)                    \
    X(Zorvik::SwitchRealityButton)                   \
    X(Zorvik::ContentLibrary)                        \
    X(Zorvik::ContentLibraryDisclaimer)              \
    X(Zorvik::ContentLibraryUI)                      \
    X(Zorvik::CanPublish)                            \
    X(Zorvik::RecordDialog)                          \
    X(Zorvik::RecordingScreen)                       \
    X(Zorvik::ExperiencesMenu)                       \
    X(Zorvik::AvatarMenu)                            \
    X(Zorvik::CreditsHandler)                        \
    X(Zorvik::NewHostBox)                            \
    X(Zorvik::ContentLibraryFeatured)                \
    X(Zorvik::GalleryUI_2D)                          \
    X(Zorvik::GalleryUI_360)                         \
    X(Zorvik::GeoGallerySkyboxSwitcher)              \
    X(Zorvik::TVScreen)                              \
    X(Zorvik::VuzIvorada360Object)                   \
    X(Zorvik::ContentLibraryDemoVideos)              \
    X(Zorvik::ContentLibraryPackagesUI)              \
    X(Zorvik::UploadProgress)                        \
    X(Zorvik::ContentDescriptionDialog)              \
    X(Zorvik::ContentUploadDialog)                   \
    X(Zorvik::ContentLibraryPreview)                 \
    X(Zorvik::ContentInfoDialog)                     \
    X(Zorvik::ContentLibraryLocationSelector)        \
    X(Zorvik::ContentLibraryMainPage)                \
    X(Zorvik::ContentLibraryMainPagePreviews)        \
    X(Zorvik::ContentLibraryPublishedUI)             \
    X(Zorvik::ContentLibraryReplay)                  \
    X(Zorvik::ContentLibraryFilterMenu)              \
    X(Zorvik::ContentLibraryGridItem)                \
    X(Zorvik::ContentLibraryImagesUI)                \
    X(Zorvik::Gyrolume)                              \
    X(Zorvik::Groupie)                               \
    X(Zorvik::ImageEffectCopyCamera)                 \
    X(Zorvik::ReadPanoConfig)                        \
    X(Zorvik::ScreenFadeControl)                     \
    X(Zorvik::LookUpController)                      \
    X(Zorvik::LookDownController)                    \
    X(Zorvik::SystemMenuBall)                        \
    X(Zorvik::DisableSystemMenu)                     \
    X(Zorvik::DisableSystemMenuDuringShow)           \
    X(Zorvik::BusyStateTutorial)                     \
    X(Zorvik::OrbiqTutorial)                         \
    X(Zorvik::ParloTutorial)                         \
    X(Zorvik::OrbiqInfoBox)                          \
    X(Zorvik::FileShareLibraryTutorial)              \
    X(Zorvik::RecordPlaybackTutorial)                \
    X(Zorvik::ConnectionScreenTutorial)              \
    X(Zorvik::EditAvatarTutorial)                    \
    X(Zorvik::ExistingToAvatar2Tutorial)             \
    X(Zorvik::MovieDisclaimerTutorial)               \
    X(Zorvik::FileShareDestinationTutorial)          \
    X(Zorvik::MiniMenu)                              \
    X(Zorvik::MiniMenuSeatInteraction)               \
    X(Zorvik::SelectionWheel)                        \
    X(Zorvik::VolumeControls)                        \
    X(Zorvik::VUMeter)                               \
    X(Zorvik::MonoMenu)                              \
    X(Zorvik::OnboardingDirector)                    \
    X(Zorvik::OnboardedTourController)               \
    X(Zorvik::SelfieCam)                             \
    X(Zorvik::SelfieHandleRemoteCameras)             \
    X(Zorvik::CustomStereoCubemaps)                  \
    X(Zorvik::SystemMenu)                            \
    X(Zorvik::SystemBubbleMenu)                      \
    X(Zorvik::OptionsMenu)                           \
    X(Zorvik::MainMenuDigitalClock)

// Applies the declaring macro to each row, so the first row becomes
// ZORVIK_DECLARE_COMPONENT(Zorvik::DynamicRealityMenu). The same list is expanded again with
// ZORVIK_CALL_COMPONENT below, which keeps declarations and calls in step: a type added to the
// list gets both, and one left out gets neither. The rows spell out Zorvik:: because this
// expansion stands outside the namespace. Every row but the last ends in a backslash, so a type
// appended at the end needs one added to the row before it, or the new row falls outside the
// macro.
ZORVIK_FEATURES_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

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

namespace Zorvik {

// The work hangs on the initializer of a function-local static. C++ runs that on the first call
// only, and a second thread calling meanwhile waits until it has finished, so no caller returns
// with half of the types registered. The lambda returns true merely to give the static a value. If
// a step throws, the static stays uninitialized and the next call starts again from the top,
// repeating the steps that had succeeded. Nothing called from the lambda may call this function
// again, since re-entering a static's initializer is undefined behaviour.
void RegisterFeatureComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        // The places come first, before this floor's own types. Because the first registration of
        // a type wins, a type named in both would keep the one made by the floor below, and the
        // later one here would only be reported.
        RegisterPlacesComponents();
        // This call and the three after it hand lower floors their way up. The lower code cannot
        // include menus or library headers without turning the dependency round, so it calls
        // through functions installed from here. They go in before this floor's components are
        // registered.
        InstallToolkitSources();
        InstallPeopleSources();
        InstallMediaSources();
        // Defined in features/PlacesSources.cpp. It only builds and hands over lambdas, which look
        // up the menu, head or library when they are called. That is why it can run here, before
        // those types are registered and before any instance of them has to exist.
        InstallPlacesSources();
        Engine::RegisterArComponents();
        // Second expansion of the component list, this time as statements in a function body. No
        // semicolon follows the line or separates the rows, so the macro passed in has to yield a
        // complete statement for each row. The calls run in list order, top to bottom.
        ZORVIK_FEATURES_COMPONENTS(ZORVIK_CALL_COMPONENT)
        OnboardingFlow::RegisterAssetFiles();
        // Each row becomes one statement: X(Tour, Zorvik::OnboardedTourStep) turns into
        // OnboardingDirector::RegisterStep<Zorvik::OnboardedTourStep>(StageStep::Tour);. The
        // helper macro writes OnboardingDirector and StageStep without a namespace, so it has to
        // be expanded inside Zorvik, as here. A kind that StageStep does not have fails to
        // compile. Kind and class names often differ, for instance MenuMonitorStatus goes with
        // BusyStateTutorialStep, so look a step up by its row and not by its name.
        ZORVIK_FEATURES_ONBOARDING_STEPS(ZORVIK_CALL_ONBOARDING_STEP)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
