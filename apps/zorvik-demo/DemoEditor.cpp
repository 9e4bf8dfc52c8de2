#include "DemoEditor.h"

#include <cstdio>

#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationScreen.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/SupportedControls.h"
#include "menus/SystemMenu.h"
#include "net/sessions/NetClientWatcher.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/DialogBox.h"

namespace ZorvikDemo {

namespace {

Zorvik::AvatarCustomizationMenu2* Editor() {
    return Zorvik::AvatarCustomizationMenu2::exists() ? Zorvik::AvatarCustomizationMenu2::instance() : nullptr;
}

// The newest open dialog.
Zorvik::DialogBox* OpenDialog() {
    Zorvik::DialogBox* last = nullptr;
    for (auto* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true))
        if (d->isOpen()) last = d;
    return last;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// A tap on the bubble, as the phone view selects one.
bool Tap(Zorvik::BubbleNode2* bubble) {
    if (!bubble || !bubble->gameObject()->activeInHierarchy()) return false;
    bubble->OnSelect(Zorvik::SupportedControls::ScreenTouch);
    return true;
}

}  // namespace

DemoEditor::DemoEditor(DemoUser& editor, DemoUser& watcher, Milestones& milestones)
    : m_editor(editor), m_watcher(watcher), m_milestones(milestones) {}

void DemoEditor::ObserveExperience() {
    auto scope = m_editor.runtime().Enter();
    if (!Zorvik::ExperienceLibrary::exists()) return;
    const std::string now = Zorvik::ExperienceLibrary::instance()->currentExperienceID;
    if (now == m_experience) return;
    const std::string was = m_experience;
    m_experience = now;
    if (now == Zorvik::AvatarCustomizationMenu2::kCustomisationExperience && m_phase != Phase::Waiting)
        m_milestones.Reach(m_editor.name() + " opened the avatar editor", m_editor.runtime().clock_s(),
                           "experience \"" + was + "\" -> \"" + now + "\" through the system menu's edit-avatar routine");
    else if (was == Zorvik::AvatarCustomizationMenu2::kCustomisationExperience)
        m_milestones.Reach(m_editor.name() + " left the avatar editor", m_editor.runtime().clock_s(),
                           "experience \"" + was + "\" -> \"" + now + "\" after the exit question's yes (screen at " +
                               Seconds(m_shown_s) + ", back pressed at " + Seconds(m_pressed_s) + ")");
}

void DemoEditor::ObserveBusy() {
    auto scope = m_watcher.runtime().Enter();
    const auto* info = Zorvik::NetClientWatcher::GetLiveClientInfo(Zorvik::ClientGUID::FromBytes(m_editor.ids().client));
    if (!info) return;
    const auto it = info->m_payload.find("BusyState");
    if (it == info->m_payload.end()) return;
    const bool* busy = it->second.As<bool>();
    if (busy && *busy)
        m_milestones.Reach(m_watcher.name() + " sees " + m_editor.name() + " busy", m_watcher.runtime().clock_s(),
                           "\"BusyState\" in " + m_editor.name() + "'s presence from the relay");
}

bool DemoEditor::Step(double left_s) {
    ObserveExperience();
    if (m_phase != Phase::Waiting && m_phase != Phase::Done) ObserveBusy();
    auto scope = m_editor.runtime().Enter();
    const double now_s = m_editor.runtime().clock_s();
    switch (m_phase) {
        case Phase::Waiting:
            if (left_s < kNeeded_s) {
                m_phase = Phase::Done;
                break;
            }
            if (!Zorvik::SystemMenu::exists() || !Zorvik::ExperienceLibrary::exists() ||
                Zorvik::ExperienceLibrary::instance()->IsLoading())
                break;
            Zorvik::SystemMenu::OpenAvatarEditor();
            m_asked_s = now_s;
            m_phase = Phase::Opening;
            break;
        case Phase::Opening:
            if (Zorvik::AvatarCustomizationMenu2* editor = Editor();
                editor && editor->m_current_screen && !editor->ChangingScreens) {
                m_phase = Phase::Open;
                m_shown_s = now_s;
            } else if (!Editor() && now_s - m_asked_s > kRefused_s) {
                // The routine refused (not alone, or a recording plays).
                m_phase = Phase::Done;
            }
            break;
        case Phase::Open: {
            Zorvik::AvatarCustomizationMenu2* editor = Editor();
            Zorvik::AvatarCustomizationScreen* screen = editor ? editor->m_current_screen.get() : nullptr;
            auto* controls = Zorvik::AvatarCustomizationControls::s_open_instance();
            if (!screen || now_s - m_shown_s < kLookAround_s || (controls && controls->Transitioning())) break;
            if (Tap(screen->m_back_bubble.get())) {
                m_phase = Phase::Asked;
                m_pressed_s = now_s;
            }
            break;
        }
        case Phase::Asked:
            if (Zorvik::DialogBox* question = OpenDialog())
                if (Tap(question->ButtonBubble(Zorvik::DialogButtons::yes))) m_phase = Phase::Leaving;
            break;
        case Phase::Leaving:
            if (!Editor() && !Zorvik::SystemMenu::IsBusyBecause(Zorvik::SystemMenu::BusyReason::EditAvatar))
                m_phase = Phase::Done;
            break;
        case Phase::Done: break;
    }
    return m_phase == Phase::Done;
}

}  // namespace ZorvikDemo
