/*
 * Fills the callback tables MenuSources, ScreenSources, PeopleSources and MediaSources, through
 * which other code reaches the menus, tutorials, experiences and content library without including
 * them. Each function builds a local Calls struct, assigns its lambdas and passes it to Install as
 * its last step. The lambdas capture nothing and look up their singletons when called, so the
 * tables can be installed before the menu or the libraries exist. The three functions do not
 * depend on each other's order.
 */
#include "menus/ToolkitSources.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/SceneDefinition.h"
#include "facts/ARSources.h"
#include "facts/MediaSources.h"
#include "facts/MenuSources.h"
#include "facts/PeopleSources.h"
#include "facts/ScreenSources.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryOpenAs.h"
#include "library/ContentLibraryUI.h"
#include "library/galleries/GalleryUI_Thumbnail.h"
#include "library/records/LibraryFile.h"
#include "menus/MenuBallController.h"
#include "menus/MiniMenu.h"
#include "menus/MonoMenu.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/VolumeControls.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "menus/SystemMenu.h"
#include "onboarding/MovieDisclaimerTutorial.h"
#include "onboarding/Onboarding.h"
#include "onboarding/OrbiqInfoBox.h"
#include "onboarding/OrbiqTutorial.h"
#include "onboarding/ParloTutorial.h"
#include "onboarding/Tutorial.h"
#include "people/ConnectionScreenUI.h"
#include "people/MessageHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "recording/OrbiqAutoLoader.h"
#include "ui/bubbles/NodeUI.h"

