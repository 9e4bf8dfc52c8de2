#include "menus/ToolkitSources.h"

#include <optional>
#include <string>

#include "experiences/Experience.h"
#include "facts/MenuSources.h"
#include "facts/ScreenSources.h"
#include "library/ContentLibraryUI.h"
#include "menus/MenuBallController.h"
#include "menus/MiniMenu.h"
#include "menus/SystemMenu.h"
#include "onboarding/Onboarding.h"
#include "people/ConnectionScreenUI.h"
#include "people/MessageHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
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
    menu.nodeUI = []() -> NodeUI* { return SystemMenu::exists() ? SystemMenu::instance()->nodeUI.get() : nullptr; };
    menu.modalDialogueBubbles = []() -> NodeUI* {
        return SystemMenu::exists() ? SystemMenu::instance()->modalDialogueBubbles.get() : nullptr;
    };
    menu.play = [](const UISFXRecord* sound) { SystemMenu::Play(sound); };
    menu.playLoop = [](const UISFXRecord& sound) { SystemMenu::PlayLoop(sound); };
    menu.stopLoop = [](const UISFXRecord& sound) { SystemMenu::StopLoop(sound); };
    menu.close = [] { SystemMenu::Close(); };
    menu.isBusy = [] { return SystemMenu::IsBusy(); };
    menu.setMenuBallHidden = [](bool hidden) { SystemMenu::SetMenuBallHidden(hidden); };
    menu.forceActive = [] { return SystemMenu::exists() && SystemMenu::instance()->m_forceActive; };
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
    MenuSources::Install(menu);

    ScreenSources::Calls screens;
    screens.onboardingRunning = [] { return Onboarding::IsRunning(); };
    screens.conversationOpen = [] { return MessageHandler::exists() && MessageHandler::instance()->ConversationOpen; };
    screens.connectionScreenActive = [] { return ConnectionScreenUI::IsActive(); };
    screens.contentLibraryActive = [] { return ContentLibraryUI::IsActive(); };
    screens.isExperienceRoot = [](Engine::GameObject& object) { return object.GetComponent<Experience>() != nullptr; };
    ScreenSources::Install(screens);
}

}  // namespace Zorvik
