#pragma once
// The profiling menu in the benchmark world (an experience "Library" with
// four seats, the metrics stand-in on loopback), drawn into the system
// menu's bubbles as the options menu has it, and chosen as a user chooses:
// the head turned at a bubble and a tap, through the gaze module and the
// bubble gaze.

#include <string>
#include <vector>

#include "BenchmarkWorld.h"
#include "devtools/ProfilingMenu.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/input/InputDevice.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/xr/InputTracking.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InteractionController.h"
#include "xr/head/Head.h"

namespace MenuTest {

using BenchTest::kStep;
using Zorvik::BubbleNode2;
using Zorvik::ProfilingMenu;
using Names = std::vector<std::string>;

enum class Look { Plain, Green, White };

struct Bench {
    BenchTest::World w;
    ProfilingMenu* menu = nullptr;

    // extra: more of the app's boot, built before the menu.
    explicit Bench(const std::function<void()>& extra = {}) {
        w.h.Build([&] {
            if (extra) extra();
            Engine::GameObject* holder = Engine::GameObject::Create("Options");
            Engine::Object::DontDestroyOnLoad(holder);
            menu = holder->AddComponent<ProfilingMenu>();
        });
        w.h.StepFrames(1);
        // As the options menu does: the menu draws into the system menu's bubbles.
        menu->m_bubbles = Engine::Ref<Zorvik::NodeUI>(Zorvik::SystemMenu::instance()->nodeUI.get());
        menu->mainProfilingMenu();
        Settle();
    }

    BubbleNode2* Centre() const { return menu->m_bubbles ? menu->m_bubbles->center() : nullptr; }
    static std::string TitleOf(const BubbleNode2* b) { return b && b->title() ? b->title()->text : std::string(); }
    Names Titles() const {
        Names out;
        if (BubbleNode2* c = Centre())
            for (auto& child : c->children)
                if (child) out.push_back(TitleOf(child.get()));
        return out;
    }
    BubbleNode2* Child(const std::string& title) const {
        if (BubbleNode2* c = Centre())
            for (auto& child : c->children)
                if (child && TitleOf(child.get()) == title) return child.get();
        return nullptr;
    }
    static Look LookOf(const BubbleNode2* b) {
        if (!b || !b->iconBG) return Look::Plain;
        if (b->iconBG->color == Engine::Color::green) return Look::Green;
        if (b->iconBG->color == Engine::Color::white) return Look::White;
        return Look::Plain;
    }
    Look LookOf(const std::string& title) const { return LookOf(Child(title)); }

    void Settle() { w.h.StepFrames(20); }
    void LookAway() { Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::Euler(-80, 0, 0)); }

    // Turns the head at the bubble (from the body's frame) until the gaze
    // rests on it, taps the screen, then looks away and lets the menu settle.
    // False when the gaze never reaches it or the selection never comes.
    bool Choose(const std::string& title) {
        BubbleNode2* target = Child(title);
        if (!target) return false;
        Engine::Ref<BubbleNode2> keep(target);
        auto aim = [&] {
            Zorvik::Head* head = Zorvik::Head::instance();
            Engine::Transform* eye = head->ActiveCameraTransform();
            const Engine::Vector3 to =
                head->Body()->InverseTransformDirection(keep->transform()->position() - eye->position());
            Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::LookRotation(to));
        };
        const bool focused = w.h.RunUntil(
            [&] {
                if (!keep) return false;
                aim();
                return Zorvik::BubbleGaze::LookingAt() == keep.get() &&
                       keep->GetSelectionState() == BubbleNode2::SelectionState::Selecting;
            },
            120, kStep);
        if (!focused) {
            LookAway();
            return false;
        }
        auto& device = Engine::InputDevice::Instance();
        device.SetButton("Tap", true);
        w.h.StepFrames(1, kStep);
        device.SetButton("Tap", false);
        const bool selected = w.h.RunUntil(
            [&] {
                return !keep || keep->GetSelectionState() == BubbleNode2::SelectionState::Selected ||
                       keep->GetSelectionState() == BubbleNode2::SelectionState::PostSelection;
            },
            60, kStep);
        LookAway();
        // Past the gesture reader's double-tap window and the menu's rebuild.
        w.h.StepSeconds(0.6, kStep);
        return selected;
    }

    // The menu ball, input and gaze as a run holds them.
    static bool Held() {
        return Zorvik::SystemMenu::IsHidden() && Zorvik::InteractionController::inputDisabled() &&
               !Zorvik::GazeInputModule::instance()->enabled();
    }
    static bool Free() {
        return !Zorvik::SystemMenu::IsHidden() && !Zorvik::InteractionController::inputDisabled() &&
               Zorvik::GazeInputModule::instance()->enabled();
    }
};

}  // namespace MenuTest