namespace Zorvik {

void InstallToolkitSources() {
    MenuSources::Calls menu;
    menu.exists = [] { return SystemMenu::exists(); };
    // Asks the menu as the notification pool always has: an error is logged without one.
    menu.transform = []() -> Engine::Transform* {
        SystemMenu* m = SystemMenu::instance();
        return m ? m->transform() : nullptr;
    };
    // Null without a system menu, so the caller has to test the result; the same holds for the
    // modal layer below.
    menu.nodeUI = []() -> NodeUI* { return SystemMenu::exists() ? SystemMenu::instance()->nodeUI.get() : nullptr; };
    menu.modalDialogueBubbles = []() -> NodeUI* {
        return SystemMenu::exists() ? SystemMenu::instance()->modalDialogueBubbles.get() : nullptr;
    };
    // Takes a pointer, unlike the loop calls, because Play accepts a missing record: it logs that
    // and plays nothing.
    menu.play = [](const UISFXRecord* sound) { SystemMenu::Play(sound); };
    menu.playLoop = [](const UISFXRecord& sound) { SystemMenu::PlayLoop(sound); };
    menu.stopLoop = [](const UISFXRecord& sound) { SystemMenu::StopLoop(sound); };
    menu.close = [] { SystemMenu::Close(); };
    menu.isBusy = [] { return SystemMenu::IsBusy(); };
    menu.setMenuBallHidden = [](bool hidden) { SystemMenu::SetMenuBallHidden(hidden); };
    menu.forceActive = [] { return SystemMenu::exists() && SystemMenu::instance()->m_forceActive; };
    // Gives the ball's position only while the user could notice it: a controller exists, the ball
    // is not hidden, its size is above 0, and the user looks or points roughly at it. A ball of
    // size 0 gives no position even when looked straight at.
    menu.ballInView = []() -> std::optional<Engine::Vector3> {
        MenuBallController* ball = SystemMenu::GetController();
        if (ball && !SystemMenu::IsHidden() && ball->GetBallSize() > 0 &&
            (ball->IsLookingVaguelyTowards() || ball->IsPointingVaguelyTowards()))
            return ball->GetBallPosition();
        return std::nullopt;
    };
    menu.bubbleFromPool = [](Engine::Transform* parent, const std::string& name) {
        return SystemMenu::GetBubbleFromPool(parent, name);
    };
    menu.wartFromPool = [](Engine::Transform* parent, const std::string& name) {
        return SystemMenu::GetWartFromPool(parent, name);
    };
    menu.miniMenuOpen = [] { return MiniMenu::isOpen(); };
    menu.singleShotSound = [] { return SystemMenu::instance()->singleShotSound; };
    // Installed after the last assignment, so no caller can meet a half-filled table.
    MenuSources::Install(menu);

    ScreenSources::Calls screens;
    screens.onboardingRunning = [] { return Onboarding::IsRunning(); };
    screens.conversationOpen = [] { return MessageHandler::exists() && MessageHandler::instance()->ConversationOpen; };
    screens.connectionScreenActive = [] { return ConnectionScreenUI::IsActive(); };
    screens.contentLibraryActive = [] { return ContentLibraryUI::IsActive(); };
    // An object counts as an experience root only if it carries the Experience component itself;
    // its parents and children are not searched.
    screens.isExperienceRoot = [](Engine::GameObject& object) { return object.GetComponent<Experience>() != nullptr; };
    ScreenSources::Install(screens);
}

void InstallPeopleSources() {
    // PeopleSources holds its own copies of the two tutorial keys. Changing a key on one side only
    // stops the build here, instead of leaving a finished tutorial looking unfinished. string_view
    // makes the comparison one of text, not of addresses.
    static_assert(PeopleSources::ORBIQ_COMPLETED_KEY == std::string_view(OrbiqTutorial::COMPLETED_KEY));
    static_assert(PeopleSources::PARLO_COMPLETED_KEY == std::string_view(ParloTutorial::COMPLETED_KEY));
    PeopleSources::Calls people;
    people.inTutorial = [] { return SystemMenu::exists() && SystemMenu::instance()->inTutorial; };
    // Tests the UserSet bit alone, not busyness in general. With UserSet and InTutorial set the
    // mask is 1 + 4 = 5 and this is true; in a tutorial alone the mask is 4 and it is false,
    // though IsBusy is true.
    people.busyByUser = [] { return SystemMenu::IsBusyBecause(SystemMenu::BusyReason::UserSet); };
    people.toggleBusyState = [] { SystemMenu::ToggleBusyState(); };
    people.toggleOnlineState = [](std::optional<bool> on) { SystemMenu::ToggleOnlineState(on); };
    people.toggleRandomMatch = [] { SystemMenu::ToggleRandomMatch(); };
    people.toggleMicrophoneMute = [] { SystemMenu::ToggleMicrophoneMute(); };
    // Passing an account id also means that ShowContentLibraryUITask skips the file-share tutorial
    // and opens the library at once.
    people.showPublished = [](const std::string& accountID) {
        SystemMenu::ShowContentLibraryUI(ContentLibraryOpenAs::asPublishSelector, accountID);
    };
    // Null when either the menu or its "AsyncActions" holder is missing.
    people.asyncActions = []() -> Engine::Transform* {
        if (!SystemMenu::exists() || !SystemMenu::instance()->asyncActions) return nullptr;
        return SystemMenu::instance()->asyncActions->transform();
    };
    people.runTutorial = [](PeopleSources::Tutorial which) {
        // There is no default case; a value outside the three enumerators falls through to the
        // empty handle below, and no tutorial starts.
        switch (which) {
            case PeopleSources::Tutorial::Orbiq: return Tutorial::CreateAndRun<OrbiqTutorial>();
            case PeopleSources::Tutorial::Parlo: return Tutorial::CreateAndRun<ParloTutorial>();
            case PeopleSources::Tutorial::OrbiqInfoBox: return Tutorial::CreateAndRun<OrbiqInfoBox>();
        }
        return Engine::CoroutineHandle();
    };
    people.castHasPlayed = [] { return OrbiqAutoLoader::hasPlayed(); };
    PeopleSources::Install(people);
}

void InstallMediaSources() {
    MediaSources::Calls media;
    // The four direct checks come first, so the search for a reality menu object runs only when
    // none of them has answered.
    media.otherMenuOpen = [] {
        if (SystemBubbleMenu::IsActive() || MiniMenu::isOpen() || VolumeControls::IsActive() || ARSources::StartupOpen())
            return true;
        const DynamicRealityMenu* reality = Engine::Object::FindObjectOfType<DynamicRealityMenu>();
        // A reality menu that still exists but has finished does not count as open.
        return reality && !reality->Finished();
    };
    // One entry per spawn point, in the scene definition's order. The list is empty when no
    // experience is current or it has no scene definition, so callers must handle zero centres.
    media.spawnPointCentres = [] {
        std::vector<Engine::Transform*> centres;
        const Experience* experience = Experience::Current();
        const SceneDefinition* scene = experience ? experience->sceneDefinition.get() : nullptr;
        if (scene)
            for (const auto& point : scene->spawnPoints) centres.push_back(point.centerOfSpawnPoint.get());
        return centres;
    };
    // False without the experience library, so an unknown place is treated as an ordinary one, not
    // as a theatre.
    media.isTheatre = [](const std::string& experienceID) {
        return ExperienceLibrary::exists() && ExperienceLibrary::instance()->GetFeatureSet(experienceID).isTheatre;
    };
    // Without the library the request is dropped, and the caller is not told.
    media.loadExperience = [](const std::string& experienceID) {
        if (ExperienceLibrary::exists()) ExperienceLibrary::instance()->Load(experienceID);
    };
    media.bigUpBall = [] { MonoMenu::BigUpBall(); };
    media.hideBall = [] { MonoMenu::HideBall(); };
    media.libraryFile = [](const std::string& fileID) -> std::shared_ptr<LibraryFile> {
        return ContentLibrary::exists() ? ContentLibrary::instance()->GetLibObjFromID(fileID) : nullptr;
    };
    media.dropGalleryThumbnail = [](Engine::GameObject& bubble) {
        // DestroyImmediate removes the component within this call, not at the end of the frame, so
        // the bubble can be given new content straight away.
        if (auto* old = bubble.GetComponent<GalleryUI_Thumbnail>()) Engine::Object::DestroyImmediate(old);
    };
    media.disclaimerUp = [] { return Engine::Object::FindObjectOfType<MovieDisclaimerTutorial>() != nullptr; };
    // Starts a disclaimer without looking for one already showing; disclaimerUp above answers that
    // question separately.
    media.runDisclaimer = [] { return Tutorial::CreateAndRun<MovieDisclaimerTutorial>(); };
    MediaSources::Install(media);
}

}  // namespace Zorvik
