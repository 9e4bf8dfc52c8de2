/*
 * Ties a bubble's selection to a two-state help switch. Start finds the bubble and installs a
 * callback that leads through onOpenHelp to open; open and close each act only from the opposite
 * state, reinstall the callback, flip HelpState and then run the owner's action if one is set. The
 * callbacks hold an Engine::Ref to the component and test it, so a selection after the component
 * is gone does nothing.
 */
#include "ui/bubbles/MenuHelp.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MenuHelp, "Zorvik.MenuHelp");

namespace Zorvik {

void MenuHelp::RegisterFields(Engine::ComponentFields<MenuHelp>& f) {
    f.Add("HelpState", &MenuHelp::HelpState);
    f.Add("m_node", &MenuHelp::m_node);
}

void MenuHelp::Start() {
    HelpState = State::Closed;
    BubbleNode2* node = gameObject()->GetComponent<BubbleNode2>();
    if (!node) node = gameObject()->GetComponentInChildren<BubbleNode2>(true);
    if (!node) node = gameObject()->GetComponentInParent<BubbleNode2>(true);
    if (!node) {
        Engine::Debug::LogError("Trying to attach MenuHelp to a non-bubble object, aborting!");
        Engine::Object::Destroy(this);
        return;
    }
    m_node = Engine::Ref<BubbleNode2>(node);
    node->SetAction([self = Engine::Ref<MenuHelp>(this)](BubbleNode2* b) {
        if (self) self->onOpenHelp(b);
    });
}

void MenuHelp::open() {
    if (HelpState != State::Closed) return;
    if (BubbleNode2* node = m_node.get())
        node->SetAction([self = Engine::Ref<MenuHelp>(this)](BubbleNode2* b) {
            if (self) self->onOpenHelp(b);
        });
    // The state changes before the action runs, so an action that calls close() finds the help
    // open, and one that calls open() again returns at the guard.
    HelpState = State::Opened;
    if (m_on_open_action) m_on_open_action();
}

void MenuHelp::close() {
    if (HelpState != State::Opened) return;
    if (BubbleNode2* node = m_node.get())
        node->SetAction([self = Engine::Ref<MenuHelp>(this)](BubbleNode2* b) {
            if (self) self->onOpenHelp(b);
        });
    HelpState = State::Closed;
    if (m_on_close_action) m_on_close_action();
}

void MenuHelp::onOpenHelp(BubbleNode2*) { open(); }

void MenuHelp::onCloseHelp(BubbleNode2*) { close(); }

}  // namespace Zorvik
