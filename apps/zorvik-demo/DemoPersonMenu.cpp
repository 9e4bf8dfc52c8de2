#include "DemoPersonMenu.h"

#include "DemoUser.h"
#include "Milestones.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SupportedControls.h"
#include "people/ConnectionScreenBubbleView.h"
#include "people/ConnectionScreenPersonMenu.h"
#include "people/ConnectionScreenPersonViews.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/DialogBox.h"

namespace ZorvikDemo {

namespace {

Zorvik::ConnectionScreenPersonViews* BenViews() {
    Zorvik::ConnectionScreenUI* screen = Zorvik::ConnectionScreenUI::Open();
    Engine::GameObject* viewObj = screen ? screen->m_bubblesView.get() : nullptr;
    auto* view = viewObj ? viewObj->GetComponent<Zorvik::ConnectionScreenBubbleView>() : nullptr;
    return view ? view->m_connectionScreenViews.get() : nullptr;
}

std::string Text(Zorvik::LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(std::string()); }

}  // namespace

void DemoPersonMenu::AddMilestones(Milestones& milestones) { milestones.Insert(kChoseJoin, "Ben requested to join"); }

DemoPersonMenu::DemoPersonMenu(DemoUser& ada, DemoUser& ben) : m_ada(ada), m_ben(ben) {}

bool DemoPersonMenu::Join() {
    if (m_answered) return true;
    auto scope = m_ben.runtime().Enter();
    Zorvik::ConnectionScreenPersonViews* views = BenViews();
    Zorvik::ConnectionScreenPersonMenu* menu = views ? views->m_menu.get() : nullptr;
    if (!menu) return false;
    if (!m_selected) {
        // Her bubble, selected as a tap does.
        for (const auto& v : views->currentViews) {
            if (v->id != m_ada.account() || !v->bubbleNode || !v->bubbleNode->GetAction()) continue;
            v->bubbleNode->GetAction()(v->bubbleNode.get());
            m_selected = true;
        }
        return false;
    }
    const std::string join = Text(Zorvik::LocalizedStrings::Connections_Join);
    if (!m_chosen) {
        if (!menu->currentPerson() || menu->currentPerson()->accountID != m_ada.account()) return false;
        for (const auto& choice : menu->choices()) {
            if (choice.label != join) continue;
            auto action = choice.action;
            m_chosen = true;
            action();
            break;
        }
        return false;
    }
    for (Zorvik::DialogBox* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true)) {
        if (!d->isOpen() || d->text().rfind(join + " ", 0) != 0) continue;
        Zorvik::BubbleNode2* yes = d->ButtonBubble(Zorvik::DialogButtons::yes);
        if (!yes || !yes->gameObject()->activeInHierarchy()) continue;
        yes->OnSelect(Zorvik::SupportedControls::ScreenTouch);
        m_answered = true;
    }
    return m_answered;
}

}  // namespace ZorvikDemo
