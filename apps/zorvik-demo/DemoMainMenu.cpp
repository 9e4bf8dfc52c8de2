#include "DemoMainMenu.h"

#include "DemoUser.h"
#include "Milestones.h"
#include "foundation/SupportedControls.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/GameObject.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIStack.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/xr/InputTracking.h"

namespace ZorvikDemo {

namespace {

// The main menu's CONNECTIONS bubble, by the label it shows on the screen.
Zorvik::BubbleNode2* ShownConnectionsBubble() {
    if (!Zorvik::SystemBubbleMenu::IsActive()) return nullptr;
    Zorvik::BubbleNode2* b = UserInput::Labelled(UserInput::Text(Zorvik::LocalizedStrings::Menu_ConnecBubble));
    return b && b->GetAction() ? b : nullptr;
}

}  // namespace

void DemoMainMenu::AddMilestones(Milestones& milestones) { milestones.Add(kOpenedConnections); }

DemoMainMenu::DemoMainMenu(Milestones& milestones) : m_milestones(milestones) {}

bool DemoMainMenu::SelectConnections(DemoUser& user, UserInput::MenuBall& ball) {
    auto scope = user.runtime().Enter();
    if (Zorvik::ConnectionScreenUI::IsActive()) return true;
    return OpenConnections(ball);
}

bool DemoMainMenu::OpenConnections(UserInput::MenuBall& ball) {
    if (!ball.Open()) return false;
    if (Zorvik::SystemMenu::InMagicWindow()) {
        // On the phone's view a tap where the screen shows it (the phone
        // turned to it until then).
        if (!UserInput::SelectOnScreen(UserInput::Text(Zorvik::LocalizedStrings::Menu_ConnecBubble))) return false;
        return Zorvik::ConnectionScreenUI::IsActive();
    }
    Zorvik::BubbleNode2* connections = ShownConnectionsBubble();
    if (!connections || !UserInput::PressOnScreen(connections, Zorvik::SupportedControls::Gaze)) return false;
    return Zorvik::ConnectionScreenUI::IsActive();
}

void DemoMainMenu::Step(DemoUser& ben) {
    if (m_closed || !m_milestones.Reached("Ben opened the menu")) return;
    auto scope = ben.runtime().Enter();
    if (!m_done) {
        // The join's load closed the screen he opened at the start.
        if (Zorvik::ConnectionScreenUI::IsActive()) return;
        // CONNECTIONS by its label, the head turned to it while it draws off
        // his view.
        Zorvik::BubbleNode2* connections = ShownConnectionsBubble();
        if (!connections) {
            UserInput::LookFor(UserInput::Text(Zorvik::LocalizedStrings::Menu_ConnecBubble));
            return;
        }
        if (!UserInput::PressOnScreen(connections, Zorvik::SupportedControls::Gaze) ||
            !Zorvik::ConnectionScreenUI::IsActive())
            return;
        m_done = true;
        m_milestones.Reach(kOpenedConnections, ben.runtime().clock_s(),
                           "ConnectionScreenUI.IsActive after selecting CONNECTIONS on his main menu");
    }
    // Then he closes the menu for what follows, by its Close bubble.
    const bool open = Zorvik::SystemBubbleMenu::IsActive() ||
                      (Zorvik::UIStack::exists() && Zorvik::UIStack::instance()->IsActive());
    if (!open) {
        Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
        m_closed = true;
        return;
    }
    const std::string close = UserInput::Text(Zorvik::LocalizedStrings::Menu_Close);
    UserInput::SelectOnScreen(close, Zorvik::SupportedControls::Gaze);
}

}  // namespace ZorvikDemo
