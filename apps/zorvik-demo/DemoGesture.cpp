/*
 * Takes Ben through one gesture, a stage per round, and then watches Ada's runtime for it. The
 * flags m_menuClosed, m_released and m_picked are set in that order, and each gates the next
 * block. Step returns after acting, so the frame in between can work on the input it set. Each
 * stage enters the runtime of the user it concerns before it reads menus or sets head and buttons.
 */
#include "DemoGesture.h"

#include <cstdio>

#include "DemoInput.h"
#include "DemoMainMenu.h"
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
#include "platform/render/Sprite.h"
#include "platform/xr/InputTracking.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"

namespace ZorvikDemo {

namespace {

// The head pitched down at the floor ahead: nothing to select there.
constexpr float kLookDown_deg = 70.0f;

char Buffer[160];

// Rounds a step may wait before a line says what shows instead.
constexpr int kSayWhere_rounds = 600;

// Where the mini menu's wheel draws its grid of gestures.
constexpr const char* kGridPath = "SelectionGrid";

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
    // His second look at the connections screen comes first.
    if (!m_milestones.Reached("Ben opened the menu") || !m_milestones.Reached(DemoMainMenu::kOpenedConnections)) return;
    if (!m_menuClosed) {
        // Whatever of his menu still shows he closes by its Close bubble.
        auto scope = ben.runtime().Enter();
        // A pane still active on the UI stack counts as open too, even when the bubble menu is
        // gone. exists() is asked before instance() is used.
        const bool open = Zorvik::SystemBubbleMenu::IsActive() ||
                          (Zorvik::UIStack::exists() && Zorvik::UIStack::instance()->IsActive());
        if (!open) {
            // SelectOnScreen may have turned the head while it sought the Close bubble, so the
            // head faces ahead again before the next stage.
            Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
            m_menuClosed = true;
            return;
        }
        const std::string close = UserInput::Text(Zorvik::LocalizedStrings::Menu_Close);
        // SelectOnScreen also returns false while the head is still turning to a bubble that
        // shows. Only rounds in which no bubble has the label are counted, and the equality prints
        // the line once, on the 600th.
        if (!UserInput::SelectOnScreen(close, Zorvik::SupportedControls::Gaze) && !UserInput::Labelled(close) &&
            ++m_rounds == kSayWhere_rounds)
            std::printf("  Ben's menu shows no \"%s\" to select: %s\n", close.c_str(), UserInput::ShownLabels().c_str());
        // A press alone does not end this stage: a later round has to find the menu closed.
        return;
    }
    if (!m_released) {
        auto scope = ben.runtime().Enter();
        Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::Euler(kLookDown_deg, 0, 0));
        // -1 stands for not pressed yet. The button goes down once and stays down over the
        // following rounds, while the pitched head is set again in each.
        if (m_heldFrom_s < 0) {
            Engine::InputDevice::Instance().SetButton("Fire1", true);
            m_heldFrom_s = ben.runtime().clock_s();
            return;
        }
        // No hold time is measured here; the menu decides when it opens. Pressed at 12.00 and open
        // at 13.02, the milestone says 1.02 s.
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
        // The grid can exist before the wheel has finished opening, so its state and selectability
        // are checked as well.
        if (!grid || wheel->wheelState != Zorvik::SelectionWheel::State::Opened || !wheel->IsSelectable()) return;
        // The grid's first gesture by the icon it shows (the cells open on
        // one spot of the wheel, so the place does not tell them apart).
        const auto& first = menu->gestures.empty() ? std::nullopt : menu->gestures.front();
        if (!first || !first->Icon) return;
        // Only a visible graphic matches, so null can mean that the icon is merely out of view.
        Zorvik::BubbleNode2* cell = UserInput::WithIcon(first->Icon->name());
        m_gesture = first->Label;
        if (!cell) {
            // Any graphic below the grid will do to turn the head by, since turning to it can
            // bring the wanted icon into view.
            UserInput::LookForItem([](const std::string& path, const std::string&) {
                return path.find(std::string("/") + kGridPath + "/") != std::string::npos;
            });
            if (++m_rounds == kSayWhere_rounds)
                std::printf("  Ben's gesture grid shows no icon \"%s\": %s\n", first->Icon->name().c_str(),
                            UserInput::ShownTexts().c_str());
            return;
        }
        const int index = grid->IndexOf(cell);
        // False while the gaze is still moving onto the cell; the next round looks the cell up
        // again and retries.
        if (!UserInput::PressOnScreen(cell, Zorvik::SupportedControls::Gaze)) return;
        m_picked = true;
        m_milestones.Reach(kPicked, ben.runtime().clock_s(),
                           "grid cell " + std::to_string(index) + ", gesture \"" + m_gesture + "\"");
        return;
    }
    auto scope = ada.runtime().Enter();
    // Ada's own avatar is skipped. Any other avatar that plays some gesture counts, and the label
    // in the text is the one stored at Ben's pick.
    for (Zorvik::NetBehaviourAvatar* avatar : Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourAvatar>()) {
        if (avatar == Zorvik::NetBehaviourAvatar::localInstance()) continue;
        auto* gestures = avatar->gameObject()->GetComponentInChildren<Zorvik::AvatarGestures>();
        if (!gestures || !gestures->IsPlayingAnyGesture()) continue;
        m_milestones.Reach(kSeen, ada.runtime().clock_s(),
                           "AvatarGestures.IsPlayingAnyGesture on Ada's copy of Ben's avatar (\"" + m_gesture + "\")");
    }
}

}  // namespace ZorvikDemo
