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

namespace ZorvikDemo {

namespace {

// The main menu's CONNECTIONS bubble, by its object.
Zorvik::BubbleNode2* ConnectionsBubble() {
    Zorvik::SystemBubbleMenu* menu = Zorvik::SystemBubbleMenu::ActiveSystemBubbleMenu();
    Zorvik::NodeUI* ui = menu ? menu->m_bubbles2.get() : nullptr;
    if (!ui || !ui->nodes) return nullptr;
    for (auto* b : ui->nodes->gameObject()->GetComponentsInChildren<Zorvik::BubbleNode2>(false))
        if (b->gameObject()->name() == "CONNECTIONS" && b->GetAction()) return b;
    return nullptr;
}

// The same, by the label it shows on the screen.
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

bool DemoMainMenu::SelectConnectionsAtOnce(DemoUser& user) {
    auto scope = user.runtime().Enter();
    if (Zorvik::ConnectionScreenUI::IsActive()) return true;
    if (!Zorvik::SystemBubbleMenu::IsActive()) Zorvik::SystemBubbleMenu::ShowMainMenu();
    Zorvik::BubbleNode2* connections = ConnectionsBubble();
    if (!connections) return false;
    connections->OnSelect(Zorvik::SupportedControls::Gaze);
    return Zorvik::ConnectionScreenUI::IsActive();
}

bool DemoMainMenu::OpenConnections(UserInput::MenuBall& ball) {
    if (!ball.Open()) return false;
    Zorvik::BubbleNode2* connections = ShownConnectionsBubble();
    if (!connections) return false;
    connections->OnSelect(Zorvik::SupportedControls::Gaze);
    return Zorvik::ConnectionScreenUI::IsActive();
}

void DemoMainMenu::Step(DemoUser& ben) {
    if (m_done || !m_milestones.Reached("Ben opened the menu")) return;
    auto scope = ben.runtime().Enter();
    // The join's load closed the screen he opened at the start.
    if (Zorvik::ConnectionScreenUI::IsActive()) return;
    Zorvik::BubbleNode2* connections = ConnectionsBubble();
    if (!connections) return;
    connections->OnSelect(Zorvik::SupportedControls::Gaze);
    if (!Zorvik::ConnectionScreenUI::IsActive()) return;
    m_done = true;
    m_milestones.Reach(kOpenedConnections, ben.runtime().clock_s(),
                       "ConnectionScreenUI.IsActive after selecting CONNECTIONS on his main menu");
    Zorvik::SystemMenu::Close();
}

}  // namespace ZorvikDemo
