#include "DemoGesture.h"

#include <cstdio>

#include "DemoUser.h"
#include "Milestones.h"
#include "avatar/live/AvatarGestures.h"
#include "foundation/SupportedControls.h"
#include "menus/MiniMenu.h"
#include "menus/SelectionWheel.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "ui/panes/UIStack.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/input/InputDevice.h"
#include "platform/math/Quaternion.h"
#include "platform/xr/InputTracking.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"

namespace ZorvikDemo {

namespace {

// The head pitched down at the floor ahead: nothing to select there.
constexpr float kLookDown_deg = 70.0f;

char Buffer[160];

std::string Seconds(double s) {
    std::snprintf(Buffer, sizeof Buffer, "%.2f", s);
    return Buffer;
}

}  // namespace

void DemoGesture::Build() { Zorvik::MiniMenu::Create(); }

void DemoGesture::AddMilestones(Milestones& milestones) {
    for (const char* name : {kGrid, kPicked, kSeen}) milestones.Add(name);
}

void DemoGesture::Step(DemoUser& ada, DemoUser& ben) {
    if (!m_milestones.Reached("Ben opened the menu")) return;
    if (!m_menuClosed) {
        auto scope = ben.runtime().Enter();
        if (!m_closeAsked) Zorvik::SystemMenu::Close();
        m_closeAsked = true;
        if (Zorvik::SystemBubbleMenu::IsActive()) return;
        if (Zorvik::UIStack::exists() && Zorvik::UIStack::instance()->IsActive()) return;
        m_menuClosed = true;
        return;
    }
    if (!m_released) {
        auto scope = ben.runtime().Enter();
        Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::Euler(kLookDown_deg, 0, 0));
        if (m_heldFrom_s < 0) {
            Engine::InputDevice::Instance().SetButton("Fire1", true);
            m_heldFrom_s = ben.runtime().clock_s();
            return;
        }
        if (!Zorvik::MiniMenu::isOpen()) return;
        Engine::InputDevice::Instance().SetButton("Fire1", false);
        Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
        m_released = true;
        const int type = Zorvik::MiniMenu::instance()->menuType;
        m_milestones.Reach(kGrid, ben.runtime().clock_s(),
                           "MiniMenu.isOpen after holding select " + Seconds(ben.runtime().clock_s() - m_heldFrom_s) +
                               " s, menu type " + std::to_string(type));
        return;
    }
    if (!m_picked) {
        auto scope = ben.runtime().Enter();
        Zorvik::MiniMenu* menu = Zorvik::MiniMenu::instance();
        Zorvik::SelectionWheel* wheel = menu ? menu->selectionWheel.get() : nullptr;
        Zorvik::Grid* grid = wheel ? wheel->grid() : nullptr;
        if (!grid || wheel->wheelState != Zorvik::SelectionWheel::State::Opened || !wheel->IsSelectable()) return;
        for (Zorvik::BubbleNode2* cell : grid->GetNodes()) {
            if (!cell || grid->IndexOf(cell) != 0) continue;
            const auto& first = menu->gestures.front();
            m_gesture = first ? first->Label : std::string();
            cell->OnSelect(Zorvik::SupportedControls::Gaze);
            m_picked = true;
            m_milestones.Reach(kPicked, ben.runtime().clock_s(), "grid cell 0, gesture \"" + m_gesture + "\"");
            break;
        }
        return;
    }
    auto scope = ada.runtime().Enter();
    for (Zorvik::NetBehaviourAvatar* avatar : Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourAvatar>()) {
        if (avatar == Zorvik::NetBehaviourAvatar::localInstance()) continue;
        auto* gestures = avatar->gameObject()->GetComponentInChildren<Zorvik::AvatarGestures>();
        if (!gestures || !gestures->IsPlayingAnyGesture()) continue;
        m_milestones.Reach(kSeen, ada.runtime().clock_s(),
                           "AvatarGestures.IsPlayingAnyGesture on Ada's copy of Ben's avatar (\"" + m_gesture + "\")");
    }
}

}  // namespace ZorvikDemo
