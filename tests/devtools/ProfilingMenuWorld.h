#pragma once
// The profiling menu in the benchmark world (an experience "Library" with
// four seats, the metrics stand-in on loopback), drawn into the system
// menu's bubbles as the options menu has it, with the system menu open.

#include <string>
#include <vector>

#include "BenchmarkWorld.h"
#include "devtools/ProfilingMenu.h"
#include "menus/SystemMenu.h"
#include "support/MenuBall.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InteractionController.h"
#include "ui/panes/FlatKeyboard.h"
#include "foundation/SupportedControls.h"

namespace MenuTest {

using BenchTest::kStep;
using Zorvik::BubbleNode2;
using Zorvik::ProfilingMenu;
using Names = std::vector<std::string>;

enum class Look { Plain, Green, White };

struct Bench {
    BenchTest::World w;
    ProfilingMenu* menu = nullptr;
    // Why the last choice failed.
    std::string miss;

    // extra: more of the app's boot, built before the menu.
    explicit Bench(const std::function<void()>& extra = {}) {
        w.h.Build([&] {
            if (extra) extra();
            Engine::GameObject* holder = Engine::GameObject::Create("Options");
            Engine::Object::DontDestroyOnLoad(holder);
            menu = holder->AddComponent<ProfilingMenu>();
        });
        w.h.StepFrames(1);
        // The system menu opened as the user opens it; the options menu then draws this menu there.
        // The signed-in user's profile lives across the experience loads of a series.
        Engine::Object::DontDestroyOnLoad(ZorvikTest::AllowMenuBall()->gameObject());
        w.h.StepFrames(2);
        Zorvik::SystemMenu::Open();
        w.h.StepFrames(10);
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

    // Selects the bubble as the gaze's dwell does (its sound, log and
    // action), then lets the menu settle. An 18-entry arc overlaps its
    // neighbours, so an aimed look lands on the next sibling drawn on top.
    bool Choose(const std::string& title) {
        BubbleNode2* target = Child(title);
        if (!target) {
            miss = "no bubble titled " + title;
            return false;
        }
        target->OnSelect(Zorvik::SupportedControls::Gaze);
        w.h.StepFrames(2, kStep);
        return true;
    }

    // A run from the menu starts once the closing menu has taken its panes
    // down (half a second more); then its name prompt shows.
    bool Prompted() {
        return w.h.RunUntil([] { return Zorvik::FlatKeyboard::Current() != nullptr; }, 120, kStep);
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
